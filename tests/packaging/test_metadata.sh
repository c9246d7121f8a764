#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry and the AppStream data pass their validators and name the program with one
# application id, the one the editor gives the window system.
set -uo pipefail
src=${QG_SOURCE_DIR:?}
id=org.quillgrid.Quillgrid
entry=$src/resources/$id.desktop
metainfo=$src/share/metainfo/$id.metainfo.xml
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for tool in appstreamcli desktop-file-validate xmllint; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh)"; exit 1; }
done

report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate hints: $report"
report=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) || fail "appstreamcli: $report"

value() { sed -n "s/^$1=//p" "$entry"; }
xpath() { xmllint --xpath "$1" "$metainfo" 2>/dev/null; }
[ "$(xpath 'string(/component/id)')" = "$id" ] || fail "metainfo id: $(xpath 'string(/component/id)')"
[ "$(xpath 'string(/component/launchable[@type="desktop-id"])')" = "$id.desktop" ] ||
  fail "metainfo launchable"
[ "$(value Icon)" = "$id" ] || fail "desktop entry Icon=$(value Icon)"
[ "$(value Exec)" = "quillgrid %f" ] || fail "desktop entry Exec=$(value Exec)"
[ "$(value MimeType)" = "text/csv;" ] || fail "desktop entry MimeType=$(value MimeType)"
grep -q "setDesktopFileName(QStringLiteral(\"$id\"))" "$src/src/app/main.cpp" ||
  fail "the editor does not give the window system the id $id"

# What the metainfo promises: both programs, the CSV type, a release of this version.
[ "$(xpath 'string(/component/project_license)')" = GPL-3.0-or-later ] || fail "project_license"
binaries=$(xpath '/component/provides/binary/text()' | sort | tr '\n' ' ')
[ "$binaries" = "quillgrid quillgrid-convert " ] || fail "provided binaries: $binaries"
[ "$(xpath 'string(/component/provides/mediatype)')" = text/csv ] || fail "mediatype"
version=$(sed -n 's/^project(Quillgrid VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ "$(xpath 'string(/component/releases/release[1]/@version)')" = "$version" ] ||
  fail "newest release is not $version"
[ -n "$(xpath 'string(/component/screenshots/screenshot/image)')" ] || fail "no screenshot"
[ -n "$(xpath '/component/content_rating[@type="oars-1.1"]')" ] || fail "no content rating"

[ "$failures" -eq 0 ] && echo "metadata tests passed"
exit $((failures > 0))
