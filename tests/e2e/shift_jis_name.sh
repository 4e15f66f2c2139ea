#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program on a virtual display, presses the newline-conversion run button, picks a file
# whose name is Shift_JIS bytes (as archives of the period unpack them) from the file-open
# dialog's list with the keyboard, answers the result message and checks the file and its backup
# on disk under their own bytes.
# Usage: shift_jis_name.sh PATH_TO_DEVEZAR
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/lib.sh"
e2e_require xvfb-run xdotool
e2e_make_work
# ソフト.txt in Shift_JIS: the second byte of ソ is a backslash, and the name is no UTF-8.
name=$'\x83\x5c\x83\x74\x83\x67'
printf 'first\rsecond\r' >"$work/$name.txt"

cat >"$work/drive.sh" <<'INNER'
set -euo pipefail
program="$1"; work="$2"
source "$E2E_LIB"
start_program
open_dialog e '改行ｺｰﾄﾞの変更'
# The focus starts in the name box; the file list comes just before it. Its last entry is the one
# text file of the working directory (its folders come first); Enter opens it.
xdotool key --delay 100 shift+Tab End
# E2E_SHOTS names a directory for a screenshot of the dialog, to look at it by eye.
if [ -n "${E2E_SHOTS:-}" ]; then sleep 0.2; import -window root "$E2E_SHOTS/file-open-dialog.png"; fi
xdotool key Return
wait_closed "$dialog"

answer_message
exit_program
INNER

e2e_run_on_display

check() {
    local file="$1" expected="$2"
    if [ ! -f "$work/$file" ] || ! cmp -s "$work/$file" <(printf '%b' "$expected"); then
        echo "FAIL: $(printf '%q' "$file") holds: $(od -An -c "$work/$file" 2>/dev/null | tr -s ' \n' ' ')"
        echo "the working directory holds: $(find "$work" -mindepth 1 -maxdepth 1 -printf '%f\n' | od -An -c | tr -s ' \n' ' ')"
        exit 1
    fi
}
check "$name.txt" 'first\r\nsecond\r\n'
check "$name.bak" 'first\rsecond\r'
echo "PASS: the Shift_JIS-named file was chosen in the dialog and converted under its own name"
