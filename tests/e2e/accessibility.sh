#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reads the four windows as a screen reader does, through AT-SPI on a session bus of the test's
# own: the main window, the About box, the overwrite question over the progress window (for a file
# whose name is Shift_JIS bytes, with its backup there already) and the output-directory dialog.
# Every control has a name and a role of its kind, no window or control is a generic filler, the
# progress bar has its value, and the question names the file by its characters.
# Usage: accessibility.sh PATH_TO_DEVEZAR
set -euo pipefail
program="$(realpath "$1")"

source "$(dirname "$0")/lib.sh"
e2e_require xvfb-run xdotool dbus-run-session dbus-send
for daemon in /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd; do
    if [ ! -x "$daemon" ]; then
        echo "SKIP: $daemon is not installed (at-spi2-core)"
        exit 77
    fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIP: python3-pyatspi is not installed"
    exit 77
fi
e2e_make_work
# 表示ソ.txt in Shift_JIS: the second bytes of 表 and ソ are backslashes, and no letter is in it.
name=$'\x95\x5c\x8e\xa6\x83\x5c'
printf 'first\rsecond\r' >"$work/$name.txt"
printf 'old backup' >"$work/$name.bak"
printf 'no header here\r\n' >"$work/a.log"
mkdir "$work/trees"
E2E_TREE="$(dirname "$(realpath "$0")")/accessible_tree.py"
export E2E_TREE

cat >"$work/drive.sh" <<'INNER'
set -euo pipefail
program="$1"; work="$2"
# A session bus of this test's own, with the accessibility bus and its registry on it.
if [ -z "${E2E_OWN_BUS:-}" ]; then
    export E2E_OWN_BUS=1
    exec dbus-run-session -- bash "$0" "$@"
fi
source "$E2E_LIB"
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
launcher=$!
# Asked for its address before it has its name, the bus would start a second launcher.
for _ in $(seq 1 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' &&
        break
    sleep 0.1
done
/usr/libexec/at-spi2-registryd >"$work/registry.log" 2>&1 &
registry=$!
sleep 0.5
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Writes what a screen reader reads of the program now to trees/$1.
tree() { sleep 0.5; /usr/bin/python3 "$E2E_TREE" "$pid" >"$work/trees/$1"; }
# The only text file of the working directory is the last entry of the dialog's list.
last_file() { xdotool key --delay 100 shift+Tab End Return; }

start_program
visit_windows tree last_file
exit_program
kill "$registry" "$launcher" 2>/dev/null || true
INNER

e2e_run_on_display

failed=0
# Each expectation: the tree, then a line of it as an extended regular expression.
expect() {
    if ! grep -Eq "$2" "$work/trees/$1"; then
        echo "FAIL: the $1 tree holds no line like '$2'"
        failed=1
    fi
}
expect main $'^1\tframe\tDevezar for Windows\t'
expect main $'\tpush button\tWRDﾌｧｲﾙの修正を実行\t'
expect main $'\tpush button\t改行ｺｰﾄﾞの変更を実行\t'
expect main $'\tpush button\tﾍｯﾀﾞﾌｧｲﾙ作成を実行\t'
expect main $'\tpush button\t終了\\(N\\)\t'
expect main $'\tcheck box\tバックファイルを残す。\\(B\\)\t'
expect main $'\tpanel\tWRDﾌｧｲﾙの修正\\(W\\)\t'
expect about $'^1\tdialog\tバージョン情報\t'
expect about $'\timage\tDevezar for Windows のアイコン\t'
expect question $'^1\tdialog\t改行ｺｰﾄﾞの変更\t'
expect question $'\tprogress bar\t進行状況\t0$'
# The whole path, though the screen shows it cut in its middle.
expect question $'\tlabel\t変更中のﾌｧｲﾙ: c:\\\\[^…]*\\\\表示ソ\\.txt\t'
expect question $'\timage\t質問\t'
expect question $'\tlabel\t.*\\\\表示ソ\\.BAK\\\\nこのファイルは既に存在します。'
expect outdir $'^1\tdialog\t出力先ﾃﾞｨﾚｸﾄﾘ\t'
expect outdir $'\tlist\tﾃﾞｨﾚｸﾄﾘ\t'
for tree in main about question outdir; do
    if grep -E $'\tfiller\t' "$work/trees/$tree"; then
        echo "FAIL: the $tree tree holds a generic filler"
        failed=1
    fi
    # Every object but a separator, and the panels a message box lays its parts out in, is named.
    if awk -F '\t' '$3 == "" && $2 != "separator" && $2 != "panel" && $2 != "application"' \
        "$work/trees/$tree" | grep .; then
        echo "FAIL: the $tree tree holds objects without a name"
        failed=1
    fi
done
if [ "$failed" -ne 0 ]; then
    for tree in main about question outdir; do sed "s/^/$tree: /" "$work/trees/$tree"; done
    exit 1
fi
echo "PASS: a screen reader finds every control by name and role, and the Shift_JIS name as characters"
