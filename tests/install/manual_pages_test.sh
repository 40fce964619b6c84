#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The installed manual pages match the installed programs: every option a program's --help lists
# is described under OPTIONS, every option described there is one the program still has, and
# each page has the sections a reader looks for, names the version and renders without warnings.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_package.sh"

manual_text() {  # the page's source with troff's escaped hyphens made plain
  gzip -dc "$root/usr/share/man/man1/$1.1.gz" | sed 's/\\-/-/g'
}
listed_options() {  # the long and short options a help text lists in its left column
  grep -oE '^ +(-[a-zA-Z], ?)?--[a-z][a-z-]*' | grep -oE -- '--?[a-zA-Z][a-z-]*' | sort -u
}
described_options() {  # the options the page's OPTIONS section (with its subsections) describes
  awk '/^\.SH / { in_options = ($0 ~ /^\.SH OPTIONS/) }
       in_options && tag { print; tag = 0 }
       in_options && /^\.TP/ { tag = 1 }' |
    grep -E '^\.[BI]{1,2}R? +"?-' | grep -oE -- '--?[a-zA-Z][a-z-]*' | sort -u
}

check_manual() {
  local page=$1 help_text=$2 option section
  local file=$root/usr/share/man/man1/$page.1.gz
  [ -f "$file" ] || { fail "the package has no $page.1.gz"; return; }
  gzip -t "$file" || { fail "$page.1.gz is not whole"; return; }
  local text
  text=$(manual_text "$page")
  grep -qF "\"Tamberlo $version\"" <<<"$text" || fail "$page(1) does not name version $version"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qxE "\.SH \"?$section\"?" <<<"$text" || fail "$page(1) has no section $section"
  done

  local listed described
  listed=$(listed_options <<<"$help_text")
  described=$(described_options <<<"$text")
  [ -n "$listed" ] || fail "no options found in the --help of $page"
  for option in $listed; do
    grep -qxF -- "$option" <<<"$described" ||
      fail "$page(1) does not describe $option under OPTIONS, which its --help lists"
  done
  for option in $described; do
    grep -qxF -- "$option" <<<"$listed" ||
      fail "$page(1) describes $option, which its --help does not list"
  done

  # groff's warnings (a bad request, a line too long to break) are what lintian reports too.
  local warnings
  warnings=$(gzip -dc "$file" | LC_ALL=C.UTF-8 MANWIDTH=80 groff -k -man -Tutf8 -ww -z 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "groff warns about $page(1): $warnings"
}

cli=$root/usr/bin/tamberlo-cli
check_manual tamberlo-cli "$(run_installed "$cli" --help; run_installed "$cli" albums --help;
                             run_installed "$cli" download --help; run_installed "$cli" verify --help)"
check_manual tamberlo "$(run_installed "$root/usr/bin/tamberlo" --help)"

finish
