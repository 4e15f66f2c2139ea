# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the end-to-end tests. The same steps start the program on a virtual display, find
# its windows, answer the result message and end it by its exit button in every test; a test
# keeps only its own files, keys and checks.
#
# Outside the display: e2e_require, e2e_make_work, e2e_run_on_display (which runs e2e_session on
# the display to start the window manager). Inside it (in the script that e2e_run_on_display runs,
# after sourcing this file again through $E2E_LIB): wait_until, wait_window, wait_closed,
# focus_window, start_program, open_dialog, pick_files, close_window, answer_message,
# visit_windows, exit_program.
#
# Each wait here waits for what it names (the window manager, a window shown, active or closed,
# the program's end) and goes on as soon as it holds, instead of sleeping for a time that is
# enough on a quiet machine only. Load slows the program and the window manager alike, so each
# wait may take up to E2E_WAIT_SECONDS before the test fails, which costs a quiet machine nothing.

E2E_LIB="$(realpath "${BASH_SOURCE[0]}")"
export E2E_LIB
E2E_WAIT_SECONDS="${E2E_WAIT_SECONDS:-60}"

# Runs the command "$2" ... every tenth of a second until it succeeds; fails, naming what it
# waited for ($1), once E2E_WAIT_SECONDS have passed.
wait_until() {
    local what="$1" deadline=$((SECONDS + E2E_WAIT_SECONDS))
    shift
    until "$@"; do
        if [ "$SECONDS" -ge "$deadline" ]; then
            echo "waited ${E2E_WAIT_SECONDS} s in vain for $what" >&2
            return 1
        fi
        sleep 0.1
    done
}

# Skips the test (exit 77, which CTest counts as skipped) unless every named tool is installed.
e2e_require() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "SKIP: $tool is not installed"
            exit 77
        fi
    done
}

# Makes the working directory $work, removed on exit, with a private runtime directory for Qt and
# a configuration folder of its own.
e2e_make_work() {
    work="$(mktemp -d)"
    trap 'rm -rf "$work"' EXIT
    mkdir -m 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime"
    # The file-open dialog keeps its folder and size in the user's settings: none from an earlier
    # run, and none left behind; out of sight of the folders a test lists.
    export XDG_CONFIG_HOME="$work/runtime/config"
}

# Runs the script $work/drive.sh on a virtual display with the program and $work as its
# arguments, then shows what the program printed; fails the test when the script failed. With
# E2E_WM=openbox the session runs under that window manager, which frames every window as a
# desktop does; without it, on the bare X server.
e2e_run_on_display() {
    local status=0
    if [ -n "${E2E_WM:-}" ]; then e2e_require "$E2E_WM" xprop; fi
    # xvfb-run -a takes the first display number that looks free, so two sessions started at once
    # (another test run on the same machine) can pick the same one; starting the search at a number
    # of this session's own makes that unlikely.
    # -noreset: an X server resets itself each time its last client leaves, and the checks that
    # poll the bare server (no window manager holds a connection) leave it that way between two
    # looks; the program then starts against a server in the middle of its reset.
    # The command is the inner shell's, which expands it there.
    # shellcheck disable=SC2016
    xvfb-run -a -n "$((100 + $$ % 4000))" -s "-screen 0 1024x768x24 -noreset" \
        -e "$work/runtime/xvfb.log" \
        bash -c 'source "$E2E_LIB"; e2e_session "$@"' e2e_session "$program" "$work" || status=$?
    if [ -s "$work/program.log" ]; then
        sed 's/^/program: /' "$work/program.log"
    fi
    if [ "$status" -ne 0 ]; then
        if [ -s "$work/runtime/xvfb.log" ]; then sed 's/^/xvfb: /' "$work/runtime/xvfb.log"; fi
        echo "FAIL: the session on the virtual display ended with $status${E2E_WM:+ (under $E2E_WM)}"
        exit 1
    fi
}

# Inside the display: starts the window manager that $E2E_WM names, if any, and waits until it
# manages the screen, then runs $work/drive.sh; the window manager is ended with the session.
e2e_session() {
    local program="$1" work="$2" wm_pid="" status=0
    # Told apart from a program that cannot start: a display that never answers.
    wait_until "the virtual display $DISPLAY to answer" display_answers || return 1
    if [ -n "${E2E_WM:-}" ]; then
        case "$E2E_WM" in
            openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & wm_pid=$! ;;
            *) echo "unknown window manager '$E2E_WM'" >&2; return 1 ;;
        esac
        if ! wait_until "$E2E_WM to take over the screen" wm_ready; then
            cat "$work/wm.log" >&2
            return 1
        fi
    fi
    bash "$work/drive.sh" "$program" "$work" || status=$?
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    return "$status"
}

# True when the X server of $DISPLAY takes a connection and answers.
display_answers() {
    xdotool getdisplaygeometry >/dev/null 2>&1
}

