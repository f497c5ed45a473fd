#!/usr/bin/env bash
# The built program as a native Wayland client of weston, with no X server it could reach.
#
# Two compositors are used, because weston's headless backend has no seat at all. It has no wl_seat
# global, so no pointer or keyboard, and nothing in it ever asks a window to close.
#   1. headless: the program must come up as a Wayland client, map its window and show in a
#      screenshot, and print nothing on stderr. Then weston is stopped under it. The program must
#      report that in one line and end with status 1; that proves nothing about closing.
#   2. weston's X11 backend inside a private Xvfb: weston then has a real seat. Two drags in the
#      drawing area each add a shape. What the program damages in answer to each release, read from its
#      protocol log, must lie within that new shape's box. Then a pointer click on the close button of
#      the window's decoration closes it as a person would, and the program must end with status 0.
#      Only weston talks to that X server; the program has no DISPLAY.
#
# Usage: run-on-wayland.sh PATH-TO-PELLANDOR
# Exit status: 0 passed, 1 failed, 77 skipped (a tool this needs is not installed).
set -euo pipefail

script_name=run-on-wayland
# shellcheck source=tests/support/script-support.sh
source "$(dirname -- "$(readlink -f -- "${BASH_SOURCE[0]}")")/../support/script-support.sh"
readonly TITLE="Pellandor - Shapes"
readonly WIDTH=1024 HEIGHT=768
# The form's layout: the drawing area lies under a bar this high at the top of the client area. The
# headless screenshot measures the bar, so a change to the layout fails there first, not as damage
# in the wrong place.
readonly BAR_HEIGHT=33

take_program "$@"

# --- What this needs ---------------------------------------------------------------------------

command -v weston >/dev/null || skip "weston is not installed (Debian package weston)"
for tool in weston-screenshooter weston-debug; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (Debian package weston)"
done
# Weston 10 names backends by their module file; later versions also take the short name.
weston_help=$(weston --help 2>&1 || true)
if grep -q 'headless-backend\.so' <<<"$weston_help"; then
    headless_backend=headless-backend.so
    x11_backend=x11-backend.so
elif grep -qw 'headless' <<<"$weston_help"; then
    headless_backend=headless
    x11_backend=x11
else
    skip "this weston has no headless backend"
fi

# Look where the program's own Qt looks, so that a plugin of another Qt does not count.
plugin_dirs=()
if [[ -n ${QT_PLUGIN_PATH:-} ]]; then
    IFS=: read -r -a plugin_dirs <<<"$QT_PLUGIN_PATH"
fi
qtcore=$(ldd "$program" | awk '$1 ~ /^libQt6Core\.so/ { print $3; exit }')
[[ -n $qtcore ]] && plugin_dirs+=("$(dirname "$qtcore")/qt6/plugins")
command -v qtpaths6 >/dev/null && plugin_dirs+=("$(qtpaths6 --plugin-dir 2>/dev/null || true)")
wayland_plugin=
for dir in "${plugin_dirs[@]}"; do
    for name in libqwayland-generic.so libqwayland-egl.so; do
        if [[ -n $dir && -f $dir/platforms/$name ]]; then
            wayland_plugin=$dir/platforms/$name
            break 2
        fi
    done
done
[[ -n $wayland_plugin ]] || skip "Qt's Wayland platform plugin is not installed (Debian package qt6-wayland)"

command -v python3 >/dev/null || skip "python3 is not installed (Debian package python3), needed to read the screenshot"

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (Debian packages xvfb and xdotool), needed to close the window"
done

# --- Everything started here is stopped here, whatever happens ---------------------------------

# The run's folder is the compositors' and the program's runtime folder too.
start_run wayland wayland-run "logs and the screenshot are"

# Stops a pid and forgets it, so that the trap never signals a pid reused since.
stop_and_forget() { # pid
    stop "$1"
    forget "$1"
}

forget() {
    local kept=() pid
    for pid in "${started[@]}"; do
        [[ $pid == "$1" ]] || kept+=("$pid")
    done
    started=("${kept[@]}")
}

# --- Helpers on one compositor -----------------------------------------------------------------

