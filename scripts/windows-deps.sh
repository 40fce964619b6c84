#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds what the Windows programs link (libcurl over mbed TLS, RE2, libjpeg-turbo, GoogleTest)
# from Debian's own source packages with MinGW-w64, into a folder outside the source tree. A part
# already built there is reused, so running the script again does nothing.
# Usage: scripts/windows-deps.sh            (prints nothing but progress; the folder is below)
# The folder: $TAMBERLO_WINDOWS_DEPS, else ~/.cache/tamberlo-windows-deps.
#
# Why mbed TLS and not Windows' own TLS (Schannel): under Wine, Schannel accepted a self-signed
# certificate, so no test here could show that the program checks certificates. curl over
# mbed TLS checks them against Debian's CA bundle, shipped beside the program; tests/windows
# shows a self-signed answer refused.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD

deps=${TAMBERLO_WINDOWS_DEPS:-$HOME/.cache/tamberlo-windows-deps}
prefix=$deps/prefix
sources=$deps/sources
host=x86_64-w64-mingw32
jobs=$(nproc)
mkdir -p "$prefix" "$sources"

packages=(
  g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 nsis unicode-data
  googletest dpkg-dev cmake ninja-build python3 perl ca-certificates zip
)
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

install_missing() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  if ((${#missing[@]})); then
    echo "windows-deps: installing ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq \
      --no-install-recommends "${missing[@]}"
  fi
}
install_missing "${packages[@]}"

# No 32-bit Wine: the installer is built as a 64-bit program (packaging/windows), and 32-bit
# programs do not run at all on machines whose kernel lacks 32-bit support.

# Source packages of the release this machine runs: one deb-src entry beside its deb entries.
fetch_source() { # package → prints the unpacked folder
  local package=$1
  local found
  found=$(find "$sources" -maxdepth 1 -type d -name "$package-*" | head -n1)
  if [ -z "$found" ]; then
    local list=/etc/apt/sources.list.d/tamberlo-deb-src.sources
    if [ ! -f "$list" ]; then
      # The source packages come from the archives the machine already takes its packages from.
      local own
      for own in /etc/apt/sources.list.d/*.sources; do
        [ -f "$own" ] && [ "$own" != "$list" ] || continue
        sed -e 's/^Types:.*$/Types: deb-src/' "$own"
        echo
      done | "${as_root[@]}" tee "$list" >/dev/null
      if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
          "${as_root[@]}" tee "${list%.sources}.list" >/dev/null
      fi
      "${as_root[@]}" apt-get update -qq >&2
    fi
    (cd "$sources" && apt-get source -qq "$package" >&2)
    found=$(find "$sources" -maxdepth 1 -type d -name "$package-*" | head -n1)
  fi
  echo "$found"
}

toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
cmake_windows=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$prefix" -DTAMBERLO_WINDOWS_DEPS="$deps")

if [ ! -f "$prefix/.mbedtls-done" ]; then
  echo "windows-deps: mbed TLS"
  src=$(fetch_source mbedtls)
  cmake -S "$src" -B "$deps/build-mbedtls" "${cmake_windows[@]}" -DENABLE_TESTING=OFF \
    -DENABLE_PROGRAMS=OFF -DUSE_SHARED_MBEDTLS_LIBRARY=OFF -DUSE_STATIC_MBEDTLS_LIBRARY=ON \
    -DMBEDTLS_FATAL_WARNINGS=OFF >/dev/null
  cmake --build "$deps/build-mbedtls" -j"$jobs" >/dev/null
  cmake --install "$deps/build-mbedtls" >/dev/null
  touch "$prefix/.mbedtls-done"
fi

if [ ! -f "$prefix/.curl-done" ]; then
  echo "windows-deps: curl"
  src=$(fetch_source curl)
  rm -rf "$deps/build-curl" && mkdir -p "$deps/build-curl"
  (cd "$deps/build-curl" && "$src/configure" -q --host=$host CC=$host-gcc-posix \
    --prefix="$prefix" --disable-shared --enable-static \
    --with-mbedtls="$prefix" --without-schannel --without-openssl \
    --with-zlib=/usr/$host \
    --without-libpsl --without-brotli --without-zstd --without-libidn2 --without-nghttp2 \
    --without-nghttp3 --without-ngtcp2 --without-libssh2 --without-librtmp --without-libgsasl \
    --disable-ldap --disable-ldaps --disable-rtsp --disable-manual --disable-docs 2>&1 |
    grep -v "^configure: WARNING: unrecognized options" || true)
  make -C "$deps/build-curl/lib" -j"$jobs" -s >/dev/null
  make -C "$deps/build-curl/lib" install -s >/dev/null
  make -C "$deps/build-curl/include" install -s >/dev/null
  make -C "$deps/build-curl" install-pkgconfigDATA -s >/dev/null
  touch "$prefix/.curl-done"
fi

if [ ! -f "$prefix/.re2-done" ]; then
  echo "windows-deps: RE2"
  src=$(fetch_source re2)
  # Debian's source leaves out three generated tables; they come from Unicode's own data.
  (cd "$src" &&
    { [ -f re2/perl_groups.cc ] || perl re2/make_perl_groups.pl >re2/perl_groups.cc; } &&
    { [ -f re2/unicode_groups.cc ] || /usr/bin/python3 re2/make_unicode_groups.py >re2/unicode_groups.cc; } &&
    { [ -f re2/unicode_casefold.cc ] || /usr/bin/python3 re2/make_unicode_casefold.py >re2/unicode_casefold.cc; })
  cmake -S "$src" -B "$deps/build-re2" "${cmake_windows[@]}" -DRE2_BUILD_TESTING=OFF \
    -DBUILD_SHARED_LIBS=OFF >/dev/null
  cmake --build "$deps/build-re2" -j"$jobs" >/dev/null
  cmake --install "$deps/build-re2" >/dev/null
  touch "$prefix/.re2-done"
fi
# RE2 has no call that tells its version: the build reads it here (the upstream part of
# Debian's source version, e.g. 20220601).
basename "$(fetch_source re2)" | sed -e 's/^re2-//' -e 's/[+~].*//' >"$prefix/re2-version"

if [ ! -f "$prefix/.libjpeg-turbo-done" ]; then
  echo "windows-deps: libjpeg-turbo"
  src=$(fetch_source libjpeg-turbo)
  # The C code alone (no assembler for the SIMD parts), a static library, the libjpeg API.
  cmake -S "$src" -B "$deps/build-libjpeg-turbo" "${cmake_windows[@]}" -DWITH_SIMD=OFF \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF >/dev/null
  cmake --build "$deps/build-libjpeg-turbo" -j"$jobs" --target jpeg-static >/dev/null
  install -m 644 "$deps/build-libjpeg-turbo/libjpeg.a" "$prefix/lib/libjpeg.a"
  install -m 644 "$deps/build-libjpeg-turbo/jconfig.h" "$src/jerror.h" "$src/jmorecfg.h" \
    "$src/jpeglib.h" "$prefix/include/"
  touch "$prefix/.libjpeg-turbo-done"
fi

if [ ! -f "$prefix/.googletest-done" ]; then
  echo "windows-deps: GoogleTest"
  cmake -S /usr/src/googletest -B "$deps/build-googletest" "${cmake_windows[@]}" \
    -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF >/dev/null
  cmake --build "$deps/build-googletest" -j"$jobs" >/dev/null
  cmake --install "$deps/build-googletest" >/dev/null
  touch "$prefix/.googletest-done"
fi

# Header-only libraries from their Debian packages, in a folder of their own: /usr/include as a
# whole would put glibc's headers before MinGW's.
headers=$prefix/include
[ -e "$headers/CLI" ] || ln -s /usr/include/CLI "$headers/CLI"
[ -e "$headers/nlohmann" ] || ln -s /usr/include/nlohmann "$headers/nlohmann"
mkdir -p "$prefix/share/licenses"/{curl,mbedtls,re2,zlib,libjpeg-turbo}
cp -u /etc/ssl/certs/ca-certificates.crt "$prefix/share/curl-ca-bundle.crt"
# The licences of what is linked into the program, shipped with it.
cp -u "$(fetch_source curl)/COPYING" "$prefix/share/licenses/curl/COPYING.txt"
cp -u "$(fetch_source mbedtls)/LICENSE" "$prefix/share/licenses/mbedtls/LICENSE.txt"
cp -u "$(fetch_source re2)/LICENSE" "$prefix/share/licenses/re2/LICENSE.txt"
cp -u "$(fetch_source libjpeg-turbo)/LICENSE.md" "$prefix/share/licenses/libjpeg-turbo/LICENSE.md.txt"
cp -u "$(fetch_source libjpeg-turbo)/README.ijg" "$prefix/share/licenses/libjpeg-turbo/README.ijg.txt"
cp -u /usr/share/doc/libz-mingw-w64-dev/copyright "$prefix/share/licenses/zlib/copyright.txt"
mkdir -p "$prefix/share/licenses/mingw-w64"
cp -u /usr/share/doc/mingw-w64-common/copyright "$prefix/share/licenses/mingw-w64/copyright.txt"
echo "windows-deps: ready in $deps"
