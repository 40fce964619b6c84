# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts that run Windows programs under Wine: a throwaway Wine prefix with one
# persistent wine server (without it every program start waits seconds for Wine's helpers).
# Source it; it sets WINE64 and WINEPREFIX and removes the prefix on exit.
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver
if [ -z "${TAMBERLO_WINEPREFIX_READY:-}" ]; then
  export WINEPREFIX
  WINEPREFIX=$(mktemp -d /tmp/tamberlo-wine.XXXXXX)
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  export TAMBERLO_WINEPREFIX_READY=1
  wine_cleanup() {
    "$WINESERVER" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  }
  trap wine_cleanup EXIT
  # wineboot may report a missing display; the prefix is made all the same.
  "$WINE64" wineboot --init >/dev/null 2>&1 || true
  "$WINESERVER" -p >/dev/null 2>&1 || true
fi

# The Windows form of a Linux path (Wine's drive Z: is the root).
windows_path() { printf 'Z:%s' "$(realpath -m "$1" | tr / '\\')"; }
