#!/usr/bin/env bash
# The built program as a screen reader meets it on X11, over the accessibility bus (AT-SPI). Its
# application's window must be a frame named after its title. Below it must be the drawing area, a
# canvas named "Drawing area", and its count of shapes (tests/x11/accessible-tree.py reads the tree).
# Then, at scales 1 and 2, shapes dragged with xdotool must be told as the canvas's children. Each added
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
command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed (Debian package dbus-daemon)"
launcher=$(atspi_helper at-spi-bus-launcher)
registryd=$(atspi_helper at-spi2-registryd)
[[ -n $launcher && -n $registryd ]] \
    || skip "at-spi-bus-launcher or at-spi2-registryd is not installed (Debian package at-spi2-core)"
# The D-Bus module belongs to the distribution's python3, which another python3 earlier in PATH lacks.
python=
for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null && "$candidate" -c 'import dbus' 2>/dev/null; then
        python=$candidate
        break
    fi
done
[[ -n $python ]] || skip "no python3 with the D-Bus module (Debian packages python3 and python3-dbus)"
"$python" -c 'from gi.repository import GLib' 2>/dev/null \
    || skip "no python3 with GLib's bindings, which listening for signals needs (Debian package python3-gi)"
command -v xdotool >/dev/null || skip "xdotool is not installed (Debian package xdotool)"

# --- Everything started here is stopped here, whatever happens ---------------------------------

start_run atspi accessibility-bus-run "logs are"
mkdir -m 0700 "$run_dir/runtime"

# Processes whose parent is $1.
children_of() {
    local stat rest
    for stat in /proc/[0-9]*/stat; do
        rest=$(cat "$stat" 2>/dev/null) || continue
        rest=${rest##*) }
        read -r _ parent _ <<<"$rest"
        [[ $parent == "$1" ]] && { stat=${stat#/proc/}; echo "${stat%/stat}"; }
    done
    return 0
}

# Once the run's own are stopped: whatever the buses started carries the run's runtime folder in its
# environment.
run_ended() {
    local environ pid
    for environ in /proc/[0-9]*/environ; do
        if tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "XDG_RUNTIME_DIR=$run_dir/runtime"; then
            pid=${environ#/proc/}
            pid=${pid%/environ}
            say "FAIL: process $pid ($(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")) was left running; stopping it"
            stop "$pid"
            run_status=1
        fi
    done
}

# --- The display and the buses -----------------------------------------------------------------

start_xvfb 2560x1600
start_session_bus

# Every process from here on sees only the run's own display, buses and runtime folder (where the
# launcher puts the accessibility bus's socket), and none of the desktop's settings. A plain command
# and not a function, so that $! is the process itself and not a shell around it.
on_run=(env -u WAYLAND_DISPLAY -u AT_SPI_BUS_ADDRESS -u QT_QPA_PLATFORM -u QT_ACCESSIBILITY
    DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="$session" XDG_RUNTIME_DIR="$run_dir/runtime"
    XDG_CONFIG_HOME="$run_dir/config" GSETTINGS_BACKEND=memory)

"${on_run[@]}" "$launcher" --launch-immediately >"$run_dir/launcher.log" 2>&1 &
launcher_pid=$!
started+=("$launcher_pid")
# The launcher takes its name on the session bus a moment after it starts, later still on a loaded
# machine: until then the bus has no owner for it and no service file to start one from.
a11y_bus_owned() {
    alive "$launcher_pid" || fail "the accessibility bus launcher ended at start: $(cat "$run_dir/launcher.log")"
    a11y=$("$python" "$here/accessible-tree.py" bus "$session" 2>"$run_dir/a11y-bus-query.log")
}
wait_for 20 "the accessibility bus launcher taking its name on the session bus" a11y_bus_owned
# The launcher's own bus daemon goes before it: the launcher then reaps it, where it would leave it
# behind if it went first.
a11y_daemon=$(children_of "$launcher_pid")
[[ $a11y_daemon =~ ^[0-9]+$ ]] || fail "at-spi-bus-launcher has not one child, its bus, but '$a11y_daemon'"
started+=("$a11y_daemon")

# Started here rather than by the bus, so that it is this shell's to stop: a registry the bus starts
# outlives the bus.
"${on_run[@]}" AT_SPI_BUS_ADDRESS="$a11y" "$registryd" >"$run_dir/registry.log" 2>&1 &
registry_pid=$!
started+=("$registry_pid")
"$python" "$here/accessible-tree.py" registry "$a11y" "$registry_pid" || fail "the registry did not start"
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
for scale in 1 2; do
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