# Starts weston on socket $1 with backend $2 and further options; sets weston_pid.
start_weston() {
    local socket=$1 backend=$2
    shift 2
    # --idle-time=0: no fading to black or locking in the middle of a run.
    XDG_RUNTIME_DIR=$run_dir weston --backend="$backend" --socket="$socket" --no-config \
        --idle-time=0 --debug --log="$run_dir/weston-$socket.log" "$@" \
        >"$run_dir/weston-$socket.out.log" 2>&1 &
    weston_pid=$!
    started+=("$weston_pid")
    wait_for 20 "weston on $socket starting" weston_ready "$socket"
}
weston_ready() {
    alive "$weston_pid" || { cat "$run_dir/weston-$1.log" >&2 2>/dev/null; fail "weston on $1 ended at start"; }
    [[ -S $run_dir/$1 ]]
}

# Weston's own view of its clients, through the debug protocol that --debug enables.
scene_graph() { # socket, file
    rm -f "$2" # weston-debug appends
    XDG_RUNTIME_DIR=$run_dir WAYLAND_DISPLAY=$1 timeout 10 weston-debug -o "$2" scene-graph 2>/dev/null
}

# A view's corners, "x1 y1 x2 y2", from the line of the given kind ("position" or "opaque") that
# follows the view's own line, which must hold both strings given.
view_box() { # scene-graph file, kind, string, string
    awk -v kind="$2:" -v a="$3" -v b="$4" '
        /^[ \t]*View / { found = index($0, a) && index($0, b); next }
        found && index($0, kind) { gsub(/[][(),>:-]/, " "); print $2, $3, $4, $5; exit }
    ' "$1"
}
view_geometry() { view_box "$1" position "$2" "$3"; }
# By role and pid alone, so that a window with another title is still found, and its title told.
toplevel_geometry() { # scene-graph file, pid
    view_geometry "$1" "role xdg_toplevel, PID $2," "top-level window"
}
# The part of the window its client declared opaque, which Qt makes its client area, decoration out.
toplevel_client_area() { # scene-graph file, pid
    view_box "$1" opaque "role xdg_toplevel, PID $2," "top-level window"
}
# The title as weston has it, from its label "top-level window 'TITLE' of APP-ID".
toplevel_title() { # scene-graph file, pid
    sed -n "s/^[ \t]*View [0-9]* (role xdg_toplevel, PID $2, .*, top-level window '\(.*\)'\( of [^,]*\)\?, 0x[0-9a-f]*):\$/\1/p" "$1" \
        | head -n 1
}
check_title() { # scene-graph file, pid
    local title
    title=$(toplevel_title "$1" "$2")
    [[ $title == "$TITLE" ]] || fail "weston reports the window's title as '$title', not '$TITLE'"
}

toplevel_shown() { # socket, pid, file
    alive "$2" || fail "the program ended before its window was shown (stderr: $(head -c 2000 "$run_dir/$1.err"))"
    scene_graph "$1" "$3" && [[ -n $(toplevel_geometry "$3" "$2") ]]
}

# Weston fades its output in from black at start, and a screenshot in the fade is darker than the
# window: every view must be drawn at full strength, the window among them.
screen_settled() { # socket, pid, file
    scene_graph "$1" "$3" && [[ -n $(toplevel_geometry "$3" "$2") ]] && ! grep -q 'alpha:' "$3"
}

# Weston answers a frame callback once it has drawn the commit that asked for it on an output, so
# when none is outstanding in the client's protocol log, what it last committed is on the output.
frames_drawn() { # protocol log
    awk '
        / -> wl_surface@[0-9]+\.frame\(new id wl_callback@[0-9]+\)/ {
            id = $0; sub(/.*new id wl_callback@/, "", id); sub(/\).*/, "", id); waiting[id] = 1; asked = 1
        }
        /^\[ *[0-9]+\.[0-9]+\] +wl_callback@[0-9]+\.done\(/ {
            id = $0; sub(/.*wl_callback@/, "", id); sub(/\..*/, "", id); delete waiting[id]
        }
        END { if (!asked) exit 1; for (id in waiting) exit 1 }
    ' "$1"
}

# The wl_surface that the client made its xdg_toplevel of, "wl_surface@N": the one under the
# xdg_surface that get_toplevel was asked of (a drop-down list's popup has an xdg_surface too).
toplevel_surface() { # protocol log
    awk '
        / -> xdg_wm_base@[0-9]+\.get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@[0-9]+\)$/ {
            xdg = $0; sub(/.*new id /, "", xdg); sub(/,.*/, "", xdg)
            surface = $0; sub(/.*, /, "", surface); sub(/\)$/, "", surface); of[xdg] = surface
        }
        / -> xdg_surface@[0-9]+\.get_toplevel\(/ {
            xdg = $0; sub(/.* -> /, "", xdg); sub(/\..*/, "", xdg)
            if (xdg in of) { print of[xdg]; exit }
        }
    ' "$1"
}

