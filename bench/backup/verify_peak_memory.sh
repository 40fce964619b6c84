#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Peak memory of `tamberlo-cli verify` over an album whose album.json names two photos of 1.5 GB
# (sparse files: no room on the disk, 3 GB of zeros to read): the photos are read in pieces, so
# the peak must stay at most 100 MB whatever their size. Run from the project folder after a
# build: bash bench/backup/verify_peak_memory.sh [build]
set -euo pipefail
build=${1:-build}
cli=$build/tamberlo-cli
[ -x "$cli" ] || { echo "no $cli: build tamberlo-cli first" >&2; exit 2; }
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
album=$folder/demo/大照片
mkdir -p "$album"
size=$((3 << 29))
photos=""
for number in 1 2; do
  truncate -s "$size" "$album/${number}_1.jpg"
  photos+="${photos:+,}{\"number\":$number,\"file\":\"${number}_1.jpg\",\"source\":\"\",\"size\":$size,\"sha256\":\"$(printf 'a%.0s' {1..64})\"}"
done
cat >"$album/album.json" <<JSON
{"format":1,"owner":"demo","album_id":"9","name":"大照片","listed_count":2,"album_page":"",
 "downloaded_at":"2026-12-13T08:00:00Z","photos":[$photos]}
JSON
report=$folder/time.txt
start=$(date +%s.%N)
status=0
/usr/bin/time -v -o "$report" "$cli" verify "$album" >"$folder/out.txt" || status=$?
end=$(date +%s.%N)
peak_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$report")
cat "$folder/out.txt"
echo "exit status $status (1 expected: the zeros are not the photos recorded)"
awk -v kb="$peak_kb" -v s="$start" -v e="$end" -v bytes=$((2 * size)) 'BEGIN {
  printf "peak memory %.1f MB over 2 photos of 1.5 GB; %.1f s, %.0f MB/s\n",
         kb / 1024, e - s, bytes / 1e6 / (e - s) }'
[ "$peak_kb" -le $((100 * 1024)) ] || { echo "above the goal of 100 MB" >&2; exit 1; }
