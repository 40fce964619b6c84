#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs inside xvfb-run: starts the window, and dumps the screen until the style sheet's window
# colour covers enough of it, or the time is up. Prints how many pixels had the colour.
# Usage: window_screenshot.sh PROGRAM DUMP RRGGBB MIN_PIXELS
set -euo pipefail
program=$1 dump=$2 colour=$3 min_pixels=$4
here=$(cd "$(dirname "$0")" && pwd)

QT_QPA_PLATFORM=xcb "$program" --demo >"$dump.out" 2>"$dump.err" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

count=0
for _ in $(seq 30); do
  sleep 2
  kill -0 "$pid" 2>/dev/null || { echo "the window ended early" >&2; cat "$dump.err" >&2; exit 1; }
  xwd -root -silent -out "$dump"
  count=$(perl "$here/xwd_colour_count.pl" "$dump" "$colour")
  ((count >= min_pixels)) && break
done
echo "$count"

# The window's icon as the window manager reads it (title bar, task switcher), for the caller.
for window in $(xwininfo -root -tree | awk '/\("tamberlo" "tamberlo"\)/ { print $1 }'); do
  xprop -id "$window" _NET_WM_ICON | sed -n 1p | cut -c1-60
done >"$dump.icon"
