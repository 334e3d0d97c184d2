#!/usr/bin/env bash
# Installs the build into a scratch prefix and runs the validators that distributions and app stores
# run on what an application installs. Usage: validate_installed.sh <cmake> <build dir> <app id>
set -uo pipefail
cmake=$1 build=$2 id=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }

status=0
desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml

# desktop-file-validate exits 0 on hints; warnings and errors both fail here.
out=$(desktop-file-validate "$desktop" 2>&1); rc=$?
echo "desktop-file-validate: rc=$rc"; [ -n "$out" ] && echo "$out"
if [ $rc -ne 0 ] || grep -qE '(error|warning):' <<<"$out"; then status=1; fi

# --strict fails on any warning or info; pedantic hints are listed but do not fail (the component id
# keeps its capitals: it is the application id everywhere).
appstreamcli validate --no-net --strict --pedantic "$metainfo"; rc=$?
echo "appstreamcli validate: rc=$rc"
[ $rc -eq 0 ] || status=1
exit $status
