#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs every test; CTest prints the summary.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh -DTAMBERLO_BUILD_TESTS=ON -DTAMBERLO_BUILD_BENCH=ON
# The fuzz build (build-fuzz/) is made here so that the fuzz_readers test spends its time
# fuzzing; a failed build shows up again, as that test's failure.
scripts/fuzz.sh --build || echo "test: the fuzz build failed; fuzz_readers will report it"
# Window tests run without a display; Qt WebEngine as root needs its sandbox off.
export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_DISABLE_SANDBOX=1
export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
status=0
ctest --test-dir build --output-on-failure --timeout 600 -j2 || status=1
# The Windows programs, cross-built and run under Wine (scripts/test-windows.sh). A quick local
# run may leave them out with TAMBERLO_SKIP_WINDOWS=1; CI never does.
if [ "${TAMBERLO_SKIP_WINDOWS:-0}" = 1 ]; then
  echo "test: the Windows part is skipped (TAMBERLO_SKIP_WINDOWS=1)"
else
  scripts/test-windows.sh || status=1
fi
exit "$status"
