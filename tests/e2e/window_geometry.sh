#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Opens each of the four windows (the main window, the progress window during a batch, the
# output-directory dialog and the About box) on the bare X server and under openbox, at Qt's
# normal scale and at QT_SCALE_FACTOR=2, and checks that a window manager's frame never takes room
# from the controls: each window's inner size under openbox is the size it has without a window
# manager, its lowest control ends inside it, the frame is centred on the screen, and no window
# can be maximised or resized (its least and greatest sizes are one, and openbox allows neither).
# Usage: window_geometry.sh PATH_TO_DEVEZAR
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/lib.sh"
e2e_require xvfb-run xdotool xwininfo xprop openbox
e2e_make_work
# The batch asks whether to overwrite one.bak, which holds the progress window up to be measured.
printf 'first\rsecond\r' >"$work/one.txt"
printf 'old backup' >"$work/one.bak"
printf 'no header here\r\n' >"$work/a.log"

cat >"$work/drive.sh" <<'INNER'
set -euo pipefail
program="$1"; work="$2"
source "$E2E_LIB"
# Every widget gets an X window of its own, so that the controls' geometry can be read from the
# server.
export QT_USE_NATIVE_WINDOWS=1
out="$work/geometry.txt"
: >"$out"

# Prints "W H" of a window's inner area, "X Y" of its top left corner on the screen.
inner_size() { xwininfo -id "$1" | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w, h}'; }
inner_corner() {
    xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
                             END {print x, y}'
}
# Prints the frame's extents "LEFT RIGHT TOP BOTTOM" (zeros where no window manager frames it).
frame_extents() {
    local extents
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)"
    echo "${extents:-0 0 0 0}"
}
# Prints the lowest bottom edge, in the window's own pixels, of its mapped controls; a control of
# $2 x $2 pixels is left out (the About box's icon, which bounces around inside the window).
lowest_control() {
    local skip="${2:-0}" child geometry lowest=0 w h y
    for child in $(xwininfo -id "$1" -children | awk '/^ +0x[0-9a-f]+/ {print $1}'); do
        xwininfo -id "$child" | grep -q 'Map State: IsViewable' || continue
        geometry="$(xwininfo -id "$child" | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2}
                     /Relative upper-left Y:/ {y = $4} END {print w, h, y}')"
        read -r w h y <<<"$geometry"
        if [ "$w" = "$skip" ] && [ "$h" = "$skip" ]; then continue; fi
        if [ $((y + h)) -gt "$lowest" ]; then lowest=$((y + h)); fi
    done
    echo "$lowest"
}
# A window of fixed size says so (its least and greatest sizes are one), so that no window manager
# offers to maximise or resize it; under a window manager, what it allows is read back as well.
check_fixed() {
    local name="$1" id="$2" least greatest allowed
    least="$(xprop -id "$id" WM_NORMAL_HINTS | sed -n 's/.*minimum size: //p')"
    greatest="$(xprop -id "$id" WM_NORMAL_HINTS | sed -n 's/.*maximum size: //p')"
    if [ -z "$least" ] || [ "$least" != "$greatest" ]; then
        echo "$name: least size '$least', greatest size '$greatest'" >>"$work/unfixed.txt"
    fi
    if [ -n "${E2E_WM:-}" ]; then
        allowed="$(xprop -id "$id" _NET_WM_ALLOWED_ACTIONS)"
        if grep -Eq 'MAXIMIZE|ACTION_RESIZE' <<<"$allowed"; then
            echo "$name under $E2E_WM: $allowed" >>"$work/unfixed.txt"
        fi
    fi
}
# True once window $1 has come to rest: framed, under a window manager, and in the same place and
# size at three looks in a row. The manager frames a window after mapping it, and the program
# places it again inside the frame then.
looks=0 last_look=""
at_rest() {
    local look
    if [ -n "${E2E_WM:-}" ] && ! xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; then
        return 1
    fi
    look="$(inner_size "$1") $(inner_corner "$1") $(frame_extents "$1")"
    if [ "$look" = "$last_look" ]; then looks=$((looks + 1)); else looks=1 last_look="$look"; fi
    [ "$looks" -ge 3 ]
}
# Appends one line per window: its name, inner size, lowest control, corner and frame extents.
measure() {
    local name="$1" id="$2" skip="${3:-0}"
    looks=0 last_look=""
    wait_until "$name to come to rest" at_rest "$id"
    check_fixed "$name" "$id"
    echo "$name $(inner_size "$id") $(lowest_control "$id" "$skip") $(inner_corner "$id")" \
        "$(frame_extents "$id")" >>"$out"
    # E2E_SHOTS names a directory for screenshots of the windows, to look at them by eye.
    if [ -n "${E2E_SHOTS:-}" ]; then
        import -window root "$E2E_SHOTS/$name-${E2E_WM:-none}-${QT_SCALE_FACTOR:-1}.png"
    fi
}

