#!/usr/bin/env bash
# The desktop entry and the AppStream metadata as installed: both pass their validators, and
# they point at the program and icon that the package holds.
here=$(cd "$(dirname "$0")" && pwd)
. "$here/installed_package.sh"

entry=$root/usr/share/applications/tamberlo.desktop
metainfo=$root/usr/share/metainfo/example.tamberlo.Tamberlo.metainfo.xml

desktop-file-validate "$entry" || fail "desktop-file-validate rejects tamberlo.desktop"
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
[ -f "$root/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
  fail "the desktop entry's icon '$icon' is not in the hicolor theme"

appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the AppStream metadata"
grep -qF '<launchable type="desktop-id">tamberlo.desktop</launchable>' "$metainfo" ||
  fail "the AppStream metadata does not launch tamberlo.desktop"

finish
