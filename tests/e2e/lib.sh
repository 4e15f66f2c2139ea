# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the end-to-end tests. The same steps start the program on a virtual display, find
# its windows, answer the result message and end it by its exit button in every test; a test
# keeps only its own files, keys and checks.
#
# Outside the display: e2e_require, e2e_make_work, e2e_run_on_display (which runs e2e_session on
# the display to start the window manager). Inside it (in the script that e2e_run_on_display runs,
# after sourcing this file again through $E2E_LIB): wait_window, start_program, pick_files,
# answer_message, exit_program.

E2E_LIB="$(realpath "${BASH_SOURCE[0]}")"
export E2E_LIB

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
    xvfb-run -a -n "$((100 + $$ % 4000))" -s "-screen 0 1024x768x24" \
        bash -c 'source "$E2E_LIB"; e2e_session "$@"' e2e_session "$program" "$work" || status=$?
    if [ -s "$work/program.log" ]; then
        sed 's/^/program: /' "$work/program.log"
    fi
    if [ "$status" -ne 0 ]; then
        echo "FAIL: the session on the virtual display ended with $status${E2E_WM:+ (under $E2E_WM)}"
        exit 1
    fi
}

# Inside the display: starts the window manager that $E2E_WM names, if any, and waits until it
# manages the screen, then runs $work/drive.sh; the window manager is ended with the session.
e2e_session() {
    local program="$1" work="$2" wm_pid="" status=0
    if [ -n "${E2E_WM:-}" ]; then
        case "$E2E_WM" in
            openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & wm_pid=$! ;;
            *) echo "unknown window manager '$E2E_WM'" >&2; return 1 ;;
        esac
        # A window manager announces itself on the root window once it manages the screen.
        for _ in $(seq 1 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
            sleep 0.1
        done
        if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            echo "$E2E_WM did not start:" >&2
            cat "$work/wm.log" >&2
            return 1
        fi
    fi
    bash "$work/drive.sh" "$program" "$work" || status=$?
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    return "$status"
}

# Waits until a window named $1 exists ($2 of them at least) and prints the newest one's id.
wait_window() {
    local name="$1" count="${2:-1}" ids
    for _ in $(seq 1 200); do
        ids="$(xdotool search --onlyvisible --name "$name" 2>/dev/null || true)"
        if [ "$(printf '%s\n' "$ids" | grep -c .)" -ge "$count" ]; then
            printf '%s\n' "$ids" | tail -n 1
            return 0
        fi
        sleep 0.1
    done
    echo "no window named '$name' appeared" >&2
    return 1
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
# titled $2 and types $3 into its name field, then Enter.
pick_files() {
    local key="$1" title="$2" names="$3" dialog
    xdotool windowfocus --sync "$main"
    xdotool key --delay 50 "alt+$key" space
    dialog="$(wait_window "$title")"
    xdotool windowfocus --sync "$dialog"
    sleep 0.3
    xdotool type --delay 20 "$names"
    xdotool key Return
}

# The result message has the application's title, like the main window: the second window of
# that name. Enter answers it.
answer_message() {
    local message
    message="$(wait_window 'Devezar for Windows' 2)"
    xdotool windowfocus --sync "$message"
    sleep 0.2
    xdotool key Return
    sleep 0.3
}

# Presses the exit button's access key and waits for the program to end by itself.
exit_program() {
    xdotool windowfocus --sync "$main"
    xdotool key --delay 50 alt+n
    for _ in $(seq 1 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "the exit button did not end the program" >&2
        exit 1
    fi
    wait "$pid"
}
