#!/usr/bin/env bash
# Starts the program on a virtual display, presses the header-file run button, types a log's name
# into the file-open dialog, picks a subdirectory of the working directory in the output-directory
# dialog with the keyboard, answers the result message and checks the header file on disk.
# Usage: header_files.sh PATH_TO_DEVEZAR
set -euo pipefail
program="$(realpath "$1")"

for tool in xvfb-run xdotool iconv; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
# The program's working directory holds logs/, out/ and runtime/, so the output-directory dialog
# shows the way down to it and then those three. The log lies in logs/; the dialog must open on
# the working directory all the same, since the program has not been anywhere else yet.
mkdir "$work/logs" "$work/out"
printf 'ログイン\r\n補足説明：\r\n  GAME.LZH  912 bytes\r\nゲームです。\r\nmore>\r\n－ダウンロード開始－\r\n' |
    iconv -f UTF-8 -t CP932 >"$work/logs/a.log"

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
cd "$work"   # the process's current directory, where the output-directory dialog opens
"$program" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

main="$(wait_window 'Devezar for Windows')"
xdotool windowfocus --sync "$main"
xdotool key --delay 50 alt+h space

dialog="$(wait_window 'ﾍｯﾀﾞﾌｧｲﾙ作成')"
xdotool windowfocus --sync "$dialog"
sleep 0.3
xdotool type --delay 20 "$work/logs/a.log"
xdotool key Return

# The focus starts in the directory list, on the open directory: two steps down is "out",
# Enter opens it and a second Enter chooses it.
outdir="$(wait_window '出力先ﾃﾞｨﾚｸﾄﾘ')"
xdotool windowfocus --sync "$outdir"
sleep 0.3
# E2E_SHOTS names a directory for screenshots of the two dialogs, to look at them by eye.
if [ -n "${E2E_SHOTS:-}" ]; then import -window root "$E2E_SHOTS/frmDir.png"; fi
xdotool key --delay 100 Down Down Return
sleep 0.2
xdotool key Return

message="$(wait_window 'Devezar for Windows' 2)"
xdotool windowfocus --sync "$message"
sleep 0.2
xdotool key Return
sleep 0.3

# The About box on the way out: it opens, and Esc closes it.
xdotool windowfocus --sync "$main"
xdotool key --delay 50 alt+a
about="$(wait_window 'バージョン情報')"
sleep 0.5
if [ -n "${E2E_SHOTS:-}" ]; then import -window root "$E2E_SHOTS/frmAbout.png"; fi
xdotool windowfocus --sync "$about"
xdotool key Escape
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

expected="$(printf '  GAME.LZH  912 bytes\r\nゲームです。\r\n' | iconv -f UTF-8 -t CP932 | od -An -tx1)"
if [ ! -f "$work/out/GAME.doc" ] || [ "$(od -An -tx1 "$work/out/GAME.doc")" != "$expected" ]; then
    echo "FAIL: out/ holds: $(ls -A "$work/out")"
    [ -f "$work/out/GAME.doc" ] && od -An -c "$work/out/GAME.doc"
    exit 1
fi
if [ -n "$(ls -A "$work/logs" | grep -v '^a\.log$')" ] || [ "$(ls -A "$work/out")" != "GAME.doc" ]; then
    echo "FAIL: left behind: logs/ $(ls -A "$work/logs"), out/ $(ls -A "$work/out")"
    exit 1
fi
echo "PASS: the header file was written to the directory chosen in the dialog"
