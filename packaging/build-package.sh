#!/usr/bin/env bash
# Builds the Debian package the way a distribution would: a build of its own, with Qt alone and no tests,
# from SOURCE in BUILD, then CPack. The archive's times come from SOURCE_DATE_EPOCH, which is the last
# commit's time unless it is set already, or the changelog's newest entry's where SOURCE is no git
# checkout: the same source then gives the same bytes, wherever it is built.
# Usage: packaging/build-package.sh SOURCE BUILD   (the .deb's path is the last line printed)
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 SOURCE BUILD" >&2
    exit 2
fi
source_dir=$(cd "$1" && pwd)
build_dir=$2

if [[ -z "${SOURCE_DATE_EPOCH:-}" ]]; then
    if ! SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null); then
        trailer=$(grep -m 1 '^ -- ' "$source_dir/packaging/changelog")
        SOURCE_DATE_EPOCH=$(date -d "${trailer##*>  }" +%s)
    fi
fi
export SOURCE_DATE_EPOCH

mkdir -p "$build_dir"
log="$build_dir/build-package.log"
if ! { cmake -S "$source_dir" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF &&
    cmake --build "$build_dir" -j"$(nproc 2>/dev/null || echo 2)" &&
    (cd "$build_dir" && cpack -G DEB); } >"$log" 2>&1; then
    cat "$log" >&2
    echo "build-package: the build failed; its output is above and in $log" >&2
    exit 1
fi
debs=("$build_dir"/*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f "${debs[0]}" ]]; then
    echo "build-package: expected one .deb in $build_dir, found: ${debs[*]}" >&2
    exit 1
fi
echo "${debs[0]}"
