#!/usr/bin/env bash
# The built program as a blind user hears it: the screen reader Orca runs beside it and what Orca
# speaks is read from Orca's debug log. tests/x11/spoken.py starts the program, plays a scenario of
# keys and mouse moves on it, and prints what Orca said after each step.
#
# Everything is the run's own: an Xvfb on a display it picks, with openbox as window manager, for Orca
# follows the window that gets the focus; a D-Bus session bus; the accessibility bus with its
# registry; a speech-dispatcher that speaks with espeak-ng into ALSA's null device; and Orca, with
# preferences, settings and home folders of the run's, so that the user's own are never read or
# written. Orca refuses to start beside another Orca of the same user, wherever that runs, so runs of
# this script take turns, and a run skips when some other Orca of the user's is running.
#
# Usage: SCALE=1|2 screen-reader.sh PATH-TO-PELLANDOR SCENARIO   (SCALE defaults to 1)
# Scenarios: explore (tests/x11/spoken.py scenarios lists them).
# Exit status: 0 passed, 1 failed, 77 skipped (a tool this needs is not installed, or another Orca runs).
set -euo pipefail

script_name=screen-reader
# shellcheck source=tests/support/script-support.sh
source "$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")/../support/script-support.sh"

[[ $# -eq 2 ]] || { say "usage: SCALE=1|2 $0 PATH-TO-PELLANDOR SCENARIO"; exit 2; }
scenario=$2
take_program "$1"
scale=${SCALE:-1}
[[ $scale == 1 || $scale == 2 ]] || { say "SCALE must be 1 or 2, not '$scale'"; exit 2; }

# --- What this needs ---------------------------------------------------------------------------

command -v Xvfb >/dev/null || skip "Xvfb is not installed (Debian package xvfb)"
need_accessibility_bus
command -v openbox >/dev/null || skip "openbox is not installed (Debian package openbox)"
command -v xdotool >/dev/null || skip "xdotool is not installed (Debian package xdotool)"
for tool in xprop xwininfo; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (Debian package x11-utils)"
done
command -v speech-dispatcher >/dev/null || skip "speech-dispatcher is not installed (Debian package speech-dispatcher)"
espeak_module=/usr/lib/speech-dispatcher-modules/sd_espeak-ng
[[ -x $espeak_module ]] \
    || skip "speech-dispatcher's espeak-ng module is not installed (Debian package speech-dispatcher-espeak-ng)"
orca=$(command -v orca) || skip "Orca is not installed (Debian package orca)"
# Orca's own modules are found only by the interpreter its script names.
read -ra orca_python <<<"$(sed -n '1s/^#! *//p' "$orca")"
if [[ ${#orca_python[@]} -eq 0 ]] || ! "${orca_python[@]}" -c 'import orca.debug' 2>/dev/null; then
    skip "$orca does not name a python that has Orca's modules"
fi
scenarios=$("$python" "$here/spoken.py" scenarios)
grep -qxF -- "$scenario" <<<"$scenarios" || { say "no scenario '$scenario'; there are: ${scenarios//$'\n'/ }"; exit 2; }

# --- One Orca at a time ------------------------------------------------------------------------

# Orca counts every process named orca of the user's, on the whole machine. Runs take turns by a lock
# on this script itself, so that no lock file is left behind; the processes of the run inherit it, and
# all of them are stopped at its end.
exec {turn}<"${BASH_SOURCE[0]}"
flock -w 600 "$turn" || skip "another run of this script held its turn for 600 s"
others=$(pgrep -d ' ' -u "$(id -u)" -x orca) || true
[[ -z $others ]] || skip "another Orca of this user runs (pid $others), beside which Orca does not start"

# --- Everything started here is stopped here, whatever happens ---------------------------------

x_socket_inode=
start_run screen-reader "screen-reader-run/$scenario-scale-$scale" "logs and what Orca said are"
mkdir -m 0700 "$run_dir/runtime" "$run_dir/config" "$run_dir/data" "$run_dir/cache" "$run_dir/home"

# Once the run's own are stopped: whatever the buses, speech-dispatcher or Orca started carries the run's
# runtime folder in its environment. The X server's socket goes with it; another run may have taken the
# display's number since, so only the very file that the run's X server made counts.
run_ended() {
    stop_left_running
    if [[ -n $x_socket_inode && $(stat -c %i "$x_socket" 2>/dev/null) == "$x_socket_inode" ]]; then
        say "FAIL: the X server of display $display left its socket $x_socket"
        run_status=1
    fi
}

# --- The display, its window manager and the buses ---------------------------------------------

start_xvfb 1920x1200
x_socket=/tmp/.X11-unix/X${display#:}
x_socket_inode=$(stat -c %i "$x_socket" 2>/dev/null) || true
start_session_bus

# Every process from here on sees only the run's own display, buses, runtime, settings and home
# folders, in one language, and none of the desktop's settings; Python's output is unbuffered, so that
# the logs hold all of it when something hangs. A plain command and not a function, so that $! is the
# process itself and not a shell around it.
on_run=(env -u WAYLAND_DISPLAY -u AT_SPI_BUS_ADDRESS -u QT_QPA_PLATFORM -u QT_ACCESSIBILITY
    -u QT_SCALE_FACTOR -u SPEECHD_ADDRESS -u XDG_SESSION_TYPE -u XDG_CURRENT_DESKTOP -u LC_ALL -u LANGUAGE
    DISPLAY="$display" DBUS_SESSION_BUS_ADDRESS="$session" XDG_RUNTIME_DIR="$run_dir/runtime"
    XDG_CONFIG_HOME="$run_dir/config" XDG_DATA_HOME="$run_dir/data" XDG_CACHE_HOME="$run_dir/cache"
    HOME="$run_dir/home" GSETTINGS_BACKEND=memory LANG=C.UTF-8 PYTHONUNBUFFERED=1)

start_accessibility_bus

# Without a window manager no window is ever active, and Orca speaks only of the active one.
"${on_run[@]}" openbox --sm-disable >"$run_dir/openbox.log" 2>&1 &
openbox_pid=$!
started+=("$openbox_pid")
wm_running() {
    alive "$openbox_pid" || fail "openbox ended at start: $(cat "$run_dir/openbox.log")"
    "${on_run[@]}" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
wait_for 20 "openbox managing the display" wm_running
say "Xvfb on $display with openbox, session bus $session, accessibility bus $a11y, registry pid $registry_pid"

# --- Speech, into nothing ----------------------------------------------------------------------

# speech-dispatcher reads these settings from XDG_CONFIG_HOME, as would one that Orca's client started
# by itself, which DisableAutoSpawn forbids. Its default output is a sound server; with none, the
# module never reports an utterance ended, and Orca's speech stalls. ALSA's null device takes every
# sample at once, so each utterance ends as soon as it is made.
speechd_config=$run_dir/config/speech-dispatcher
mkdir -p "$speechd_config/modules" "$run_dir/runtime/speech-dispatcher"
cat >"$speechd_config/speechd.conf" <<CONF
LogLevel 3
LogDir "$run_dir"
DefaultVolume 100
SymbolsPreproc "char"
SymbolsPreprocFile "gender-neutral.dic"
SymbolsPreprocFile "font-variants.dic"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "emojis.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DisableAutoSpawn
CONF
: >"$speechd_config/modules/espeak-ng.conf"
speechd_socket=$run_dir/runtime/speech-dispatcher/speechd.sock
# -t 0: it would end on its own once no client has been connected for a while.
"${on_run[@]}" speech-dispatcher --run-single --timeout 0 --config-dir "$speechd_config" \
    --socket-path "$speechd_socket" --pid-file "$run_dir/runtime/speech-dispatcher/pid" \
    >"$run_dir/speech-dispatcher-output.log" 2>&1 &
speechd_pid=$!
started+=("$speechd_pid")
speechd_listening() {
    alive "$speechd_pid" || fail "speech-dispatcher ended at start: $(cat "$run_dir/speech-dispatcher-output.log")"
    [[ -S $speechd_socket ]]
}
wait_for 20 "speech-dispatcher listening" speechd_listening

# --- Orca --------------------------------------------------------------------------------------

# Whatever is not set here is Orca's default. Braille is off, so that Orca does not look for a braille
# display of the machine's.
orca_prefs=$run_dir/orca-prefs
mkdir -p "$orca_prefs"
cat >"$orca_prefs/user-settings.conf" <<'JSON'
{
    "general": {
        "enableMouseReview": true,
        "enableSound": false,
        "enableBraille": false,
        "startingProfile": ["Default", "default"]
    },
    "profiles": {"default": {"profile": ["Default", "default"]}},
    "pronunciations": {},
    "keybindings": {}
}
JSON
orca_log=$run_dir/orca-debug.log
"${on_run[@]}" SPEECHD_ADDRESS="unix_socket:$speechd_socket" \
    "${orca_python[@]}" "$here/spoken.py" orca "$orca" "$orca_log" --user-prefs "$orca_prefs" \
    >"$run_dir/orca-output.log" 2>&1 &
orca_pid=$!
started+=("$orca_pid")
say "Orca pid $orca_pid, its debug log $orca_log"

# --- The scenario ------------------------------------------------------------------------------

# What went wrong, on one line: the driver's word, then how Orca and the program fared.
scenario_failure() {
    local what
    what=$(tail -n 1 "$run_dir/driver-errors.log")
    what=${what:-did not play through}
    printf '%s' "scenario $scenario at scale $scale: ${what#spoken.py: }"
    if alive "$orca_pid"; then printf '; Orca still runs'; else printf '; Orca has ended: %s' "$(head -c 2000 "$run_dir/orca-output.log")"; fi
    [[ ! -s $run_dir/program.log ]] || printf '; the program said: %s' "$(head -c 2000 "$run_dir/program.log")"
}
if ! "${on_run[@]}" A11Y_BUS_ADDRESS="$a11y" "$python" "$here/spoken.py" scenario "$scenario" "$orca_log" "$program" \
    "$run_dir/program.log" "$scale" 2>"$run_dir/driver-errors.log" | tee "$run_dir/speech.log"; then
    # Each thing Orca said amiss, before the line that sums them up.
    head -n -1 "$run_dir/driver-errors.log" | sed "s/^spoken.py: /$script_name:   /" >&2
    fail "$(scenario_failure)"
fi
alive "$orca_pid" || fail "Orca ended during the scenario: $(head -c 2000 "$run_dir/orca-output.log")"
# Orca handles a signal only when an event wakes it, and a pointer move is one: so it ends as it would
# for a user, with nothing lost, where otherwise it would be killed once stop has waited long enough.
orca_ended() { ! alive "$orca_pid"; }
kill -TERM "$orca_pid"
"${on_run[@]}" xdotool mousemove_relative 1 1
wait_until 10 orca_ended || say "Orca did not end within 10 s of being asked to, and is killed"
say "PASS"
