#!/usr/bin/python3
"""Starts the accessible table probe (the program given as the argument) and
reads it through the accessibility bus as a screen reader would: the
application by its title, the window by its caption, the painted table's
headers, cells and current cell, the edit by its name and text, and the
focus and selection following the current cell when a key moves it.

Run under tests/run-under-xvfb and tests/e2e/with-accessibility-bus.
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import atspi_read  # noqa: E402

failures = []


def check(what, seen, expected):
    if seen != expected:
        failures.append("%s: %r, expected %r" % (what, seen, expected))


def window_of(pid):
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        atspi_read.pump(0.1)
    raise AssertionError("the probe shows no window")


def main(program):
    probe = subprocess.Popen([program])
    try:
        app = atspi_read.find_app("QuillmarkTableProbe")
        check("window", [app.get_child_at_index(i).get_name() for i in range(app.get_child_count())],
              ["Accessible table probe"])
        table = atspi_read.find_table(app)
        check("table name", table.get_name(), "ProbeTable")
        check("headers", atspi_read.read_headers(table), ["Barcode", "產品"])
        check("cells", atspi_read.read_cells(table), [["4711", "中文"], ["4712", "Green tea"], ["4713", "Rice"]])
        check("current cell", atspi_read.read_selected(table), [(0, 0)])
        entry = atspi_read.find_text_entry(app, "SearchEdit")
        check("edit text", atspi_read.read_text(entry), "4712")

        events = atspi_read.EventLog("object:state-changed:focused", "object:state-changed:selected")
        window = window_of(probe.pid)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        subprocess.run(["xdotool", "key", "--window", window, "Down"], check=True)
        focused = events.wait("object:state-changed:focused", lambda s: s.get_name() == "4712")
        check("focused cell's role", focused.get_role(), atspi_read.Atspi.Role.TABLE_CELL)
        events.wait("object:state-changed:selected", lambda s: s.get_name() == "4712")
        check("current cell after Down", atspi_read.read_selected(table), [(1, 0)])
        events.close()
    finally:
        probe.terminate()
        probe.wait()
    for failure in failures:
        print(failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
