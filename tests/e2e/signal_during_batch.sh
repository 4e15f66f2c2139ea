#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Signals to the program on a virtual display, as a logout or a Ctrl-C in its terminal sends them:
# SIGINT while it only shows its main window ends it at once; SIGTERM during the newline
# conversion of a large file ends it by SIGTERM with that file byte for byte either as it was
# (its backup kept) or converted, and the next file not begun; SIGHUP while the overwrite question
# is open answers it No and ends the program by SIGHUP with the file and its old backup untouched.
# Usage: signal_during_batch.sh PATH_TO_DEVEZAR
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/lib.sh"
e2e_require xvfb-run xdotool cmp awk
e2e_make_work
lines=8000000
repeat() { awk -v n="$lines" -v end="$1" 'BEGIN { for (i = 0; i < n; i++) printf "a line %d%s", i, end }'; }
repeat '\r' >"$work/big.txt"
repeat '\r\n' >"$work/big.converted"
cp "$work/big.txt" "$work/big.original"
printf 'next\r' >"$work/next.txt"
printf 'asked\r' >"$work/asked.txt"
printf 'an older backup' >"$work/asked.bak"

cat >"$work/drive.sh" <<'INNER'
set -euo pipefail
program="$1"; work="$2"
source "$E2E_LIB"

# Waits for the program, which must end by signal $1 (the shell's 128 + n).
ends_by() {
    local expected="$1" status=0
    wait_until "the program to end by signal $((expected - 128))" program_ended || exit 1
    wait "$pid" || status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "the program ended with $status, not $expected" >&2
        exit 1
    fi
}

start_program
kill -INT "$pid"
ends_by 130

start_program
pick_files e '改行ｺｰﾄﾞの変更' '"big.txt" "next.txt"'
# The backup appears when the copy begins; the rewrite follows it.
for _ in $(seq 1 300); do
    [ -e "$work/big.bak" ] && break
    sleep 0.02
done
sleep 0.1
kill -TERM "$pid"
ends_by 143

start_program
pick_files e '改行ｺｰﾄﾞの変更' 'asked.txt'
wait_window 'Devezar for Windows' 2 >/dev/null
kill -HUP "$pid"
ends_by 129
INNER

e2e_run_on_display

fail() {
    echo "FAIL: $1; the working directory holds: $(find "$work" -mindepth 1 -maxdepth 1 -printf '%f ')"
    exit 1
}
if cmp -s "$work/big.txt" "$work/big.converted"; then
    # The signal came once the file was written: it was finished, and the batch ended there or
    # after the next file.
    echo "the large file was finished"
elif cmp -s "$work/big.txt" "$work/big.original"; then
    cmp -s "$work/big.bak" "$work/big.original" || fail "big.txt was put back but big.bak is no copy"
    cmp -s "$work/next.txt" <(printf 'next\r') || fail "next.txt was begun after the signal"
    [ ! -e "$work/next.bak" ] || fail "next.txt got a backup after the signal"
    echo "the large file was put back from its backup, the next one not begun"
else
    fail "big.txt is neither its original nor its conversion"
fi
cmp -s "$work/asked.txt" <(printf 'asked\r') || fail "asked.txt was changed"
cmp -s "$work/asked.bak" <(printf 'an older backup') || fail "the older backup was replaced"
echo "PASS: each signal ended the program by itself and left every file whole"
