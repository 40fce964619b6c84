#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer under Wine: installed silently, the installed program runs, the silent
# uninstall leaves nothing behind (neither files nor the uninstaller's registry entry).
# Usage: tests/windows/installer_under_wine.sh WINDOWS_BUILD
set -euo pipefail
windows_build=$(realpath "$1")
source "$(dirname "$0")/common.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")
setup=$windows_build/Tamberlo-$version-win64-setup.exe
[ -f "$setup" ] || { echo "installer_under_wine: no $setup (cpack first)" >&2; exit 1; }
installed="$WINEPREFIX/drive_c/Program Files/Tamberlo"

failed=0
fail() { echo "installer_under_wine: $*" >&2; failed=1; }
registry_mentions_tamberlo() {
  for view in /reg:64 /reg:32; do
    "$WINE64" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s $view \
      2>/dev/null | tr -d '\r' | grep -qi tamberlo && return 0
  done
  return 1
}

"$WINE64" "$setup" /S
[ -f "$installed/tamberlo-cli.exe" ] || fail "no tamberlo-cli.exe in Program Files\\Tamberlo"
[ -f "$installed/curl-ca-bundle.crt" ] || fail "no CA bundle beside the program"
registry_mentions_tamberlo || fail "no uninstaller registered"

output=$("$WINE64" "$installed/tamberlo-cli.exe" --version 2>&1 | tr -d '\r') || true
[ "${output%%$'\n'*}" = "tamberlo-cli $version" ] || fail "the installed program says: $output"
grep -q 'GPL-3.0-or-later' <<<"$output" || fail "the installed program names no licence: $output"

# The uninstaller copies itself away and returns at once: wait for it to finish.
"$WINE64" "$installed/Uninstall.exe" /S
for _ in $(seq 300); do
  [ -e "$installed" ] || break
  sleep 0.2
done
if [ -e "$installed" ]; then
  fail "left behind: $(find "$installed" | tr '\n' ' ')"
fi
registry_mentions_tamberlo && fail "the uninstaller's registry entry is still there"

[ "$failed" -eq 0 ] && echo "installer_under_wine: installed, ran and uninstalled $(basename "$setup")"
exit "$failed"
