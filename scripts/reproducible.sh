#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the Debian package is reproducible: builds it twice from two fresh clones of the
# last commit, in two folders of different names, and compares the two .debs byte for byte.
# When they differ, diffoscope (installed when missing) tells where. Uncommitted changes take
# no part: commit first.
# Usage: scripts/reproducible.sh [--ccache] [WORK_DIR]
#   --ccache  let the compiler cache serve both builds (faster; by default every object is
#             compiled afresh, so that the second build cannot borrow the first one's objects)
#   WORK_DIR  where the clones go (default: a new folder under /tmp); it is left for a look
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)

use_ccache=0
if [ "${1:-}" = --ccache ]; then
  use_ccache=1
  shift
fi
work=${1:-$(mktemp -d /tmp/tamberlo-reproducible.XXXXXX)}
mkdir -p "$work"
work=$(cd "$work" && pwd)

commit=$(git -C "$source_dir" rev-parse HEAD)
# File dates in the package come from the last commit, as a Debian build takes them from the
# changelog.
SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct)
export SOURCE_DATE_EPOCH
launcher=()
if ((use_ccache)) && command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
  export CCACHE_DISABLE=1
fi

build_package() {  # CLONE_FOLDER: clones, configures and builds the package, prints the .deb
  local clone=$1
  rm -rf "$clone"
  git clone --quiet --no-hardlinks "$source_dir" "$clone"
  git -C "$clone" -c advice.detachedHead=false checkout --quiet "$commit"
  echo "building $commit in $clone" >&2
  if ! (cd "$clone" &&
        cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBERLO_BUILD_TESTS=OFF \
          -DTAMBERLO_BUILD_BENCH=OFF "${launcher[@]}" &&
        nice cmake --build build --target package) >"$clone.log" 2>&1; then
    tail -n 30 "$clone.log" >&2
    echo "reproducible: the build in $clone failed (log: $clone.log)" >&2
    exit 2
  fi
  ls "$clone"/build/tamberlo_*.deb
}

# Two folders whose paths differ in name and length, so a path left in a file shows.
first=$(build_package "$work/first")
second=$(build_package "$work/second-clone-elsewhere")

if cmp -s "$first" "$second"; then
  echo "reproducible: identical, $(basename "$first") $(sha256sum <"$first" | cut -d' ' -f1)"
  exit 0
fi

echo "reproducible: $first and $second differ" >&2
if ! command -v diffoscope >/dev/null; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    diffoscope-minimal
fi
diffoscope --text "$work/diffoscope.txt" "$first" "$second" || true
head -n 200 "$work/diffoscope.txt"
echo "reproducible: the whole difference is in $work/diffoscope.txt" >&2
exit 1