# True once the window manager manages the screen. It names itself on the root window
# (_NET_SUPPORTING_WM_CHECK) as it starts, before it has taken over the windows already there and
# begun to handle new ones: a window mapped in between can stay unmapped and unmanaged for good.
# The work area is published at the end of that start-up.
wm_ready() {
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        xprop -root _NET_WORKAREA 2>/dev/null | grep -q ' = '
}

# True when $2 windows named $1 at least are shown.
windows_shown() {
    [ "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -c .)" -ge "$2" ]
}

# Waits until a window named $1 is shown ($2 of them at least) and prints the newest one's id.
wait_window() {
    local name="$1" count="${2:-1}"
    wait_until "a window named '$name' (${count} at least)" windows_shown "$name" "$count" ||
        return 1
    xdotool search --onlyvisible --name "$name" 2>/dev/null | tail -n 1
}

# True when window $1 is no longer shown (closed, hidden or gone).
window_gone() {
    ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# Waits until window $1 is no longer shown.
wait_closed() {
    wait_until "window $1 to close" window_gone "$1"
}

# True when the window manager counts window $1 as the active one.
window_active() {
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$((${1}))" ]
}

# Gives window $1 the keyboard. Under a window manager, waits as well until the manager counts it
# as the active window: a manager that lags behind would otherwise hand the focus back, when it
# comes to an earlier window's closing, to the window it had then, and the next keys would go
# there.
focus_window() {
    xdotool windowfocus --sync "$1"
    if [ -n "${E2E_WM:-}" ]; then
        wait_until "window $1 to become the active window" window_active "$1"
    fi
}

# Starts the program in $work (its current directory, where the first dialogs open), its output
# going to $work/program.log, and waits for the main window: its id goes to $main, the process's
# to $pid, which is killed if the script ends early.
start_program() {
    # Qt's own dialogs: no desktop's native one, whatever the environment says.
    unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
    export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic
    cd "$work" || return 1
    "$program" >"$work/program.log" 2>&1 &
    pid=$!
    trap 'kill "$pid" 2>/dev/null || true' EXIT
    main="$(wait_window 'Devezar for Windows')"
}

# Presses a run button by its frame's access key $1 and Space, waits for the file-open dialog
# titled $2 and types $3 into its name field, then Enter, and waits until the dialog has closed.
pick_files() {
    local key="$1" title="$2" names="$3"
    open_dialog "$key" "$title"
    xdotool type --delay 20 "$names"
    xdotool key Return
    wait_closed "$dialog"
}

# Presses a run button by its frame's access key $1 and Space, waits for the file-open dialog
# titled $2 and gives it the keyboard; its id goes to $dialog.
open_dialog() {
    focus_window "$main"
    xdotool key --delay 50 "alt+$1" space
    dialog="$(wait_window "$2")"
    focus_window "$dialog"
}

# Gives window $1 the keyboard, presses the key $2 (Escape unless given) and waits until the
# window has closed.
close_window() {
    focus_window "$1"
    xdotool key "${2:-Escape}"
    wait_closed "$1"
}

# The result message has the application's title, like the main window: the second window of
# that name. Enter answers it.
answer_message() {
    local message
    message="$(wait_window 'Devezar for Windows' 2)"
    close_window "$message" Return
}

# Meets the four windows in turn as a user does and runs "$1 NAME ID" while each is shown: main
# (the main window), about (the About box), question (the overwrite question of a newline
# conversion, over its progress window) and outdir (the output-directory dialog of a header-file
# batch of a.log). The file converted is the one that "$2" chooses, with Enter, in the file-open
# dialog (its id in $dialog); it has a backup already, so the question is asked, and Esc answers
# it No. Esc closes every other window too; the program is left on its main window.
visit_windows() {
    local visit="$1" choose="$2" about question outdir
    "$visit" main "$main"

    focus_window "$main"
    xdotool key --delay 50 alt+a
    about="$(wait_window 'バージョン情報')"
    "$visit" about "$about"
    close_window "$about"

    open_dialog e '改行ｺｰﾄﾞの変更'
    "$choose"
    wait_closed "$dialog"
    question="$(wait_window 'Devezar for Windows' 2)"
    "$visit" question "$question"
    close_window "$question"
    answer_message

    pick_files h 'ﾍｯﾀﾞﾌｧｲﾙ作成' 'a.log'
    outdir="$(wait_window '出力先ﾃﾞｨﾚｸﾄﾘ')"
    "$visit" outdir "$outdir"
    close_window "$outdir"
    answer_message
}

# True once the program has ended.
program_ended() {
    ! kill -0 "$pid" 2>/dev/null
}

# Presses the exit button's access key and waits for the program to end by itself.
exit_program() {
    focus_window "$main"
    xdotool key --delay 50 alt+n
    if ! wait_until "the exit button to end the program" program_ended; then
        exit 1
    fi
    wait "$pid"
}
