#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The package's control fields and files: what it installs and where, dependencies read from
# the programs, no run path into the build and icon sizes. The manual pages are checked by
# manual_pages_test.sh.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_package.sh"

field() { dpkg-deb --field "$deb" "$1"; }

# --- control fields
[ "$(field Package)" = tamberlo ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', the project's is $version"
[ "$(field Architecture)" = "$architecture" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
echo "Depends: $depends"
# The package names of Depends, one a line, without versions or alternatives' bars.
depended_packages=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/^ *//; s/ *$//' | sed '/^$/d')
depends_on() { grep -qxF "$1" <<<"$depended_packages"; }

# --- files in their places
programs=(usr/bin/tamberlo usr/bin/tamberlo-cli usr/libexec/tamberlo/tamberlo-sample-service)
icon_sizes=(16 22 24 32 48 64 128 256)
expected=(
  "${programs[@]}"
  usr/share/applications/example.tamberlo.tamberlo.desktop
  usr/share/metainfo/example.tamberlo.tamberlo.metainfo.xml
  usr/share/icons/hicolor/scalable/apps/example.tamberlo.tamberlo.svg
  usr/share/man/man1/tamberlo.1.gz
  usr/share/man/man1/tamberlo-cli.1.gz
  usr/share/doc/tamberlo/copyright
  usr/share/doc/tamberlo/changelog.gz
)
for size in "${icon_sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/example.tamberlo.tamberlo.png")
done
for path in "${expected[@]}"; do
  [ -f "$root/$path" ] || fail "the package has no /$path"
done
for program in "${programs[@]}"; do
  [ -x "$root/$program" ] || fail "/$program is not executable"
done

# --- the programs: no run path (the build folder's would leak in), and every library they
# name is covered by Depends through the package that holds it on this machine.
known_libraries=$(ldconfig -p)
library_path() {
  awk -v name="$1" '$1 == name && /x86-64/ { print $NF; exit }' <<<"$known_libraries"
}
owning_package() {
  local path=$1 candidate
  # Debian 12 registers some libraries under /lib and finds them under /usr/lib, or the reverse.
  for candidate in "$path" "${path#/usr}" "/usr$path" "$(readlink -f "$path")"; do
    local found
    found=$(dpkg-query -S "$candidate" 2>/dev/null) || continue
    sed -n '1s/:.*//p' <<<"$found"
    return
  done
}
for program in "${programs[@]}"; do
  [ -f "$root/$program" ] || continue
  run_paths=$(readelf -d "$root/$program" | grep -E 'RPATH|RUNPATH' || true)
  [ -z "$run_paths" ] || fail "/$program carries a run path: $run_paths"
  while read -r soname; do
    path=$(library_path "$soname")
    if [ -z "$path" ]; then
      fail "/$program needs $soname, which this machine does not know"
      continue
    fi
    package=$(owning_package "$path")
    if [ -z "$package" ]; then
      fail "no package holds $path (needed by /$program)"
    elif ! depends_on "$package"; then
      fail "/$program needs $soname from $package, which Depends does not name"
    fi
  done < <(readelf -d "$root/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done
# The browser runs Qt's helper program; the library's shlibs must have brought it in.
depends_on libqt6webenginecore6-bin || fail "Depends lacks libqt6webenginecore6-bin"

# --- icons: each PNG is as large as the folder it lies in says
png_size() {  # width x height from the PNG header
  od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }'
}
for size in "${icon_sizes[@]}"; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/example.tamberlo.tamberlo.png
  [ -f "$png" ] || continue
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "$png is no PNG"
  [ "$(png_size "$png")" = "${size}x${size}" ] || fail "$png is $(png_size "$png")"
done

# --- licence: machine-readable copyright data naming GPL-3+ for every file
copyright=$root/usr/share/doc/tamberlo/copyright
if [ -f "$copyright" ]; then
  head -n1 "$copyright" | grep -qF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  awk '/^Files: \*$/ { files = 1 } files && /^License:/ { print; exit }' "$copyright" |
    grep -qx 'License: GPL-3+' || fail "the copyright file does not put every file under GPL-3+"
  grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" ||
    fail "the copyright file does not point at the licence's text"
fi

# --- documents that carry the version
changelog=$(gzip -dc "$root/usr/share/doc/tamberlo/changelog.gz")
[ "${changelog%%$'\n'*}" = "tamberlo ($version) stable; urgency=medium" ] ||
  fail "the changelog's first entry is not version $version"
grep -qF "<release version=\"$version\"" \
  "$root/usr/share/metainfo/example.tamberlo.tamberlo.metainfo.xml" ||
  fail "the AppStream metadata does not release version $version"

finish
