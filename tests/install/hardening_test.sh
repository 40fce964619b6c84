#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed programs carry Debian's hardening: hardening-check (devscripts) finds PIE, the
# stack protector, fortified functions, read-only relocations and immediate binding in each,
# and lintian (with its informational and pedantic tags) names no hardening-* tag.
# Control-flow protection is checked apart: the code is compiled with -fcf-protection, but the
# linker marks a program IBT/SHSTK only when every object in it is, and Debian 12's C start
# files (Scrt1.o, crti.o, crtn.o) are not, so no program built on it carries the mark that
# hardening-check looks for (/usr/bin/ls neither). The instructions themselves are looked for.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_package.sh"

command -v hardening-check >/dev/null || { fail "hardening-check (devscripts) is not installed"; finish; }
for program in usr/bin/tamberlo usr/bin/tamberlo-cli usr/libexec/tamberlo/tamberlo-sample-service; do
  hardening-check --nocfprotection "$root/$program" ||
    fail "hardening-check finds /$program not hardened"
  # A function compiled with -fcf-protection that may be called indirectly begins with one;
  # without the flag only the handful in the C runtime's start files would be found.
  landing_pads=$(objdump -d "$root/$program" | grep -c endbr64 || true)
  ((landing_pads > 1000)) ||
    fail "/$program has $landing_pads endbr64 instructions: not built with -fcf-protection"
done

tags=$(lintian --display-info --pedantic --tag-display-limit 0 "$deb" 2>&1 || true)
if grep -E ' hardening-' <<<"$tags" >&2; then
  fail "lintian names hardening tags for $(basename "$deb")"
fi

finish
