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
