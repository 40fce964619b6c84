#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows part of the test command (scripts/test.sh runs it after the Linux tests): builds
# the Windows dependencies when missing, cross-builds into build-windows/, runs the core's and
# the CLI's tests under Wine, tamberlo-cli.exe against the Linux sample service beside the
# Linux CLI, the certificate check, and the installer. Prints how long each part took.
# Needs the Linux build in build/ (the sample service, tamberlo-cli, tamberlo-https-probe).
set -euo pipefail
cd "$(dirname "$0")/.."

part_started=$SECONDS
took() {
  echo "test-windows: $1 took $((SECONDS - part_started)) s"
  part_started=$SECONDS
}

scripts/windows-deps.sh
took "the Windows dependencies"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
generator=()
[ -f build-windows/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build-windows "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMBERLO_BUILD_TESTS=ON "${launcher[@]}" >/dev/null
cmake --build build-windows --parallel "$(nproc)"
(cd build-windows && cpack -G "NSIS;ZIP" >/dev/null)
cmake --build build --parallel "$(nproc)" --target tamberlo-sample-service tamberlo-cli tamberlo-https-probe
took "the Windows build and installer"

source tests/windows/common.sh
failed=0
ctest --test-dir build-windows --output-on-failure --timeout 600 -j"$(nproc)" || failed=1
took "the tests under Wine"
tests/windows/cli_under_wine.sh build build-windows || failed=1
took "tamberlo-cli.exe beside the Linux CLI"
tests/windows/tls_check.sh build build-windows || failed=1
took "the certificate check"
tests/windows/installer_under_wine.sh build-windows || failed=1
took "the installer"
exit "$failed"
