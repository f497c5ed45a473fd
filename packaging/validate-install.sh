#!/usr/bin/env bash
# Installs the built project into a prefix of its own and checks what a desktop reads from there: the
# entry, its AppStream metadata, the scalable icon, and a PNG icon of each size. Run by CTest as
# pellandor_install_validation.
#
# Usage: packaging/validate-install.sh <cmake> <build dir> <bin dir> <data dir> <application id> <icon master>
# Needs desktop-file-validate (desktop-file-utils) and appstreamcli (appstream).
set -euo pipefail

if [[ $# -ne 6 ]]; then
    echo "usage: $0 <cmake> <build dir> <bin dir> <data dir> <application id> <icon master>" >&2
    exit 2
fi
cmake=$1 build=$2 bindir=$3 datadir=$4 app_id=$5 master=$6
# The sizes desktops look for, kept here rather than taken from the build, so that a size the build stops
# installing is caught.
sizes=(16 22 24 32 48 64 128 256 512)

missing=()
for tool in desktop-file-validate appstreamcli od cmp; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "validate-install: not found: ${missing[*]} (packages desktop-file-utils, appstream, coreutils, diffutils)" >&2
    exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/pellandor-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"

"$cmake" --install "$build" --prefix "$prefix"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

program="$prefix/$bindir/pellandor"
[[ -x "$program" ]] || fail "$program is not installed or not executable"

# desktop-file-validate exits 0 on warnings and hints, so anything it prints counts: each is ours to fix.
desktop="$prefix/$datadir/applications/$app_id.desktop"
if [[ -f "$desktop" ]]; then
    echo "== desktop-file-validate $desktop"
    report="$(desktop-file-validate "$desktop" 2>&1)" && status=0 || status=$?
    echo "${report:-(no remarks)}"
    [[ $status -eq 0 && -z "$report" ]] || fail "desktop-file-validate: exit status $status, remarks above"
else
    fail "$desktop is not installed"
fi

# --strict fails on every error, warning and info; pedantic hints are printed but do not fail, since the
# one this file draws, about the capitals in the application id, is the price of the id chosen.
metainfo="$prefix/$datadir/metainfo/$app_id.metainfo.xml"
if [[ -f "$metainfo" ]]; then
    echo "== appstreamcli validate --no-net --pedantic --strict $metainfo"
    appstreamcli validate --no-net --pedantic --strict --explain "$metainfo" || fail "appstreamcli validate failed"
    # The tree check also finds the entry the metadata names as its launchable.
    echo "== appstreamcli validate-tree --no-net --pedantic --strict $prefix"
    appstreamcli validate-tree --no-net --pedantic --strict "$prefix" || fail "appstreamcli validate-tree failed"
else
    fail "$metainfo is not installed"
fi

# A PNG's size sits in its IHDR chunk, the first after the 8-byte signature: width, then height, big-endian.
png_size() {
    local bytes
    read -r -a bytes < <(od -An -v -tu1 -j16 -N8 "$1")
    if [[ ${#bytes[@]} -ne 8 ]]; then
        echo "?"
        return
    fi
    echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

echo "== icons"
hicolor="$prefix/$datadir/icons/hicolor"
scalable="$hicolor/scalable/apps/$app_id.svg"
if [[ ! -f "$scalable" ]]; then
    fail "$scalable is not installed"
elif ! cmp -s "$master" "$scalable"; then
    fail "$scalable differs from $master"
else
    echo "${scalable#"$prefix"/}: the scalable icon"
fi
for size in "${sizes[@]}"; do
    icon="$hicolor/${size}x${size}/apps/$app_id.png"
    if [[ ! -f "$icon" ]]; then
        fail "$icon is not installed"
        continue
    fi
    signature="$(od -An -v -tx1 -N8 "$icon" | tr -d ' \n')"
    if [[ "$signature" != "89504e470d0a1a0a" ]]; then
        fail "$icon is not a PNG"
        continue
    fi
    actual="$(png_size "$icon")"
    if [[ "$actual" == "${size}x${size}" ]]; then
        echo "${icon#"$prefix"/}: ${actual}"
    else
        fail "$icon is $actual, not ${size}x${size}"
    fi
done
# An icon installed in any other size means the build's list and this one disagree.
checked=" scalable "
for size in "${sizes[@]}"; do
    checked+="${size}x${size} "
done
while IFS= read -r icon; do
    dir="${icon#"$hicolor"/}"
    [[ "$checked" == *" ${dir%%/*} "* ]] || fail "$icon is in a size not checked here"
done < <(find "$hicolor" -name "$app_id.*")

if [[ $failures -gt 0 ]]; then
    echo "validate-install: $failures check(s) failed" >&2
    exit 1
fi
echo "validate-install: all checks passed"
