#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Prints what a screen reader finds of a running program through AT-SPI: one line per accessible
# object, "DEPTH<TAB>ROLE<TAB>NAME<TAB>VALUE" (VALUE empty where the object has none), the
# program's windows and everything they show. The program is the one with process id $1; the
# script waits up to ten seconds for it to appear on the accessibility bus.
# Usage: accessible_tree.py PID
import sys
import time

import pyatspi


def find_application(pid):
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.1)
    names = [app.name for app in pyatspi.Registry.getDesktop(0) if app is not None]
    sys.exit(f"no accessible application of process {pid}; the bus holds {names}")


def value_of(node):
    try:
        return str(int(node.queryValue().currentValue))
    except NotImplementedError:
        return ""


def dump(node, depth):
    if node is None:
        return
    if node.getState().contains(pyatspi.STATE_SHOWING) or depth == 0:
        name = node.name.replace("\n", "\\n")
        print(f"{depth}\t{node.getRoleName()}\t{name}\t{value_of(node)}")
    for child in node:
        dump(child, depth + 1)


dump(find_application(int(sys.argv[1])), 0)
