#!/usr/bin/env bash
# Times a release at 100,000 shapes with assistive technology not listening and then listening, in the
# same run. It runs the paint benchmark's release and walk rows in the real window under an Xvfb of the
# run's own. The first pass leaves the accessibility bus not enabled, so nothing is told. The second
# turns Qt's bridge on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), so that every record is told. No listener is
# registered: the bridge does all its work but sends no signal.
#
# Usage: accessibility-release.sh PATH-TO-pellandor_bench_paint [BENCHMARK OPTIONS...]
set -euo pipefail

script_name=accessibility-release
# shellcheck source=tests/support/script-support.sh
source "$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")/../tests/support/script-support.sh"

[[ $# -ge 1 && -x $1 ]] || { say "usage: $0 PATH-TO-pellandor_bench_paint [BENCHMARK OPTIONS...]"; exit 2; }
bench=$(readlink -f -- "$1")
shift
command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
need_accessibility_bus

run_dir=$(mktemp -d "${TMPDIR:-/tmp}/pellandor-a11y-bench.XXXXXX")
started=()
cleanup() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop "${started[i]}"; done
    [[ -n ${KEEP_RUN:-} ]] && cp -r "$run_dir" /tmp/a11y-bench-kept; rm -rf "$run_dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

start_xvfb 1280x1024
start_session_bus

common=(env -u WAYLAND_DISPLAY -u AT_SPI_BUS_ADDRESS -u QT_ACCESSIBILITY -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON
    DISPLAY="$display" QT_QPA_PLATFORM=xcb DBUS_SESSION_BUS_ADDRESS="$session" XDG_RUNTIME_DIR="$run_dir"
    XDG_CONFIG_HOME="$run_dir/config" GSETTINGS_BACKEND=memory)
# The accessibility bus as a desktop offers it, with its registry: as the programs below see it.
on_run=("${common[@]}")
start_accessibility_bus
filter=--benchmark_filter='^(Release/(1000|100000)shapes|Walk/100000shapes)'
for mode in off on; do
    extra=()
    [[ $mode == on ]] && extra=(QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1)
    say "assistive technology $mode"
    "${common[@]}" "${extra[@]}" "$bench" "$filter" --benchmark_color=false "$@" >"$run_dir/bench-$mode.out" \
        2>"$run_dir/bench-$mode.log" || { cat "$run_dir/bench-$mode.out"; tail -n 20 "$run_dir/bench-$mode.log"; fail "the benchmark failed"; }
    sed 's/\x1b\[[0-9;]*m//g' "$run_dir/bench-$mode.out" \
        | grep -E '^(Release|Walk)/|^Adding a shape at 100,000|^A reader walking' || true
done
