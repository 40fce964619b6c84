#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed programs answer from their installed paths: both tell the project's version,
# licence and library versions (and the window names itself in its usage line),
# and tamberlo-cli saves a whole album from the installed sample service.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_package.sh"

cli=$root/usr/bin/tamberlo-cli
window=$root/usr/bin/tamberlo
service=$root/usr/libexec/tamberlo/tamberlo-sample-service
scratch=$work/programs
rm -rf "$scratch"
mkdir -p "$scratch"

# --- versions (the window answers before it looks for a display)
# Both name the version, the licence and the libraries they run with (the window Qt as well).
licence="Licence: GNU General Public License, version 3 or later (GPL-3.0-or-later)."
check_version_text() {  # program answer libraries...
  local program=$1 answer=$2 library
  shift 2
  [ "${answer%%$'\n'*}" = "$program $version" ] || fail "$program --version begins '${answer%%$'\n'*}'"
  grep -qxF "$licence" <<<"$answer" || fail "$program --version names no licence: $answer"
  for library in "$@"; do
    grep -qE "^Runs with .*\b$library [0-9]" <<<"$answer" ||
      fail "$program --version names no version of $library: $answer"
  done
}
answer=$(run_installed "$cli" --version) || fail "tamberlo-cli --version failed"
check_version_text tamberlo-cli "$answer" libcurl RE2
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$window" --version) ||
  fail "tamberlo --version failed"
check_version_text tamberlo "$answer" Qt libcurl RE2
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$window" --help | head -n 1)
[ "$usage" = "Usage: tamberlo [options]" ] || fail "tamberlo --help begins '$usage'"

# --- a download through the installed sample service
service_pid=
stop_service() { [ -z "$service_pid" ] || kill "$service_pid" 2>/dev/null || true; }
trap stop_service EXIT
# Started by env itself, not through a function, so that $! is the service and the trap ends it.
env -u LD_LIBRARY_PATH "$service" --port 0 >"$scratch/service.out" 2>"$scratch/service.err" &
service_pid=$!
address=
for _ in $(seq 100); do
  address=$(sed -n '1s|^listening on \(http://127\.0\.0\.1:[0-9]*\)$|\1|p' "$scratch/service.out")
  [ -n "$address" ] && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$address" ]; then
  cat "$scratch/service.err" >&2
  fail "the installed sample service did not say where it listens"
  finish
fi

owner=http://photo.163.com/demo/
# The album list says how many photos album 1 holds; the download must save that many.
listing=$(run_installed "$cli" albums "$owner" --json --proxy "$address") ||
  fail "tamberlo-cli albums failed"
expected_count=$(tr -d '\n' <<<"$listing" | tr '{' '\n' | grep -E '"index": ?1[,}]' |
                 sed -n 's/.*"count": \{0,1\}\([0-9]*\).*/\1/p' | head -n1)
[ -n "$expected_count" ] || fail "no count for album 1 in: $listing"

status=0
run_installed "$cli" download "$owner" --albums 1 --out "$scratch/out" --proxy "$address" \
  >"$scratch/download.log" 2>&1 || status=$?
if ((status == 0)); then
  # The album folder also keeps its hidden record of saved photos, its album data, its page and
  # the page's thumbnails (hidden too); the owner folder its page and its owner.json.
  mapfile -t photos < <(find "$scratch/out" -path '*/.*' -prune -o -type f -not -name album.json \
                          -not -name owner.json -not -name index.html -print)
  [ "$(find "$scratch/out" -type f -name album.json | wc -l)" = 1 ] || fail "no album.json saved"
  [ -f "$scratch/out/demo/owner.json" ] || fail "no owner.json saved"
  [ "$(find "$scratch/out" -type f -name index.html | wc -l)" = 2 ] ||
    fail "no album pages: $(find "$scratch/out" -name index.html)"
  [ "${#photos[@]}" = "${expected_count:-?}" ] ||
    fail "saved ${#photos[@]} photo(s), album 1 holds ${expected_count:-?}: ${photos[*]}"
  for photo in "${photos[@]}"; do
    [ "$(head -c 3 "$photo" | od -An -tx1 | tr -d ' ')" = ffd8ff ] || fail "$photo is no JPEG"
  done
  # Saved as DIR/owner/album/photo.
  [ -d "$scratch/out/demo" ] || fail "no owner folder 'demo' in $(ls "$scratch/out")"
else
  cat "$scratch/download.log" >&2
  fail "tamberlo-cli download exited with $status"
fi

finish
