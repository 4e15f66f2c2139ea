#!/usr/bin/env bash
# Starts the program on a virtual display, presses the newline-conversion run button, types two
# file names into the file-open dialog, answers the result message and checks both files on disk.
# Usage: newline_conversion.sh PATH_TO_DEVEZAR
set -euo pipefail
program="$(realpath "$1")"

for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
printf 'first\rsecond\r' >"$work/one.txt"
printf 'third\rfourth' >"$work/two.txt"

# Runs inside the virtual display.
cat >"$work/drive.sh" <<'INNER'
set -euo pipefail
program="$1"; work="$2"
log="$work/program.log"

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

# Qt's own dialog: no desktop's native one, whatever the environment says.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=generic
cd "$work"   # the first file-open dialog opens in the program's working directory
"$program" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

main="$(wait_window 'Devezar for Windows')"
xdotool windowfocus --sync "$main"
# The focus starts on the first run button; the second frame's access key moves it to its own.
xdotool key --delay 50 alt+e space

dialog="$(wait_window '改行ｺｰﾄﾞの変更')"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 20 '"one.txt" "two.txt"'
xdotool key Return

# The result message has the application's title, like the main window.
message="$(wait_window 'Devezar for Windows' 2)"
xdotool windowfocus --sync "$message"
sleep 0.2
xdotool key Return
sleep 0.3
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
INNER

status=0
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/drive.sh" "$program" "$work" || status=$?
if [ -s "$work/program.log" ]; then
    sed 's/^/program: /' "$work/program.log"
fi
if [ "$status" -ne 0 ]; then
    echo "FAIL: the session on the virtual display ended with $status"
    exit 1
fi

# Compares a file byte for byte with a printf format.
check() {
    local file="$1" expected="$2"
    if [ ! -f "$work/$file" ] || ! cmp -s "$work/$file" <(printf "$expected"); then
        echo "FAIL: $file holds: $(od -An -c "$work/$file" 2>/dev/null | tr -s ' \n' ' ')"
        exit 1
    fi
}
check one.txt 'first\r\nsecond\r\n'
check two.txt 'third\r\nfourth\r\n'
check one.bak 'first\rsecond\r'
check two.bak 'third\rfourth'
echo "PASS: both files converted to CR LF, backups kept"
