#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program on a virtual display, presses the newline-conversion run button, types two
# file names into the file-open dialog, answers the result message and checks both files on disk.
# Usage: newline_conversion.sh PATH_TO_DEVEZAR
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/lib.sh"
e2e_require xvfb-run xdotool
e2e_make_work
printf 'first\rsecond\r' >"$work/one.txt"
printf 'third\rfourth' >"$work/two.txt"

# Runs inside the virtual display.
cat >"$work/drive.sh" <<'INNER'
set -euo pipefail
program="$1"; work="$2"
source "$E2E_LIB"
start_program
# The focus starts on the first run button; the second frame's access key moves it to its own.
pick_files e '改行ｺｰﾄﾞの変更' '"one.txt" "two.txt"'

answer_message
exit_program
INNER

e2e_run_on_display

# Compares a file byte for byte with a printf format.
check() {
    local file="$1" expected="$2"
    if [ ! -f "$work/$file" ] || ! cmp -s "$work/$file" <(printf '%b' "$expected"); then
        echo "FAIL: $file holds: $(od -An -c "$work/$file" 2>/dev/null | tr -s ' \n' ' ')"
        exit 1
    fi
}
check one.txt 'first\r\nsecond\r\n'
check two.txt 'third\r\nfourth\r\n'
check one.bak 'first\rsecond\r'
check two.bak 'third\rfourth'
echo "PASS: both files converted to CR LF, backups kept"
