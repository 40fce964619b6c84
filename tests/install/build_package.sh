#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package from the build folder with cpack, into a scratch folder, and unpacks
# it into a scratch root as dpkg would install it.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_package.sh"

rm -rf "$work"
mkdir -p "$work"
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$work/cpack" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack could not build the package"
elif [ ! -f "$deb" ]; then
  fail "no $(basename "$deb") in $work/cpack: $(ls "$work/cpack")"
else
  dpkg-deb -x "$deb" "$root"
  echo "package: $deb ($(du -h "$deb" | cut -f1)), unpacked into $root"
fi
finish
