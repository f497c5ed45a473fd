#!/usr/bin/env bash
# Builds the Debian package twice, from copies of the source in two different directories, and requires
# the same bytes; checks it with lintian; installs it on this machine, checks the installed program's
# hardening and its manual page, starts it on an X server of its own and closes its window the way a
# window manager asks to; then purges the package, whatever happened before, and requires that nothing
# of it is left. Run by CTest as pellandor_package_install.
#
# Usage: packaging/test-package.sh <source dir>
# It changes the system, so it runs only with CI=true and as root; elsewhere it exits 77, which CTest
# reports as skipped. Needs dpkg, apt-get, lintian, hardening-check (devscripts), man (man-db), Xvfb
# (xvfb), xdotool, xprop (x11-utils), python3 and libX11 (libx11-6).
set -euo pipefail

readonly skipped=77 package=pellandor title="Pellandor - Shapes"

if [[ "${CI:-}" != "true" ]]; then
    echo "test-package: skipped: it installs and removes a package on this machine, so it runs only with CI=true"
    exit $skipped
fi
if [[ "$(id -u)" -ne 0 ]]; then
    echo "test-package: skipped: installing a package needs root"
    exit $skipped
fi
if [[ $# -ne 1 ]]; then
    echo "usage: $0 <source dir>" >&2
    exit 2
fi
source_dir=$(cd "$1" && pwd)

missing=()
for tool in dpkg dpkg-deb apt-get lintian hardening-check man Xvfb xdotool xprop python3; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    echo "test-package: not found: ${missing[*]}" >&2
    exit 1
fi

# Removing afterwards must not take away a copy someone installed on purpose.
before="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
case "$before" in
    "" | *not-installed | *config-files) ;;
    *)
        echo "test-package: $package is already on this machine ($before); the test would replace it and then remove it" >&2
        exit 1
        ;;
esac

work="$(mktemp -d "${TMPDIR:-/tmp}/pellandor-package.XXXXXX")"
xvfb_pid="" program_pid="" installed=false files=()

