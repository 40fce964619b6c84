#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry and the AppStream metadata as installed: both pass their validators, they
# go by one application id (the AppStream id, the entry's file name, the icon's name), and they
# point at the programs and icon that the package holds.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_package.sh"

id=example.tamberlo.tamberlo
entry=$root/usr/share/applications/$id.desktop
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
[ -f "$entry" ] || { fail "no desktop entry $id.desktop"; finish; }
[ -f "$metainfo" ] || { fail "no AppStream metadata $id.metainfo.xml"; finish; }

desktop-file-validate "$entry" || fail "desktop-file-validate rejects $id.desktop"
key() { sed -n "s/^$1=//p" "$entry"; }
for name in 'Name' 'Name\[zh_CN\]' 'Comment' 'Comment\[zh_CN\]'; do
  [ -n "$(key "$name")" ] || fail "the desktop entry has no $name"
done
categories=";$(key Categories)"
for category in Network Graphics; do
  [[ $categories == *";$category;"* ]] || fail "the desktop entry is not in category $category"
done
program=$(key Exec | cut -d' ' -f1)
[ -x "$root/usr/bin/$program" ] || fail "the desktop entry starts '$program', not in /usr/bin"
icon=$(key Icon)
[ "$icon" = "$id" ] || fail "the desktop entry's icon is '$icon', not $id"
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
  fail "the desktop entry's icon '$icon' is not in the hicolor theme"

# Pedantic: only the note that the domain .example is no known top-level domain may remain.
verdict=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) ||
  fail "appstreamcli rejects the AppStream metadata"
echo "$verdict"
remarks=$(grep -E '^[EWIP]: ' <<<"$verdict" | grep -vE '^I: [^ ]+ cid-maybe-not-rdns ' || true)
[ -z "$remarks" ] || fail "appstreamcli remarks on the AppStream metadata: $remarks"

# What a software centre shows, read with the metadata's own tool.
field() { xmllint --xpath "string($1)" "$metainfo"; }
[ "$(field /component/id)" = "$id" ] || fail "the AppStream id is '$(field /component/id)'"
[ "$(field '/component/launchable[@type="desktop-id"]')" = "$id.desktop" ] ||
  fail "the AppStream metadata does not launch $id.desktop"
[ "$(field /component/project_license)" = GPL-3.0-or-later ] ||
  fail "project_license is '$(field /component/project_license)'"
[[ $(field /component/metadata_license) =~ ^(FSFAP|CC0-1.0)$ ]] ||
  fail "metadata_license is '$(field /component/metadata_license)'"
[ -n "$(field '/component/url[@type="homepage"]')" ] || fail "no homepage in the AppStream metadata"
(($(field 'count(/component/screenshots/screenshot/image)') >= 1)) ||
  fail "no screenshot in the AppStream metadata"
[[ $(field '/component/releases/release[1]/@date') =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] ||
  fail "the newest release has no date"
[ -n "$(field '/component/content_rating/@type')" ] || fail "no content rating"
for binary in $(xmllint --xpath '/component/provides/binary/text()' "$metainfo"); do
  [ -x "$root/usr/bin/$binary" ] || fail "the metadata provides $binary, which /usr/bin lacks"
done
for binary in tamberlo tamberlo-cli; do
  grep -qF "<binary>$binary</binary>" "$metainfo" || fail "the metadata does not provide $binary"
done

finish
