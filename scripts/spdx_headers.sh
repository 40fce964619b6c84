#!/usr/bin/env bash
# Puts the line "SPDX-License-Identifier: GPL-3.0-or-later" at the top of every source file
# that lacks it, in the comment syntax of the file's kind: after a "#!" line or an XML
# declaration, before everything else otherwise. Data (fuzz inputs, fixtures, images) is left
# alone, and a file that names another SPDX licence keeps it.
# Usage: scripts/spdx_headers.sh [--check]
#   --check  change nothing; list the source files that lack the line and fail when there are any
set -euo pipefail
cd "$(dirname "$0")/.."

check_only=0
[ "${1:-}" = --check ] && check_only=1
identifier="SPDX-License-Identifier: GPL-3.0-or-later"

source_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard
  else
    find . -type f -not -path './.git/*' -not -path './build*' | sed 's|^\./||'
  fi | grep -vE '^(fuzz/corpus|fuzz/regressions)/' | sort
}

comment_for() {  # the header line for a file, or nothing when the kind carries none
  case "$1" in
    *.cpp | *.h) echo "// $identifier" ;;
    *.sh | *.pl | *.cmake | */CMakeLists.txt | CMakeLists.txt | *.desktop | .ci/run | \
      .gitignore | .clang-format) echo "# $identifier" ;;
    *.qss) echo "/* $identifier */" ;;
    *.1) echo ".\\\" $identifier" ;;
    *.qrc | *.svg | *.xml.in) echo "<!-- $identifier -->" ;;
  esac
}

missing=()
while IFS= read -r file; do
  [ -f "$file" ] || continue
  header=$(comment_for "$file")
  [ -n "$header" ] || continue
  head -n 5 "$file" | grep -q 'SPDX-License-Identifier:' && continue
  missing+=("$file")
  ((check_only)) && continue
  # After a first line that must stay first (#!, <?xml ...?>, <!DOCTYPE ...>), else at the top.
  keep_first=0
  head -n 1 "$file" | grep -qE '^(#!|<\?xml|<!DOCTYPE)' && keep_first=1
  rewritten=$(mktemp)
  { ((keep_first)) && head -n 1 "$file"
    printf '%s\n' "$header"
    tail -n +$((keep_first + 1)) "$file"; } >"$rewritten"
  cat "$rewritten" >"$file"  # written into the file itself, so its mode stays
  rm -f "$rewritten"
done < <(source_files)

if ((check_only)); then
  if ((${#missing[@]})); then
    printf '%s\n' "${missing[@]}"
    echo "spdx_headers: ${#missing[@]} source file(s) lack \"$identifier\"" >&2
    exit 1
  fi
  echo "spdx_headers: every source file carries \"$identifier\""
elif ((${#missing[@]})); then
  echo "spdx_headers: added the line to ${#missing[@]} file(s)"
fi
