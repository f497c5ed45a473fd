#!/usr/bin/env bash
# Runs a Qt program of the tests on X11 with Qt's accessibility bridge switched on, as when a screen
# reader listens: on an Xvfb, a D-Bus session bus and an accessibility bus with its registry, all the
# run's own. Qt tells assistive technology of nothing while no such bus is there, so the layer's code
# that runs only for a listening reader is reached only this way.
#
# Usage: on-accessibility-bus.sh PROGRAM [ARGUMENT...]
# Exit status: the program's, or 77 skipped (a tool this needs is not installed), or 1 when the buses
# did not start or left something running.
set -euo pipefail

script_name=on-accessibility-bus
# shellcheck source=tests/support/script-support.sh
source "$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")/../support/script-support.sh"

[[ $# -ge 1 ]] || { say "usage: $0 PROGRAM [ARGUMENT...]"; exit 2; }
command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
need_accessibility_bus

start_run listening on-accessibility-bus-run "the buses' logs are"
run_ended() { stop_left_running; }
start_xvfb 1280x1024
start_session_bus
start_accessibility_bus

status=0
"${on_run[@]}" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@" || status=$?
exit "$status"