cleanup() {
    local status=$?
    set +e
    if [[ -n "$program_pid" ]]; then
        kill "$program_pid" 2>/dev/null
        wait "$program_pid" 2>/dev/null
    fi
    if [[ -n "$xvfb_pid" ]]; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    if $installed; then
        echo "== dpkg -P $package"
        if ! dpkg -P "$package"; then
            echo "FAIL: dpkg -P $package" >&2
            status=1
        else
            # Directories such as /usr/share are other packages' too; every file of this one must be gone.
            for file in "${files[@]}"; do
                if [[ -e "$file" && ! -d "$file" ]] || [[ -d "$file" && "$file" == */pellandor ]]; then
                    echo "FAIL: $file is still there after dpkg -P" >&2
                    status=1
                fi
            done
            if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)" == *config-files ]]; then
                echo "FAIL: dpkg -P left $package's configuration behind" >&2
                status=1
            fi
        fi
    fi
    if [[ $status -ne 0 ]]; then
        for log in "$work"/*.log; do
            [[ -s "$log" ]] && { echo "-- $(basename "$log"):"; cat "$log"; }
        done
    fi
    rm -rf "$work"
    exit $status
}
trap cleanup EXIT
# A plain exit on these signals still runs the EXIT trap, so the package is removed after an interruption too.
trap 'exit 130' INT
trap 'exit 143' TERM

# Both builds take their times from the same commit, but stand in directories of different names and
# depths, the build tree inside the source tree once and beside it once.
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)
[[ -n "$SOURCE_DATE_EPOCH" ]] || unset SOURCE_DATE_EPOCH
copy_source() {
    mkdir -p "$1"
    tar -C "$source_dir" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$1" -xf -
}
echo "== the package, built twice"
copy_source "$work/one/pellandor"
copy_source "$work/another/longer/path/src"
deb=$("$source_dir/packaging/build-package.sh" "$work/one/pellandor" "$work/one/pellandor/build" | tail -n 1)
again=$("$source_dir/packaging/build-package.sh" "$work/another/longer/path/src" "$work/another/out" | tail -n 1)
if ! cmp -s "$deb" "$again"; then
    echo "FAIL: two builds of the same source differ: $deb and $again" >&2
    for part in control.tar.gz data.tar.gz; do
        diff <(cd "$work" && ar p "$deb" "$part" | tar -tzv) <(cd "$work" && ar p "$again" "$part" | tar -tzv) >&2 || true
    done
    exit 1
fi
echo "$(basename "$deb"): the same bytes from both builds ($(sha256sum <"$deb" | cut -d' ' -f1))"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

# Errors and warnings fail the test; what lintian only mentions is printed, and README says why each
# such tag stays.
echo "== lintian"
report=$(lintian --pedantic --display-info --display-experimental "$deb" 2>&1 | grep -v '^running with root privileges' || true)
echo "${report:-(no tags)}"
if grep -q '^[EW]: ' <<<"$report"; then
    echo "FAIL: lintian reports errors or warnings" >&2
    exit 1
fi

name="$(dpkg-deb --field "$deb" Package)_$(dpkg-deb --field "$deb" Version)_$(dpkg-deb --field "$deb" Architecture).deb"
if [[ "$(basename "$deb")" != "$name" ]]; then
    echo "FAIL: the package is called $(basename "$deb"), not $name" >&2
    exit 1
fi
depends="$(dpkg-deb --field "$deb" Depends)"
if [[ "$depends" != *libqt6widgets6* ]]; then
    echo "FAIL: Depends does not name the Qt Widgets library, so dpkg-shlibdeps did not run: '$depends'" >&2
    exit 1
fi

echo "== dpkg -i $(basename "$deb")"
installed=true
if ! dpkg -i "$deb"; then
    echo "== apt-get -f install: dpkg -i left dependencies missing"
    DEBIAN_FRONTEND=noninteractive apt-get -f install -y --no-install-recommends
fi
status="$(dpkg-query -W -f='${Status}' "$package")"
if [[ "$status" != "install ok installed" ]]; then
    echo "FAIL: after installing, $package is '$status'" >&2
    exit 1
fi

mapfile -t files < <(dpkg -L "$package")

# Debian 12's C library start files carry no control-flow marks, so the linker marks no program on it
# as protected, whatever its own code is built with; that one check is left out.
echo "== hardening-check /usr/bin/pellandor"
if ! hardening-check --nocfprotection /usr/bin/pellandor; then
    echo "FAIL: hardening-check" >&2
    exit 1
fi
if readelf -d /usr/bin/pellandor | grep -Eq '\((RUNPATH|RPATH)\)'; then
    echo "FAIL: /usr/bin/pellandor carries a RUNPATH: $(readelf -d /usr/bin/pellandor | grep -E 'R(UN)?PATH')" >&2
    exit 1
fi

echo "== man pellandor"
man_warnings=$(MANWIDTH=80 man --warnings=all -l /usr/share/man/man1/pellandor.1.gz 2>&1 >/dev/null || true)
if [[ -n "$man_warnings" ]]; then
    echo "FAIL: the manual page renders with warnings: $man_warnings" >&2
    exit 1
fi
MANWIDTH=80 man -l /usr/share/man/man1/pellandor.1.gz | head -n 8

echo "== Xvfb"
# Other tests start X servers on this machine at the same time; a display number that does not answer
# at once is given up and another server started, rather than blamed on the program.
start_xvfb() {
    : >"$work/display"
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$work/display" >>"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    # Xvfb writes the display number, and the newline after it, once it accepts clients.
    for _ in $(seq 100); do
        if [[ "$(wc -l <"$work/display")" -ge 1 ]]; then
            display=":$(head -n 1 "$work/display")"
            if [[ "$display" =~ ^:[0-9]+$ ]] && DISPLAY="$display" xdotool getdisplaygeometry >/dev/null 2>&1; then
                return 0
            fi
            break
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    return 1
}
display=""
for attempt in 1 2 3; do
    start_xvfb && break
    echo "Xvfb, attempt $attempt: no display that answers"
done
if [[ -z "$xvfb_pid" ]]; then
    echo "FAIL: Xvfb did not start" >&2
    exit 1
fi
export DISPLAY="$display"
echo "DISPLAY=$DISPLAY"

echo "== /usr/bin/pellandor"
# A runtime directory of its own keeps Qt from warning about, and falling back to, a shared one.
mkdir -m 0700 "$work/runtime"
env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" /usr/bin/pellandor >"$work/program.log" 2>&1 &
program_pid=$!

window=""
for _ in $(seq 300); do
    window="$(xdotool search --all --onlyvisible --pid "$program_pid" --name "^${title}\$" 2>/dev/null | head -n 1 || true)"
    [[ -n "$window" ]] && break
    if ! kill -0 "$program_pid" 2>/dev/null; then
        xvfb_state="running"
        kill -0 "$xvfb_pid" 2>/dev/null || xvfb_state="gone"
        echo "FAIL: the program ended before its window appeared (Xvfb on $DISPLAY: $xvfb_state)" >&2
        exit 1
    fi
    sleep 0.1
done
if [[ -z "$window" ]]; then
    echo "FAIL: no window titled '$title' within 30 seconds" >&2
    exit 1
fi
shown="$(xdotool getwindowname "$window")"
if [[ "$shown" != "$title" ]]; then
    echo "FAIL: the window is titled '$shown', not '$title'" >&2
    exit 1
fi
echo "window $window: '$shown'"
# A desktop ties the window to its entry, and so to the entry's name and icon, through WM_CLASS.
entry=/usr/share/applications/org.pellandor.Shapes.desktop
wm_class="$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')"
startup_class="$(sed -n 's/^StartupWMClass=//p' "$entry")"
if [[ -z "$wm_class" || "$wm_class" != "$startup_class" ]]; then
    echo "FAIL: the window's WM_CLASS class is '$wm_class', the entry's StartupWMClass '$startup_class'" >&2
    exit 1
fi
echo "WM_CLASS class '$wm_class' = StartupWMClass of $entry"

# No window manager runs here, so the close request a window manager would send, WM_DELETE_WINDOW, is
# sent directly; destroying the window or killing the client would not show whether the program ends well.
python3 - "$window" <<'EOF'
import ctypes
import sys

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.data[1] = 0  # CurrentTime
if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x11.XSync(display, 0)
x11.XCloseDisplay(display)
EOF
echo "sent WM_DELETE_WINDOW"

for _ in $(seq 150); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$program_pid" 2>/dev/null; then
    echo "FAIL: the program was still running 15 seconds after the close request" >&2
    exit 1
fi
program_status=0
wait "$program_pid" || program_status=$?
program_pid=""
if [[ $program_status -ne 0 ]]; then
    echo "FAIL: the program ended with status $program_status" >&2
    exit 1
fi
echo "the program ended with status 0"
