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
# in run_dir, private to its user; each pid the script adds to started is stopped at the end, newest
# first, so that nothing sees what it stands on go before it does. Then the script's own run_ended
# runs, if it defines one, and may set run_status; the logs are copied to $PWD/ARTIFACTS, and the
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
