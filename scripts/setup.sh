#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what the project needs when it is missing, then configures and builds into build/.
# Usage: scripts/setup.sh [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config git curl
  libcurl4-openssl-dev libre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-webengine-dev libqt6webenginecore6-bin qt6-tools-dev libgl1-mesa-dev
  # Qt's own dialogs and buttons in Chinese (qtbase_zh_CN.qm)
  qt6-translations-l10n
  libcpp-httplib-dev nlohmann-json3-dev libcli11-dev libjpeg-dev
  # libjpeg-turbo's scaled decoding makes the backup pages' thumbnails (src/pages)
  libjpeg62-turbo-dev
  # the photos' SHA-256 (libcrypto)
  libssl-dev
  fonts-wqy-microhei xvfb xauth
  # the fuzz targets (scripts/fuzz.sh): clang and its libFuzzer runtime
  clang libclang-rt-14-dev
  # the Debian package and its checks (tests/install)
  dpkg-dev file lintian desktop-file-utils appstream x11-apps
  # hardening-check; xmllint reads the AppStream metadata in the install tests
  devscripts libxml2-utils
)

# The page tests look at the backup pages in a real browser, driven from Node.js by
# puppeteer-core; with the tests turned off (-DTAMBERLO_BUILD_TESTS=OFF) no browser is needed.
browser_tests=yes
case " $* " in
  *" -DTAMBERLO_BUILD_TESTS=OFF "* | *" -DTAMBERLO_BUILD_TESTS=0 "* | *" -DTAMBERLO_BUILD_TESTS:BOOL=OFF "*) browser_tests=no ;;
esac
if [ "$browser_tests" = yes ]; then
  packages+=(chromium)
  # Node.js and npm from Debian, unless another Node.js with its npm is installed already.
  command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$browser_tests" = yes ]; then
  # puppeteer-core and axe-core as tests/pages/browser/package-lock.json pins them; chromium is
  # Debian's, so puppeteer downloads no browser of its own.
  (cd tests/pages/browser && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

generator=()
[ -f build/CMakeCache.txt ] || generator=(-G Ninja)
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build --parallel "$(nproc)"
