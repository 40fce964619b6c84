#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed window starts without a display and stays up, and it wears its style sheet,
# which it carries inside: on a virtual screen the sheet's window colour covers the window, and
# the window manager is given the program's icon.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_package.sh"

window=$root/usr/bin/tamberlo
scratch=$work/window
rm -rf "$scratch"
mkdir -p "$scratch/home"
# The browser keeps its profile under the home folder: a scratch one, not the user's.
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_CACHE_HOME=$scratch/home/.cache
export XDG_DATA_HOME=$scratch/home/.local/share
export QTWEBENGINE_DISABLE_SANDBOX=1 QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"
unset LD_LIBRARY_PATH
cd "$scratch"

# --- offscreen: up for a few seconds in demo mode, no complaint about the style sheet
QT_QPA_PLATFORM=offscreen "$window" --demo >"$scratch/offscreen.out" 2>"$scratch/offscreen.err" &
pid=$!
for _ in $(seq 300); do
  grep -q "demo mode, sample service at" "$scratch/offscreen.err" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
sleep 5
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  grep -q "demo mode, sample service at" "$scratch/offscreen.err" ||
    fail "the window did not start its sample service"
else
  wait "$pid" && status=0 || status=$?
  fail "the installed window ended within seconds (status $status)"
fi
if grep -iE "style ?sheet" "$scratch/offscreen.err" >&2; then
  fail "the window complained about its style sheet"
fi
((failures == 0)) || cat "$scratch/offscreen.err" >&2

# --- on a virtual screen: the style sheet's main-window background shows
sheet=$source_dir/src/resources/tamberlo.qss
colour=$(sed -n '/QWidget#tamberlo_main_window/,/}/ s/.*background: *#\([0-9a-fA-F]\{6\}\);.*/\1/p' "$sheet" |
         head -n1)
if [ -z "$colour" ]; then
  fail "no main-window background colour in $sheet"
else
  # A quarter of a small 400 x 300 window; the window without its sheet has none of it.
  min_pixels=30000
  count=$(xvfb-run -a -s "-screen 0 1280x1024x24" \
            bash "$here/window_screenshot.sh" "$window" "$scratch/screen.xwd" "$colour" "$min_pixels") ||
    fail "the window could not be shown on a virtual screen"
  echo "pixels of #$colour on screen: ${count:-none}"
  ((${count:-0} >= min_pixels)) || fail "the style sheet's #$colour covers ${count:-0} pixels, fewer than $min_pixels"
  # The program's icon, which it carries, is given to the window manager.
  grep -q '^_NET_WM_ICON(CARDINAL) = ' "$scratch/screen.xwd.icon" ||
    fail "the window shows no icon: $(cat "$scratch/screen.xwd.icon" 2>/dev/null)"
fi

finish
