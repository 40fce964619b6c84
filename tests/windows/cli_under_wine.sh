#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# tamberlo-cli.exe under Wine against the Linux sample service, beside the Linux tamberlo-cli:
# one whole owner downloaded by both must give the same exit status, the same log lines and the
# same photos byte for byte, in folders of the same (Chinese) names; a second run of each skips
# every photo as saved.
# Usage: tests/windows/cli_under_wine.sh LINUX_BUILD WINDOWS_BUILD
set -euo pipefail
linux_build=$(realpath "$1")
windows_build=$(realpath "$2")
source "$(dirname "$0")/common.sh"

work=$(mktemp -d /tmp/tamberlo-cli-wine.XXXXXX)
service_pid=
finish() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null
  rm -rf "$work"
}
trap 'finish; wine_cleanup 2>/dev/null || true' EXIT

"$linux_build/tamberlo-sample-service" --port 0 >"$work/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 100); do
  port=$(grep -o '127.0.0.1:[0-9]*' "$work/service.log" | head -n1 | cut -d: -f2) || true
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "cli_under_wine: the sample service did not start" >&2; cat "$work/service.log" >&2; exit 1; }

failed=0
fail() { echo "cli_under_wine: $*" >&2; failed=1; }

run_both() { # name of the round
  local round=$1 linux_status=0 windows_status=0
  "$linux_build/tamberlo-cli" download http://photo.163.com/demo/ \
    --proxy "http://127.0.0.1:$port" --out "$work/linux" \
    >"$work/linux-$round.out" 2>"$work/linux-$round.err" || linux_status=$?
  "$WINE64" "$windows_build/tamberlo-cli.exe" download http://photo.163.com/demo/ \
    --proxy "http://127.0.0.1:$port" --out "$(windows_path "$work/windows")" \
    >"$work/windows-$round.out" 2>"$work/windows-$round.err" || windows_status=$?
  [ "$linux_status" -eq "$windows_status" ] ||
    fail "$round: exit status $windows_status under Wine, $linux_status on Linux"
  # Windows ends its lines with "\r\n" on a pipe.
  # The line naming the album pages names each program's own save location.
  local pages='s|^(相册浏览页：).*[/\\](demo)[/\\](index\.html)$|\1<save location>/\2/\3|'
  tr -d '\r' <"$work/windows-$round.out" | sed -E "$pages" >"$work/windows-$round.lines"
  sed -E "$pages" "$work/linux-$round.out" >"$work/linux-$round.lines"
  diff -u "$work/linux-$round.lines" "$work/windows-$round.lines" >&2 ||
    fail "$round: the log lines differ"
  grep -q "春游" "$work/windows-$round.lines" || fail "$round: no Chinese album name in the log"
}

# Each photo file as "folder/number checksum": the random part of the name differs by nature.
photo_list() {
  # The album pages' thumbnails (in hidden folders) are no photos.
  (cd "$1" && find . -path '*/.*' -prune -o -name '*.jpg' -type f -print | sort | while read -r file; do
    printf '%s/%s %s\n' "$(dirname "$file")" "$(basename "$file" | cut -d_ -f1)" \
      "$(sha256sum <"$file" | cut -d' ' -f1)"
  done | sort)
}

run_both first
photo_list "$work/linux" >"$work/linux.photos"
photo_list "$work/windows" >"$work/windows.photos"
[ -s "$work/linux.photos" ] || fail "the Linux run saved no photo"
diff -u "$work/linux.photos" "$work/windows.photos" >&2 || fail "the photos differ"
[ -d "$work/windows/demo/春游5" ] || fail "no folder demo/春游5 from the Windows run"

run_both again
photo_list "$work/windows" >"$work/windows-again.photos"
diff -u "$work/windows.photos" "$work/windows-again.photos" >&2 ||
  fail "the second run under Wine changed the photos"

if [ "$failed" -eq 0 ]; then
  echo "cli_under_wine: $(wc -l <"$work/linux.photos") photos the same under Wine as on Linux"
fi
exit "$failed"
