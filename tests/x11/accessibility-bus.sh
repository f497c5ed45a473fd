#!/usr/bin/env bash
# The built program as a screen reader meets it on X11, over the accessibility bus (AT-SPI). Its
# application's window must be a frame named after its title. Below it must be the drawing area, a
# canvas named "Drawing area", and its count of shapes (tests/x11/accessible-tree.py reads the tree).
# Then, at scales 1, 2 and 1.5, shapes dragged with xdotool must be told as the canvas's children. Each added
# one is announced, as a screen reader that listens hears them.
#
# Everything is the run's own: an Xvfb on a display it picks, and a D-Bus session bus on a socket in a
# folder of the run's. On that bus runs the accessibility bus of at-spi-bus-launcher, with the registry
# started here beside it. Qt registers with the bus only when something asks for it, as a screen reader
# does, or when QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set, as here.
#
# Usage: accessibility-bus.sh PATH-TO-PELLANDOR
# Exit status: 0 passed, 1 failed, 77 skipped (a tool this needs is not installed).
set -euo pipefail

script_name=accessibility-bus
# shellcheck source=tests/support/script-support.sh
source "$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")/../support/script-support.sh"

take_program "$@"

# --- What this needs ---------------------------------------------------------------------------

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
need_accessibility_bus
command -v xdotool >/dev/null || skip "xdotool is not installed (Debian package xdotool)"

# --- Everything started here is stopped here, whatever happens ---------------------------------

start_run atspi accessibility-bus-run "logs are"

run_ended() { stop_left_running; }

# --- The display and the buses -----------------------------------------------------------------

start_xvfb 2560x1600
start_session_bus
start_accessibility_bus
say "Xvfb on $display, session bus $session, accessibility bus $a11y, registry pid $registry_pid"

# --- The program on it ---------------------------------------------------------------------------

"${on_run[@]}" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" \
    >"$run_dir/program.log" 2>&1 &
program_pid=$!
started+=("$program_pid")
"$python" "$here/accessible-tree.py" check "$a11y" "$program_pid" \
    || fail "the program's accessible tree is not as a screen reader needs it$(
        alive "$program_pid" || printf ' (the program has ended: %s)' "$(head -c 2000 "$run_dir/program.log")")"
alive "$program_pid" || fail "the program ended while it was read: $(head -c 2000 "$run_dir/program.log")"
stop "$program_pid"

# Each scale on a program of its own, whose log is kept apart.
for scale in 1 2 1.5; do
    "${on_run[@]}" QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_SCALE_FACTOR=$scale "$program" \
        >"$run_dir/program-scale-$scale.log" 2>&1 &
    program_pid=$!
    started+=("$program_pid")
    "$python" "$here/accessible-tree.py" shapes "$a11y" "$program_pid" "$display" "$scale" \
        || fail "the shapes are not told as a screen reader needs them at scale $scale$(
            alive "$program_pid" || printf ' (the program has ended: %s)' "$(head -c 2000 "$run_dir/program-scale-$scale.log")")"
    alive "$program_pid" || fail "the program ended at scale $scale: $(head -c 2000 "$run_dir/program-scale-$scale.log")"
    stop "$program_pid"
done
say "PASS"
