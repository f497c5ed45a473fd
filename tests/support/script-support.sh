# What the tests' shell scripts share; sourced, never run. The sourcing script sets script_name first,
# which starts each line it writes.

readonly SKIP=77

say() { printf '%s: %s\n' "$script_name" "$*" >&2; }
fail() { say "FAIL: $*"; exit 1; }
skip() { say "SKIP: $*"; exit "$SKIP"; }

# A zombie still answers kill -0, so look at its state: the status must stay for wait to collect.
alive() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    [[ ${stat:0:1} != Z ]]
}

wait_until() { # seconds, command...
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

wait_for() { # seconds, description, command...
    local seconds=$1 what=$2
    shift 2
    wait_until "$seconds" "$@" || fail "$what did not happen within ${seconds}s"
}

# Ends a process of the test's: asked first, killed if it has not ended within 5 s. Only a child of
# this shell can be waited for; another's is reaped by its own parent.
stop() { # pid
    kill -TERM "$1" 2>/dev/null || true
    for _ in $(seq 50); do
        alive "$1" || break
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# The script's one argument, the program under test: its full path in program, and the folder of the
# running script in here.
take_program() { # the script's arguments
    [[ $# -eq 1 ]] || { say "usage: $0 PATH-TO-PELLANDOR"; exit 2; }
    program=$(readlink -f -- "$1")
    here=$(dirname -- "$(readlink -f -- "${BASH_SOURCE[-1]}")")
    [[ -x $program ]] || fail "$1 is not an executable"
}

# Everything a run starts is stopped when it ends, whatever happens. The run gets a folder of its own
# in run_dir, private to its user. Each pid the script adds to started is stopped at the end, newest
# first, so that nothing sees what it stands on go before it does. Then the script's own run_ended
# runs, if it defines one, and may set run_status. The logs are copied to $PWD/ARTIFACTS, and the
# folder goes.
start_run() { # name of the folder, ARTIFACTS, what the artifacts hold
    run_dir=$(mktemp -d "${TMPDIR:-/tmp}/pellandor-$1.XXXXXX")
    chmod 0700 "$run_dir"
    artifacts=$PWD/$2
    artifacts_hold=$3
    rm -rf "$artifacts"
    mkdir -p "$artifacts"
    started=()
    trap end_run EXIT
    # Without this a failed command would end the run with no word of where.
    trap 'say "FAIL: line $LINENO: \"$BASH_COMMAND\" failed"' ERR
    trap 'exit 1' INT TERM HUP
}

end_run() {
    run_status=$?
    trap - EXIT INT TERM HUP
    local i
    for ((i = ${#started[@]} - 1; i >= 0; i--)); do stop "${started[i]}"; done
    started=()
    if declare -F run_ended >/dev/null; then run_ended; fi
    cp -f "$run_dir"/*.log "$artifacts"/ 2>/dev/null || true
    rm -rf "$run_dir"
    say "$artifacts_hold in $artifacts"
    exit "$run_status"
}

# Whether the file $1 holds a whole line yet: half a number written is not taken for one.
line_written() { local line; [[ -f $1 ]] && IFS= read -r line <"$1" && [[ -n $line ]]; }

# The path of at-spi2-core's daemon $1, or nothing: the distribution keeps them out of PATH.
atspi_helper() { # name
    local dir
    for dir in /usr/libexec /usr/lib/at-spi2-core /usr/lib/at-spi2 /usr/lib/at-spi2-core/libexec; do
        [[ -x $dir/$1 ]] && { echo "$dir/$1"; return; }
    done
    return 0
}

# An Xvfb of the run's own, of one screen of size $1 (WIDTHxHEIGHT), on a display it picks, reached over
# no TCP: its name in display. Stopped with the run.
start_xvfb() { # size
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "$1x24" 3>"$run_dir/display" >"$run_dir/xvfb.log" 2>&1 &
    started+=($!)
    wait_for 20 "Xvfb starting" line_written "$run_dir/display"
    display=:$(cat "$run_dir/display")
}

# A D-Bus session bus of the run's own, on a socket in run_dir: its address in session. No service
# folders, so that nothing starts on it behind the run's back. Stopped with the run.
start_session_bus() {
    cat >"$run_dir/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$run_dir</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    dbus-daemon --config-file="$run_dir/session.conf" --nofork --nopidfile --print-address=3 \
        3>"$run_dir/session-address" >"$run_dir/session-bus.log" 2>&1 &
    started+=($!)
    wait_for 20 "the session bus starting" line_written "$run_dir/session-address"
    session=$(head -n 1 "$run_dir/session-address")
}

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

# What start_accessibility_bus needs, or a skip that names the package: dbus-daemon, at-spi2-core's
# launcher and registry (in launcher and registryd), and in python the python3 with the D-Bus module
# and GLib's bindings. Those belong to the distribution's python3, which another earlier in PATH lacks.
need_accessibility_bus() {
    command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed (Debian package dbus-daemon)"
    launcher=$(atspi_helper at-spi-bus-launcher)
    registryd=$(atspi_helper at-spi2-registryd)
    [[ -n $launcher && -n $registryd ]] \
        || skip "at-spi-bus-launcher or at-spi2-registryd is not installed (Debian package at-spi2-core)"
    python=
    local candidate
    for candidate in python3 /usr/bin/python3; do
        if command -v "$candidate" >/dev/null && "$candidate" -c 'import dbus' 2>/dev/null; then
            python=$candidate
            break
        fi
    done
    [[ -n $python ]] || skip "no python3 with the D-Bus module (Debian packages python3 and python3-dbus)"
    "$python" -c 'from gi.repository import GLib' 2>/dev/null \
        || skip "no python3 with GLib's bindings, which listening for signals needs (Debian package python3-gi)"
}

# The accessibility bus of at-spi-bus-launcher on the run's session bus, with the registry beside it:
# the bus's address in a11y, the registry's pid in registry_pid. After need_accessibility_bus, start_xvfb
# and start_session_bus. Every process started through on_run, set here unless the script has set it,
# then sees only the run's own display, buses and runtime folder (where the launcher puts the bus's
# socket), and none of the desktop's settings: a plain command and not a function, so that $! is the
# process itself.
start_accessibility_bus() {
    local launcher_pid a11y_daemon tree
    tree=$(dirname -- "${BASH_SOURCE[0]}")/../x11/accessible-tree.py
    mkdir -p -m 0700 "$run_dir/runtime"
    [[ -v on_run ]] || on_run=(env -u WAYLAND_DISPLAY -u AT_SPI_BUS_ADDRESS -u QT_QPA_PLATFORM -u QT_ACCESSIBILITY
        DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="$session" XDG_RUNTIME_DIR="$run_dir/runtime"
        XDG_CONFIG_HOME="$run_dir/config" GSETTINGS_BACKEND=memory)
    "${on_run[@]}" "$launcher" --launch-immediately >"$run_dir/launcher.log" 2>&1 &
    launcher_pid=$!
    started+=("$launcher_pid")
    # The launcher takes its name on the session bus a moment after it starts, later still on a loaded
    # machine: until then the bus has no owner for it and no service file to start one from.
    a11y_bus_owned() {
        alive "$launcher_pid" || fail "the accessibility bus launcher ended at start: $(cat "$run_dir/launcher.log")"
        a11y=$("$python" "$tree" bus "$session" 2>"$run_dir/a11y-bus-query.log")
    }
    wait_for 20 "the accessibility bus launcher taking its name on the session bus" a11y_bus_owned
    # The launcher's own bus daemon goes before it: the launcher then reaps it, where it would leave it
    # behind if it went first.
    a11y_daemon=$(children_of "$launcher_pid")
    [[ $a11y_daemon =~ ^[0-9]+$ ]] || fail "at-spi-bus-launcher has not one child, its bus, but '$a11y_daemon'"
    started+=("$a11y_daemon")
    # Started here rather than by the bus, so that it is the run's to stop: a registry the bus starts
    # outlives the bus.
    "${on_run[@]}" AT_SPI_BUS_ADDRESS="$a11y" "$registryd" >"$run_dir/registry.log" 2>&1 &
    registry_pid=$!
    started+=("$registry_pid")
    "$python" "$tree" registry "$a11y" "$registry_pid" || fail "the registry did not start"
}

# For run_ended, once the run's own are stopped: whatever the buses started carries the run's runtime
# folder in its environment, and is stopped, failing the run.
stop_left_running() {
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