# The scale that the client last gave a surface's buffers; 1 until it gives one.
buffer_scale() { # protocol log, surface
    awk -v request=" -> $2.set_buffer_scale(" '
        index($0, request) { scale = substr($0, index($0, request) + length(request)); sub(/\).*/, "", scale) }
        END { print (scale == "" ? 1 : scale) }
    ' "$1"
}

# Whether the client's latest pointer event put the pointer at x y of its surface: the last enter or
# motion, with no leave after it. Weston's X11 backend passes on whole pixels, which the log prints
# as 43.00000000 and awk compares as numbers.
pointer_at() { # protocol log, x, y
    awk -v x="$2" -v y="$3" '
        /^\[ *[0-9]+\.[0-9]+\] +wl_pointer@[0-9]+\.(enter|motion)\(/ { at = $0 }
        /^\[ *[0-9]+\.[0-9]+\] +wl_pointer@[0-9]+\.leave\(/ { at = "" }
        END { n = split(at, f, /[(), ]+/); exit !(at != "" && f[n - 2] == x && f[n - 1] == y) }
    ' "$1"
}

# The client's log from its Nth release of the left button (BTN_LEFT is 272, state 0 is released) up
# to and with the next commit of the given surface: what it sent in answer to that release. Fails
# while that commit has not come.
after_release() { # protocol log, N, surface
    awk -v n="$2" -v commit=" -> $3.commit()" '
        /^\[ *[0-9]+\.[0-9]+\] +wl_pointer@[0-9]+\.button\([0-9]+, [0-9]+, 272, 0\)$/ && ++released == n { on = 1 }
        on { print }
        on && substr($0, length($0) - length(commit) + 1) == commit { committed = 1; exit }
        END { exit !committed }
    ' "$1"
}

# The rectangles of a surface's damage requests in a stretch of log, "REQUEST X Y WIDTH HEIGHT" a line:
# damage_buffer's in buffer pixels, damage's in surface coordinates.
damage_requests() { # log, surface
    sed -nE "s/^\[ *[0-9]+\.[0-9]+\] +-> $2\.(damage_buffer|damage)\((-?[0-9]+), (-?[0-9]+), (-?[0-9]+), (-?[0-9]+)\)\$/\1 \2 \3 \4 \5/p" "$1"
}

# Starts the program as a client of socket $1, with extra environment in the remaining arguments;
# sets program_pid. DISPLAY and WAYLAND_SOCKET go, so that X11 or an inherited connection is out of
# reach, and so do the settings that would hide or reshape Qt's warnings.
start_program() {
    local socket=$1
    shift
    env -u DISPLAY -u WAYLAND_SOCKET -u QT_LOGGING_RULES -u QT_MESSAGE_PATTERN \
        XDG_RUNTIME_DIR="$run_dir" WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland \
        XDG_CONFIG_HOME="$run_dir/config" QT_FORCE_STDERR_LOGGING=1 "$@" \
        "$program" >"$run_dir/$socket.out" 2>"$run_dir/$socket.err" &
    program_pid=$!
    started+=("$program_pid")
}

# The platform plugin that the running process has loaded, read from its own memory map.
check_platform_plugin() { # pid
    local maps
    maps=$(cat "/proc/$1/maps")
    grep -qE '/platforms/libqwayland-(generic|egl)\.so' <<<"$maps" \
        || fail "the program has not loaded Qt's Wayland platform plugin"
    if grep -qE '/platforms/libq(xcb|offscreen|minimal|vnc|eglfs|linuxfb)\.so' <<<"$maps"; then
        fail "the program loaded another platform plugin: $(grep -oE '/platforms/libq[a-z-]+\.so' <<<"$maps" | sort -u | tr '\n' ' ')"
    fi
}

mkdir -p "$run_dir/config"

# --- 1. Headless: a native client, its window, a screenshot ------------------------------------

say "weston $(weston --version 2>&1 | awk '{print $2}'), Qt plugin $wayland_plugin"
socket=pellandor-headless-$$
# The pixman renderer, because the headless default renders nothing and a screenshot would be empty.
start_weston "$socket" "$headless_backend" --use-pixman --width="$WIDTH" --height="$HEIGHT"
headless_weston=$weston_pid

start_program "$socket" WAYLAND_DEBUG=client
headless_program=$program_pid
wait_for 30 "the window showing on the headless compositor" \
    toplevel_shown "$socket" "$headless_program" "$artifacts/headless-scene-graph.txt"
check_title "$artifacts/headless-scene-graph.txt" "$headless_program"
say "weston lists the program (pid $headless_program) as an xdg_toplevel titled '$TITLE' at $(toplevel_geometry "$artifacts/headless-scene-graph.txt" "$headless_program")"

# The client's own record of its requests on that socket.
err=$run_dir/$socket.err
grep -qE "^\[ *[0-9]+\.[0-9]+\] +-> xdg_toplevel@[0-9]+\.set_title\(\"$TITLE\"\)" "$err" \
    || fail "the program's Wayland log has no xdg_toplevel.set_title(\"$TITLE\")"
# The compositor puts the surface on its output once it is composited.
wait_for 10 "the window's surface entering the output" \
    grep -qE '^\[ *[0-9]+\.[0-9]+\] +wl_surface@[0-9]+\.enter\(wl_output@[0-9]+\)' "$err"
check_platform_plugin "$headless_program"

wait_for 10 "weston drawing the window's last commit on its output (a frame callback still unanswered)" \
    frames_drawn "$err"
wait_for 10 "weston's output coming to full strength (a view still partly transparent in its scene graph)" \
    screen_settled "$socket" "$headless_program" "$artifacts/headless-scene-graph.txt"
read -r cx1 cy1 cx2 cy2 < <(toplevel_client_area "$artifacts/headless-scene-graph.txt" "$headless_program"; echo)
[[ -n $cy2 ]] || fail "weston reports no opaque region for the window, so where its client area lies is unknown"
mkdir -p "$run_dir/shot"
(cd "$run_dir/shot" && XDG_RUNTIME_DIR=$run_dir WAYLAND_DISPLAY=$socket timeout 20 weston-screenshooter) \
    || fail "weston-screenshooter failed"
shots=("$run_dir"/shot/*.png)
[[ -f ${shots[0]} ]] || fail "weston-screenshooter wrote no image"
mv "${shots[0]}" "$artifacts/headless-screenshot.png"
# PNG signature, then the IHDR chunk's width and height as 32-bit big-endian numbers.
read -r -a header < <(od -An -tx1 -N24 "$artifacts/headless-screenshot.png" | tr -s ' \n' ' '; echo)
[[ ${header[*]:0:8} == "89 50 4e 47 0d 0a 1a 0a" ]] || fail "the screenshot is not a PNG"
shot_width=$((16#${header[16]}${header[17]}${header[18]}${header[19]}))
shot_height=$((16#${header[20]}${header[21]}${header[22]}${header[23]}))
((shot_width == WIDTH && shot_height == HEIGHT)) \
    || fail "the screenshot is ${shot_width}x${shot_height}, not the output's ${WIDTH}x${HEIGHT}"
found=$(python3 "$here/window-on-screen.py" "$artifacts/headless-screenshot.png" "$cx1" "$cy1" "$cx2" "$cy2" 2>&1) \
    || fail "the screenshot $artifacts/headless-screenshot.png does not show the window in its client area $cx1,$cy1 to $cx2,$cy2: $found"
[[ $found == *" bar of $BAR_HEIGHT px" ]] \
    || fail "the screenshot $artifacts/headless-screenshot.png shows the drawing area under a bar other than ${BAR_HEIGHT} px: $found"
say "screenshot of the headless output: $artifacts/headless-screenshot.png (${shot_width}x${shot_height}); in the client area $cx1,$cy1 to $cx2,$cy2 $found"

alive "$headless_program" || fail "the program ended by itself on the headless compositor"
# Then the compositor goes from under the open window, as when it crashes.
stop_and_forget "$headless_weston"
ended() { ! alive "$1"; }
wait_for 10 "the program ending once its compositor was gone" ended "$headless_program"
headless_status=0
wait "$headless_program" || headless_status=$?
forget "$headless_program"
cp "$err" "$artifacts/headless-program-stderr.log"
((headless_status == 1)) || fail "the program ended with status $headless_status when its compositor went, not 1"
# Everything on stderr but the protocol log itself is the program's or Qt's own: only the program's
# word that the display went is expected.
others=$(grep -vE '^\[ *[0-9]+\.[0-9]+\] ' "$err" || true)
[[ $others == "pellandor: the connection to the display was lost" ]] || fail "the program printed on stderr on the headless compositor:
$others"
say "headless: a native Wayland client, window mapped and captured, nothing on stderr but the protocol log; once weston was gone, one line and status 1"

# --- 2. A compositor with a seat: closed by a click, status 0 ----------------------------------

# -displayfd: Xvfb picks a free display number and writes it once it accepts connections.
# The X screen is larger than weston's window so that the pointer can leave it and come back in.
Xvfb -displayfd 3 -screen 0 "$((WIDTH + 256))x$((HEIGHT + 256))x24" -nolisten tcp \
    3>"$run_dir/xdisplay" >"$run_dir/xvfb.log" 2>&1 &
xvfb_pid=$!
started+=("$xvfb_pid")
x_ready() {
    alive "$xvfb_pid" || fail "Xvfb ended at start: $(cat "$run_dir/xvfb.log")"
    # read fails on a line with no newline yet, so half a number written is not taken for a display.
    local line
    IFS= read -r line <"$run_dir/xdisplay" && [[ $line =~ ^[0-9]+$ ]]
}
wait_for 20 "Xvfb starting" x_ready
x_display=:$(cat "$run_dir/xdisplay")

socket=pellandor-seat-$$
DISPLAY=$x_display start_weston "$socket" "$x11_backend" --use-pixman --width="$WIDTH" --height="$HEIGHT"

start_program "$socket" WAYLAND_DEBUG=client
seat_program=$program_pid
err=$run_dir/$socket.err
wait_for 30 "the window showing on the compositor with a seat" \
    toplevel_shown "$socket" "$seat_program" "$artifacts/seat-scene-graph.txt"
check_platform_plugin "$seat_program"
check_title "$artifacts/seat-scene-graph.txt" "$seat_program"
read -r x1 y1 x2 y2 < <(toplevel_geometry "$artifacts/seat-scene-graph.txt" "$seat_program")
say "weston lists the program (pid $seat_program) as an xdg_toplevel titled '$TITLE' at $x1 $y1 $x2 $y2"

# Qt draws the decoration itself here (weston offers no server-side one): the close button is the
# rightmost one in the 30-pixel title bar, about 12 pixels in from the frame's right edge.
button_x=$((x2 - 12)) button_y=$((y1 + 15))
# Weston's window has no name to search by, but weston logs its id.
weston_window=$(sed -n 's/.*x11 output [0-9]*x[0-9]*, window id \([0-9]*\).*/\1/p' "$run_dir/weston-$socket.log" | head -n 1)
[[ -n $weston_window ]] || fail "weston's log does not name its X11 window"

# Weston's own cursor view of the program, "x y" (its top-left corner), or nothing while weston has
# not put the pointer on the program's window.
program_cursor() {
    scene_graph "$socket" "$artifacts/seat-pointer-scene-graph.txt" || return 0
    view_geometry "$artifacts/seat-pointer-scene-graph.txt" "role wl_pointer-cursor, PID $seat_program," "cursor" \
        | awk '{ print $1, $2 }'
}
# The hotspot of the cursor lies within its 32 by 32 view.
cursor_near() { # x y
    local cx cy
    read -r cx cy < <(program_cursor; echo) || true
    [[ -n $cx ]] && ((cx <= $1 && $1 - cx < 32 && cy <= $2 && $2 - cy < 32))
}
xdo() { DISPLAY=$x_display xdotool "$@"; }

# --- Two drags in the drawing area: each new shape damages its own box and nothing else ----------

# The first drag comes once the window's first whole paint is on the output, as a person's would.
wait_for 10 "weston drawing the window's first commit (a frame callback still unanswered)" frames_drawn "$err"
surface=$(toplevel_surface "$err")
[[ -n $surface ]] || fail "the program's Wayland log names no wl_surface for its xdg_toplevel"
# Qt draws its decoration into the window's own buffer, so the client area sits in that buffer by the
# decoration's margins: the offset of the opaque region, which Qt makes the client area, from the view.
scene_graph "$socket" "$artifacts/seat-scene-graph.txt"
read -r view_x view_y _ _ < <(toplevel_geometry "$artifacts/seat-scene-graph.txt" "$seat_program"; echo)
read -r client_x client_y _ _ < <(toplevel_client_area "$artifacts/seat-scene-graph.txt" "$seat_program"; echo)
[[ -n $client_y ]] || fail "weston reports no opaque region for the window, so where its client area lies is unknown"
# The drawing area's corner in surface coordinates, which the damage requests count from.
area_x=$((client_x - view_x)) area_y=$((client_y - view_y + BAR_HEIGHT))
read -r output_x output_y < <(awk '/^Output 0 /{ o = 1; next } o && /position:/ { gsub(/[(),]/, " "); print $2, $3; exit }' \
    "$artifacts/seat-scene-graph.txt"; echo)
[[ -n $output_y ]] || fail "weston's scene graph gives no position for its output"
# Weston's output is its X11 window pixel for pixel, so a point of the compositor is that far from
# the output's corner on the X screen, counted from where the window lies.
read -r window_x window_y < <(xdo getwindowgeometry --shell "$weston_window" \
    | awk -F= '$1 == "X" { x = $2 } $1 == "Y" { y = $2 } END { print x, y }')
[[ -n $window_y ]] || fail "xdotool gives no position for weston's X11 window $weston_window"
to_screen() { # surface x, y
    echo $((window_x + view_x + $1 - output_x)) $((window_y + view_y + $2 - output_y))
}
say "the drawing area lies at $area_x,$area_y in the window's surface, at $(to_screen "$area_x" "$area_y" | tr ' ' ,) on the X screen (weston's window at $window_x,$window_y)"

# From one point of the drawing area to another, in drawing-area pixels, as a hand would drag. It comes
# in from outside weston's window (for the same reason as the close button below), goes a little way to
# the first point, presses, moves across and releases. Each step waits for the client's own log to show
# the pointer there, so that the press and the release are known to have come where they should.
drag() { # x1 y1 x2 y2
    local from_x=$((area_x + $1)) from_y=$((area_y + $2)) to_x=$((area_x + $3)) to_y=$((area_y + $4)) attempt sx sy
    read -r sx sy < <(to_screen $((from_x - 4)) "$from_y")
    for attempt in 1 2 3; do
        xdo mousemove $((WIDTH + 128)) $((HEIGHT + 128)) sleep 0.2 mousemove "$sx" "$sy"
        wait_until 5 pointer_at "$err" $((from_x - 4)) "$from_y" && break
        ((attempt < 3)) || fail "weston never passed the pointer on to the drawing area at $((from_x - 4)),$from_y of the window"
        say "weston did not pass the pointer on to the drawing area (move $attempt), moving it again"
    done
    read -r sx sy < <(to_screen "$from_x" "$from_y")
    xdo mousemove "$sx" "$sy"
    wait_for 5 "the program hearing of the pointer at $from_x,$from_y" pointer_at "$err" "$from_x" "$from_y"
    read -r sx sy < <(to_screen "$to_x" "$to_y")
    xdo mousedown 1 mousemove "$sx" "$sy"
    wait_for 5 "the program hearing of the pointer dragged to $to_x,$to_y" pointer_at "$err" "$to_x" "$to_y"
    xdo mouseup 1
}
answered() { after_release "$err" "$1" "$surface" >/dev/null; }

# A new shape needs its own box shown and nothing more: damage beyond the box means the program
# repainted more than the shape it added, and no damage at all means the shape never reached the
# compositor. The part of the log that this judges is kept; on a failure, the whole log too.
check_release_damage() { # N, the drag's x1 y1 x2 y2 in drawing-area pixels
    local n=$1 excerpt=$artifacts/seat-release-$1-protocol.log
    after_release "$err" "$n" "$surface" >"$excerpt"
    # Columns from the smaller x up to the larger, that one not included; rows likewise.
    local left=$((area_x + ($2 < $4 ? $2 : $4))) right=$((area_x + ($2 < $4 ? $4 : $2)))
    local top=$((area_y + ($3 < $5 ? $3 : $5))) bottom=$((area_y + ($3 < $5 ? $5 : $3)))
    local scale request x y w h s count=0
    scale=$(buffer_scale "$err" "$surface")
    while read -r request x y w h; do
        count=$((count + 1))
        # No margin: the program asks Qt to repaint that box alone, Qt damages what it repainted, and
        # at a whole buffer scale no edge is rounded outwards.
        s=1
        [[ $request == damage_buffer ]] && s=$scale
        if ((x < left * s || y < top * s || x + w > right * s || y + h > bottom * s)); then
            cp "$err" "$artifacts/seat-program-stderr.log"
            fail "release $n (drag $2,$3 to $4,$5 in the drawing area): $surface.$request($x, $y, $w, $h) is not within the new shape's box $((left * s)),$((top * s)) $(((right - left) * s))x$(((bottom - top) * s)) (see $excerpt)"
        fi
    done < <(damage_requests "$excerpt" "$surface")
    if ((count == 0)); then
        cp "$err" "$artifacts/seat-program-stderr.log"
        fail "release $n (drag $2,$3 to $4,$5 in the drawing area): no damage on $surface before its commit, so the new shape's box $left,$top $((right - left))x$((bottom - top)) never reached the compositor (see $excerpt)"
    fi
    say "release $n (drag $2,$3 to $4,$5): $count damage request(s) on $surface, all within the new shape's box $left,$top $((right - left))x$((bottom - top))"
}

drag 40 30 140 90
wait_for 10 "the program committing its window after release 1" answered 1
check_release_damage 1 40 30 140 90
# The second comes once the first one's repaint is on the output, so that the two never merge.
wait_for 10 "weston drawing the program's answer to release 1 (a frame callback still unanswered)" frames_drawn "$err"
drag 300 120 380 200
wait_for 10 "the program committing its window after release 2" answered 2
check_release_damage 2 300 120 380 200

# Weston's X11 backend moves its pointer only once X has told it that the pointer entered its window.
# That news is sometimes lost when the window appears under the pointer: weston then ignores every
# motion, and a click lands at the top-left corner. So the pointer goes out of weston's window and back
# in onto the button, as a hand would, until weston shows the program's own cursor there. The pause
# outside is a hand's pace, not a wait for something. Weston shows nothing of the pointer leaving (its
# cursor view stays where it was), so there is no state of its to wait for instead.
approach_x=$((button_x - 4))
on_button=
for attempt in 1 2 3; do
    xdo mousemove $((WIDTH + 128)) $((HEIGHT + 128)) sleep 0.2 mousemove --window "$weston_window" "$approach_x" "$button_y"
    if wait_until 5 cursor_near "$approach_x" "$button_y"; then
        on_button=yes
        break
    fi
    say "weston did not put the pointer on the close button (move $attempt), moving it again"
done
[[ -n $on_button ]] || fail "weston never put the pointer on the window's close button at $approach_x $button_y"
read -r before_x _ < <(program_cursor; echo)
# A click right after the pointer entered, with no motion over the button yet, was seen to do
# nothing now and then. A hand always moves a little on its way, so this pointer does too, and the
# click waits until weston has passed that motion on.
xdo mousemove --window "$weston_window" "$button_x" "$button_y"
moved() { local x; read -r x _ < <(program_cursor; echo) || true; [[ $x == "$((before_x + 4))" ]]; }
wait_for 5 "weston passing on the motion over the close button" moved
say "weston shows the program's cursor over the close button at $button_x $button_y: clicking it"
xdo click 1

program_ended() { ! alive "$seat_program"; }
if ! wait_until 20 program_ended; then
    # Where it is stuck is the first thing anyone will ask, and the process is gone after this run.
    where=
    if command -v gdb >/dev/null; then
        gdb -p "$seat_program" -batch -ex 'thread apply all bt' >"$artifacts/seat-program-hang-backtrace.txt" 2>&1 || true
        where=$(awk '/^Thread 1 /{ main = 1; next } /^Thread /{ main = 0 } main && /^#/' \
            "$artifacts/seat-program-hang-backtrace.txt" | grep -oE ' in [^ (]+' | head -n 12 | sed 's/^ in //' | tr '\n' ' ')
    fi
    fail "the program did not end within 20s of the click on its close button${where:+; its main thread is in: $where(every thread in $artifacts/seat-program-hang-backtrace.txt)}"
fi
status=0
wait "$seat_program" || status=$?
forget "$seat_program"
cp "$err" "$artifacts/seat-program-stderr.log"
((status == 0)) || fail "the program ended with status $status after its window was closed"
others=$(grep -vE '^\[ *[0-9]+\.[0-9]+\] ' "$err" || true)
[[ -z $others ]] || fail "the program printed on stderr:
$others"
say "closed through its window's close button: status 0, nothing on stderr but the protocol log"
say "PASS"
