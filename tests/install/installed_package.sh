# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by every installed-package check: where the package and its unpacked root are, and
# how a check reports a failure. CTest passes the locations through the environment.
set -euo pipefail

build_dir=${TAMBERLO_BUILD_DIR:?}
source_dir=${TAMBERLO_SOURCE_DIR:?}
version=${TAMBERLO_VERSION:?}
work=${TAMBERLO_PACKAGE_WORK:?}

architecture=$(dpkg --print-architecture)
deb=$work/cpack/tamberlo_${version}_${architecture}.deb
root=$work/root

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
# Ends the check: its exit status says whether any case failed.
finish() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# The installed programs look only at the root's files, never at the build folder's.
run_installed() {
  env -u LD_LIBRARY_PATH "$@"
}
