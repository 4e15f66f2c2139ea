#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program on a virtual display, presses the header-file run button, types a log's name
# into the file-open dialog, picks a subdirectory of the working directory in the output-directory
# dialog with the keyboard, answers the result message and checks the header file on disk.
# Usage: header_files.sh PATH_TO_DEVEZAR
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/lib.sh"
e2e_require xvfb-run xdotool iconv
e2e_make_work
# The program's working directory holds logs/, out/ and runtime/, so the output-directory dialog
# shows the way down to it and then those three. The log lies in logs/; the dialog must open on
# the working directory all the same, since the program has not been anywhere else yet.
mkdir "$work/logs" "$work/out"
printf 'ログイン\r\n補足説明：\r\n  GAME.LZH  912 bytes\r\nゲームです。\r\nmore>\r\n－ダウンロード開始－\r\n' |
    iconv -f UTF-8 -t CP932 >"$work/logs/a.log"

cat >"$work/drive.sh" <<'INNER'
set -euo pipefail
program="$1"; work="$2"
source "$E2E_LIB"
start_program
pick_files h 'ﾍｯﾀﾞﾌｧｲﾙ作成' "$work/logs/a.log"

# The focus starts in the directory list, on the open directory: two steps down is "out",
# Enter opens it and a second Enter chooses it.
outdir="$(wait_window '出力先ﾃﾞｨﾚｸﾄﾘ')"
focus_window "$outdir"
# E2E_SHOTS names a directory for screenshots of the two dialogs, to look at them by eye.
if [ -n "${E2E_SHOTS:-}" ]; then sleep 0.3; import -window root "$E2E_SHOTS/frmDir.png"; fi
# The dialog opens "out" on the first Enter before it reads the next key.
xdotool key --delay 100 Down Down Return Return
wait_closed "$outdir"

answer_message

# The About box on the way out: it opens, and Esc closes it.
focus_window "$main"
xdotool key --delay 50 alt+a
about="$(wait_window 'バージョン情報')"
if [ -n "${E2E_SHOTS:-}" ]; then sleep 0.5; import -window root "$E2E_SHOTS/frmAbout.png"; fi
close_window "$about"

exit_program
INNER

e2e_run_on_display

expected="$(printf '  GAME.LZH  912 bytes\r\nゲームです。\r\n' | iconv -f UTF-8 -t CP932 | od -An -tx1)"
if [ ! -f "$work/out/GAME.doc" ] || [ "$(od -An -tx1 "$work/out/GAME.doc")" != "$expected" ]; then
    echo "FAIL: out/ holds: $(ls -A "$work/out")"
    [ -f "$work/out/GAME.doc" ] && od -An -c "$work/out/GAME.doc"
    exit 1
fi
if [ -n "$(find "$work/logs" -mindepth 1 ! -name a.log)" ] || [ "$(ls -A "$work/out")" != "GAME.doc" ]; then
    echo "FAIL: left behind: logs/ $(ls -A "$work/logs"), out/ $(ls -A "$work/out")"
    exit 1
fi
echo "PASS: the header file was written to the directory chosen in the dialog"