# Measures each window under its form's name.
visit() {
    case "$1" in
        main) measure frmWP "$2" ;;
        about) measure frmAbout "$2" "$((32 * ${QT_SCALE_FACTOR:-1}))" ;;
        question)
            # The question is centred over the progress window; it steps aside so that a screenshot
            # shows both.
            xdotool windowmove "$2" 0 0
            progress="$(wait_window '改行ｺｰﾄﾞの変更')"
            measure frmWPM "$progress"
            ;;
        outdir) measure frmDir "$2" ;;
    esac
}
typed_name() {
    xdotool type --delay 20 'one.txt'
    xdotool key Return
}

start_program
visit_windows visit typed_name
exit_program
INNER

# Runs the windows once; $1 names the window manager (or "none"), $2 the scale factor.
run_session() {
    local wm="$1" scale="$2"
    if [ "$wm" = none ]; then unset E2E_WM; else export E2E_WM="$wm"; fi
    QT_SCALE_FACTOR="$scale" e2e_run_on_display
    mv "$work/geometry.txt" "$work/geometry-$wm-$scale.txt"
    sed "s/^/$wm at scale $scale: /" "$work/geometry-$wm-$scale.txt"
}

failed=0
for scale in 1 2; do
    run_session none "$scale"
    run_session openbox "$scale"
    # Each line: name, inner width and height, lowest control, left and top of the inner area,
    # and the frame's left, right, top and bottom extents.
    while read -r name width height lowest left top fl fr ft fb; do
        read -r _ bare_width bare_height _ <<<"$(grep "^$name " "$work/geometry-none-$scale.txt")"
        if [ "$width x $height" != "$bare_width x $bare_height" ]; then
            echo "FAIL: $name at scale $scale is $width x $height inside its frame," \
                "$bare_width x $bare_height without a window manager"
            failed=1
        fi
        if [ "$lowest" -gt "$height" ]; then
            echo "FAIL: $name at scale $scale: its lowest control ends at $lowest, below $height"
            failed=1
        fi
        if [ "$ft" -le 0 ]; then
            echo "FAIL: $name at scale $scale has no title bar under openbox"
            failed=1
        fi
        # The frame is centred on the 1024 x 768 screen, give or take the rounding of halves of
        # Qt's pixels and of the frame.
        off_x=$((2 * (left - fl) + width + fl + fr - 1024))
        off_y=$((2 * (top - ft) + height + ft + fb - 768))
        if [ "${off_x#-}" -gt $((2 * scale)) ] || [ "${off_y#-}" -gt $((2 * scale)) ]; then
            echo "FAIL: $name at scale $scale: its frame is off the centre by $off_x / 2, $off_y / 2"
            failed=1
        fi
    done <"$work/geometry-openbox-$scale.txt"
    if [ "$(wc -l <"$work/geometry-openbox-$scale.txt")" -ne 4 ]; then
        echo "FAIL: not all four windows were measured at scale $scale"
        failed=1
    fi
done
if [ -s "$work/unfixed.txt" ]; then
    echo "FAIL: a window of fixed size can be maximised or resized:"
    cat "$work/unfixed.txt"
    failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "PASS: every window keeps its inner size and holds its controls under openbox"
