#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# lintian finds no error in the package. Its warnings are printed for the log.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_package.sh"

lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors in $(basename "$deb")"

finish
