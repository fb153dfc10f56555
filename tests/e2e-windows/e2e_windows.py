#!/usr/bin/python3
"""End-to-end cases of the Windows program under Wine, each in a folder of
its own with its own copy of the program, on one virtual X screen for the
run. Windows are read and characters posted by our helper inside Wine
(wintool); ASCII keys and clicks go through xdotool; what a screen reader
reads and hears comes from our other helper (msaaclient), in a process of
its own. The cases both harnesses run come from tests/support/shared_cases.py
through this harness's Driver; the others are this file's.
Usage: e2e_windows.py --build BUILD_WINDOWS --cdstool HOST_CDSTOOL [CASE...]
The Wine prefix, its locale and its server are set up by scripts/test-windows."""

import argparse
import collections
import contextlib
import json
import select
import os
import shutil
import stat
import subprocess
import sys
import threading
import time
import traceback
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from e2e_common import (ASCENDING, DATA_FILE_NAME, DESCENDING, MAIN_CAPTION, SAME_TEXT_KINDS,  # noqa: E402
                        WINDOW, CdsTool, Waiting, case_table, check, geometry, message_form)
from virtual_display import VirtualDisplay  # noqa: E402
import shared_cases  # noqa: E402

ERROR_SHARING_VIOLATION = 32
ERROR_FILE_NOT_FOUND = 2
ERROR_NOT_SUPPORTED = 50
# Accessible roles and states as MSAA numbers them.
ROLE_WINDOW, ROLE_CLIENT, ROLE_TABLE, ROLE_COLUMNHEADER, ROLE_CELL, ROLE_TEXT = 0x09, 0x0A, 0x18, 0x19, 0x1D, 0x2A
STATE_SELECTED, STATE_FOCUSED, STATE_FOCUSABLE, STATE_SELECTABLE = 0x2, 0x4, 0x100000, 0x200000
STATE_OFFSCREEN = 0x10000
# A title's sort as the program words it in the prefix's language
# (Traditional Chinese); a cell's description, cell_description.
SORTED_ASCENDING = "遞增排序"
# Every probe of a window starts a Wine helper: probes are spaced further.
WAITING = Waiting(default_patience=60, interval=0.2)
PATIENCE = WAITING.patience
wait_for = WAITING.until
wait_equal = WAITING.equal
# A helper says STARTED_LINE as its first line, before it asks the program
# anything, well under a second after it was started; one that has said
# nothing long after is a start that Wine stalled.
STALLED = PATIENCE / 4
STARTED_LINE = b"started"
# Wine's own failures that a start is asked again for, by kind; the run's
# output ends with them.
WINE_RETRIES = collections.Counter()


def run_started(command, env, kind):
    """Runs a helper that first says it started, and returns what it said
    after that. A start that says nothing is Wine's stall (seen now and then
    while another Wine process starts), asked again and counted under
    `kind`; once the helper has started, a stall is the program's (it asks
    the program's windows) and fails the case."""
    for _ in range(3):
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        ready, _, _ = select.select([process.stdout], [], [], STALLED)
        first = process.stdout.readline().strip() if ready else b""
        if first == STARTED_LINE:
            try:
                out, _ = process.communicate(timeout=PATIENCE)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
                raise AssertionError(f"{command[1]} {command[2:]} started and got no answer") from None
            return out.decode("utf-8", "replace")
        process.kill()
        process.wait()
        if first:
            raise AssertionError(f"{command[1]} {command[2:]} said {first!r} first")
        WINE_RETRIES[kind] += 1
    raise AssertionError(f"every start of {command[1]} {command[2:]} stalled")


class LineReader:
    """The lines a helper says, read by the descriptor with a buffer of our
    own: a file object's buffer would hide lines from select."""

    def __init__(self, stream):
        self.stream = stream
        self.pending = b""

    def line(self, patience):
        """The next line said, stripped; None past the patience, or once the
        helper has closed its output without ending a line."""
        deadline = time.monotonic() + patience
        while b"\n" not in self.pending:
            ready, _, _ = select.select([self.stream], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                return None
            chunk = os.read(self.stream.fileno(), 65536)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.strip()


class WindowLister:
    """One wintool serving every window list of the run: a Wine start costs
    about a quarter second of the machine, a list from a helper already
    running a few milliseconds. A start that says nothing is Wine's stall,
    asked again as run_started does; a list that gets no answer is the
    program's (it asks the program's windows) and fails the case."""

    def __init__(self, exe, env):
        for _ in range(3):
            self.process = subprocess.Popen(["wine", str(exe), "serve"], env=env, stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            self.said = LineReader(self.process.stdout)
            if self.said.line(STALLED) == STARTED_LINE:
                return
            self.stop()
            WINE_RETRIES["window lister stalled"] += 1
        raise AssertionError("every start of the window lister stalled")

    def list(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the window lister ended (exit code {self.process.poll()})")
        self.process.stdin.write(b"list\n")
        self.process.stdin.flush()
        lines = []
        deadline = time.monotonic() + PATIENCE
        while True:
            line = self.said.line(max(0.0, deadline - time.monotonic()))
            if line is None:
                raise AssertionError(f"the window list got no answer (the lister's exit code: {self.process.poll()})")
            if line == b"end":
                return [json.loads(text) for text in lines if text.startswith(b"{")]
            lines.append(line)

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=PATIENCE / 4)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Run:
    """What every case shares: the build, the X screen, the Wine helper."""

    def __init__(self, build, cdstool):
        self.build = build
        self.bin = build / "bin"
        self.cdstool = CdsTool(cdstool)
        self.root = build / "e2e"
        shutil.rmtree(self.root, ignore_errors=True)
        self.root.mkdir(parents=True)
        self.xvfb = VirtualDisplay()
        self.display = self.xvfb.name
        self.env = dict(os.environ, DISPLAY=self.display)
        self.programs = []
        # Wine's server and the processes it keeps (devices, the desktop of
        # this screen) start with the first Wine program and keep the
        # output it was given open for good: started here with nothing to
        # read, so that no later read of a helper's output waits on them.
        quiet = dict(env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["wineserver", "-p"], **quiet)
        run_started(["wine", str(self.bin / "wintool.exe"), "list"], self.env, "first start stalled")
        self.lister = WindowLister(self.bin / "wintool.exe", self.env)

    def close(self):
        self.lister.stop()
        for p in self.programs:
            if p.poll() is None:
                p.kill()
                p.wait()
        self.xvfb.stop()

    # ---- Wine --------------------------------------------------------------
    @staticmethod
    def winpath(path):
        """The path as the program sees it: Wine's drive Z: is the root."""
        return "Z:" + str(Path(path).resolve()).replace("/", "\\")

    def wintool(self, *args, **kw):
        return subprocess.run(["wine", str(self.bin / "wintool.exe")] + [str(a) for a in args], env=self.env,
                              capture_output=True, timeout=PATIENCE, **kw)

    def windows(self):
        return self.lister.list()

    def modules(self, pid):
        """The paths of the modules a process of Wine has loaded."""
        return [json.loads(line) for line in self.wintool("modules", pid).stdout.decode("utf-8").splitlines()
                if line.startswith('"')]

    def system_text(self, code):
        return message_form(json.loads(self.wintool("errortext", code).stdout.decode("utf-8")))

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True, timeout=PATIENCE)

    def click(self, x, y, button=1):
        # Not --sync: it waits for a move, and there is none when the pointer
        # is there already. The click follows once the server has the
        # pointer there, so the program sees the move before the button.
        self.xdotool("mousemove", x, y)
        wait_equal("the pointer at the click's place", self.pointer, (x, y))
        self.xdotool("click", button)

    def pointer(self):
        out = subprocess.run(["xdotool", "getmouselocation", "--shell"], env=self.env, capture_output=True,
                             text=True, timeout=PATIENCE).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values.get("X", -1)), int(values.get("Y", -1))

    # ---- the program -------------------------------------------------------
    def sandbox(self, name, folder="app", exe_name="Quillmark", engine=True):
        d = self.root / name / folder
        d.mkdir(parents=True)
        shutil.copy2(self.bin / "Quillmark.exe", d / (exe_name + ".exe"))
        shutil.copy2(self.bin / "libquillmark_rtl.dll", d)
        if engine:
            shutil.copy2(self.bin / "quillmark_engine.dll", d)
        return d

    def make_packet(self, path, records=None, csv=None):
        """Writes a packet with cdstool; a CSV text is kept beside the case's folder."""
        self.cdstool.make_packet(path, path.parent.parent, records=records, csv=csv)

    def dump(self, packet):
        return self.cdstool.dump(packet)

    def keyintimes(self, packet):
        return self.cdstool.keyintimes(packet)

    def start(self, exe, windows_path=None, args=()):
        """Starts the program from another folder, so that only its own
        path can lead it to its data file."""
        elsewhere = exe.parent.parent
        p = subprocess.Popen(["wine", windows_path or str(exe)] + list(args), cwd=elsewhere, env=self.env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.programs.append(p)
        return p


def state(path):
    """What must not change: every file's bytes, size and modification time."""
    files = {}
    for f in sorted(path.rglob("*")):
        st = f.lstat()
        # A named pipe is never read: it would wait for a writer.
        files[str(f)] = (stat.filemode(st.st_mode), st.st_size, st.st_mtime_ns,
                         f.read_bytes() if stat.S_ISREG(st.st_mode) else None)
    return files


# ---- reading the program's windows --------------------------------------

class Screen:
    """The program's windows as the helper lists them, read anew each time."""

    def __init__(self, run):
        self.run = run

    def tops(self):
        ws = self.run.windows()
        return [w for w in ws if w["hwnd"] == w["top"]], ws

    def main(self):
        tops, all_ = self.tops()
        main = next((w for w in tops if w["class"] == "QuillmarkWindow" and w["text"] == MAIN_CAPTION), None)
        if not main:
            return None
        children = [w for w in all_ if w["top"] == main["hwnd"] and w["hwnd"] != main["hwnd"]]
        main["edit"] = next((w for w in children if w["class"].lower() == "edit"), None)
        main["grid"] = next((w for w in children if "table" in w), None)
        main["note"] = next((w for w in children if w["class"].lower() == "static" and w["visible"]), None)
        return main

    def error_box(self):
        tops, all_ = self.tops()
        box = next((w for w in tops if w["class"] == "#32770"), None)
        if not box:
            return None
        children = [w for w in all_ if w["top"] == box["hwnd"] and w["hwnd"] != box["hwnd"]]
        box["texts"] = [w["text"] for w in children if w["class"].lower() == "static" and w["text"]]
        box["buttons"] = [w for w in children if w["class"].lower() == "button"]
        return box


def grid_parts(grid):
    """The grid as a screen reader reads it: the current cell's text (""
    while it has none: the grid does not have the keyboard), the column
    titles and the current row's cells."""
    table = grid["table"]
    return table["current"] or "", table["titles"], table["row"] or []


# ---- what a screen reader reads -------------------------------------------

def read_accessible(run, hwnd):
    """The client area's accessible object, read from another process."""
    out = run_started(["wine", str(run.bin / "msaaclient.exe"), "read", str(hwnd)], run.env, "reader stalled")
    return json.loads(out.splitlines()[0])


def accessible_table(read):
    """A read table as its titles and rows of cells, each a child as read."""
    titles = [c for c in read["children"] if c["role"] == ROLE_COLUMNHEADER]
    cells = [c for c in read["children"] if c["role"] == ROLE_CELL]
    width = max(len(titles), 1)
    return titles, [cells[i:i + width] for i in range(0, len(cells), width)]


def cell_description(title, row, count):
    """What describes a data cell, in the prefix's language: its column's
    title and its row's place among all records."""
    return f"{title}，第 {row} 列，共 {count} 列"


def child_id(columns, row, column):
    """The number a cell (row -1: its title) has among the table's children."""
    return (row + 1) * columns + column + 1


class EventWatch:
    """The WinEvents a process raises, as an out-of-context hook in another
    process sees them, each with its object's name read in the callback."""

    def __init__(self, run, pid):
        self.events = []
        for _ in range(3):
            self.process = subprocess.Popen(["wine", str(run.bin / "msaaclient.exe"), "watch", str(pid)], env=run.env,
                                            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            first = []
            reader = threading.Thread(target=self._read, args=(first,), daemon=True)
            reader.start()
            deadline = time.monotonic() + PATIENCE / 3
            while not first and time.monotonic() < deadline and self.process.poll() is None:
                time.sleep(0.1)
            if first == [b"ready"]:
                return
            WINE_RETRIES["event watch stalled"] += 1
            self.process.kill()
            self.process.wait()
        raise AssertionError(f"the event watch did not start: {first}")

    def _read(self, first):
        for line in self.process.stdout:
            line = line.strip()
            if not first:
                first.append(line)
            elif line.startswith(b"{"):
                self.events.append(json.loads(line.decode("utf-8")))

    def wait(self, what, match, p):
        """The first event seen that matches."""
        return wait_for(what, lambda: next((e for e in list(self.events) if match(e)), None), p,
                        describe=lambda: f"events seen: {self.events}")

    def close(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# ---- what every road shows ----------------------------------------------

def expect_main(screen, p):
    def shown():
        box = screen.error_box()
        if box:
            raise AssertionError(f"an error box came up: {box['texts']}")
        main = screen.main()
        return main if main and main["edit"] and main["grid"] else None

    main = wait_for("the main window", shown, p)
    check(geometry(main) == WINDOW, f"main window at {geometry(main)}, expected {WINDOW}")
    return main


def expect_loaded(run, screen, p, packet):
    fields, records = run.dump(packet)
    names = [name for name, _ in fields]
    first = records[0][names.index("KEYINTIME")]
    expect_main(screen, p)
    wait_equal("the search edit after loading", lambda: screen.main()["edit"]["text"], first, p)
    wait_equal("the grid's titles", lambda: grid_parts(screen.main()["grid"])[1], names, p)
    wait_equal("the grid's current cell", lambda: grid_parts(screen.main()["grid"])[0], first, p)
    comparable = [i for i, (_, kind) in enumerate(fields) if kind in SAME_TEXT_KINDS]
    row = grid_parts(screen.main()["grid"])[2]
    check([row[i] for i in comparable] == [records[0][i] for i in comparable],
          f"the current row shows {row}, the record is {records[0]}")
    # Undecorated, the X window is exactly the window's outer frame.
    check(x_window_geometry(run) == WINDOW, f"X window at {x_window_geometry(run)}, expected {WINDOW}")
    return screen.main()


def x_window_geometry(run):
    """The X window of the main window, as the X server has it."""
    out = subprocess.run(["xdotool", "search", "--name", f"^{MAIN_CAPTION}$", "getwindowgeometry", "--shell"],
                         env=run.env, capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return {k: int(values.get(K, -1)) for k, K in (("x", "X"), ("y", "Y"), ("width", "WIDTH"), ("height", "HEIGHT"))}


def finish(run, screen, p, main, folder, before):
    run.wintool("close", main["hwnd"])
    try:
        rc = p.wait(timeout=PATIENCE)
    except subprocess.TimeoutExpired:
        raise AssertionError("the program did not end after its window was closed")
    check(rc == 0, f"exit code {rc}")
    check(state(folder) == before, "the program's folder changed")


# ---- cases ------------------------------------------------------------------

CASES, case = case_table()


class Held:
    """The data file held open by another process with no sharing. A Wine
    process now and then stalls while it starts: another is tried."""

    def __init__(self, run, path):
        said = None
        for _ in range(3):
            self.process = subprocess.Popen(["wine", str(run.bin / "wintool.exe"), "hold", run.winpath(path)],
                                            env=run.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            said = LineReader(self.process.stdout).line(PATIENCE / 3)
            if said is not None:
                break
            WINE_RETRIES["file holder stalled"] += 1
            self.process.kill()
            self.process.wait()
        check(said == b"held", f"the helper could not hold {path}: {said!r}")

    def release(self):
        self.process.stdin.close()
        self.process.wait(timeout=PATIENCE)


class Box:
    """A case's program folder: the copy of the program, its data file's
    place, and the folder above it, which the program is started from."""

    def __init__(self, folder, exe_name):
        self.dir = folder
        self.exe = folder / (exe_name + ".exe")
        self.data = folder / DATA_FILE_NAME
        self.elsewhere = folder.parent

    def state(self):
        return state(self.dir)

    def assert_unchanged(self, before):
        check(self.state() == before, "the program's folder changed")


class Driver:
    """What the cases both harnesses run ask of this one
    (tests/support/shared_cases.py): the program under Wine, its windows
    read by the helpers inside Wine, its grid as a screen reader reads it."""

    wait = WAITING

    def __init__(self, run, name):
        self.run = run
        self.name = name
        self.screen = Screen(run)
        self.sample = run.bin / DATA_FILE_NAME
        self.make_packet = run.make_packet
        self.dump = run.dump
        self.keyintimes = run.keyintimes
        self.path_text = run.winpath
        self.hold = lambda path: Held(run, path)

    def sandbox(self, folder="app", exe_name="Quillmark", engine=True):
        return Box(self.run.sandbox(self.name, folder=folder, exe_name=exe_name, engine=engine), exe_name)

    def system_text(self, kind):
        return self.run.system_text({"held": ERROR_SHARING_VIOLATION, "missing": ERROR_FILE_NOT_FOUND,
                                     "not a file": ERROR_NOT_SUPPORTED}[kind])

    def start(self, box, args=()):
        return self.run.start(box.exe, args=args)

    def run_to_its_end(self, box):
        p = self.start(box)
        try:
            return p.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end on its own; windows: {self.screen.tops()[0]}") from None

    def error_box(self, p):
        screen = self.screen
        box = wait_for("an error box", screen.error_box, p,
                       describe=lambda: f"windows {[(w['class'], w['text']) for w in screen.run.windows()]}")
        check(len(box["buttons"]) == 1, f"error box buttons {[b['text'] for b in box['buttons']]}")
        return dict(caption=box["text"], texts=box["texts"], buttons=box["buttons"], window=geometry(box))

    def main_shown(self, p):
        return self.screen.main() is not None

    def dismiss(self, p, box):
        button = box["buttons"][0]
        self.run.click(button["x"] + button["width"] // 2, button["y"] + button["height"] // 2)
        wait_for("the error box gone", lambda: self.screen.error_box() is None, p)

    def expect_loaded(self, p, box):
        return expect_loaded(self.run, self.screen, p, box.data)

    def main_window(self, p):
        return expect_main(self.screen, p)

    def check_engine_loaded(self, p, box, expected):
        engine = self.run.winpath(box.dir / "quillmark_engine.dll").lower()
        modules = self.run.modules(self.screen.main()["pid"])
        loaded = engine in (m.lower() for m in modules)
        check(loaded == expected, f"engine loaded: {loaded}, expected {expected}; modules {modules}")

    def expect_blank_grid(self, p, w):
        """A screen reader finds the grid a table with one blank title and
        no data cells."""
        grid = read_accessible(self.run, self.screen.main()["grid"]["hwnd"])
        titles, rows = accessible_table(grid)
        check(grid["role"] == ROLE_TABLE, f"the grid's role {grid['role']}, expected a table")
        check([t["name"] for t in titles] == [""] and rows == [] and grid["count"] == 1,
              f"the closed table reads as {grid['children']}")

    def edit(self, p):
        edit = self.screen.main()["edit"]
        start, end = edit.get("selection", (0, 0))
        return edit["text"], edit["focused"], (start, end) if start != end else None

    def titles(self, p):
        return grid_parts(self.screen.main()["grid"])[1]

    def first_column(self, p):
        _, rows = accessible_table(read_accessible(self.run, self.screen.main()["grid"]["hwnd"]))
        return [row[0]["name"] for row in rows]

    def note(self, p):
        note = self.screen.main()["note"]
        return note["text"] if note else None

    def rows_in_view(self, p):
        return None

    def expect_current(self, p, value, row=None):
        """A screen reader hears the current cell from the grid only, while
        it has the keyboard: with the focus in the edit, the grid is looked
        at after Tab, and a click puts the focus back in the edit."""
        def current():
            table = self.screen.main()["grid"]["table"]
            columns = len(table["titles"])
            first_column = columns and table["current_id"] > columns and (table["current_id"] - 1) % columns == 0
            return table["current"] if first_column else None

        in_edit = self.screen.main()["edit"]["focused"]
        if in_edit:
            self.keys("Tab")
            wait_for("the focus in the grid", lambda: not self.screen.main()["edit"]["focused"], p)
        wait_equal("the current cell in the first column", current, value, p)
        if in_edit:
            self.click_edit(p, None)
        return None

    def expect_shown_sorted(self, p, values, descending):
        _, rows = accessible_table(read_accessible(self.run, self.screen.main()["grid"]["hwnd"]))
        shared_cases.check_run_of_sorted([row[0]["name"] for row in rows], values, descending)

    def click_title(self, p, w, left=40):
        grid = self.screen.main()["grid"]
        self.run.click(grid["x"] + 2 + 12 + left, grid["y"] + 2 + 8)

    def click_cell(self, p, w, row, column=0, button=1):
        grid = read_accessible(self.run, self.screen.main()["grid"]["hwnd"])
        titles, _ = accessible_table(grid)
        x, y, width, height = grid["children"][child_id(len(titles), row, column) - 1]["location"]
        self.run.click(x + width // 2, y + height // 2, button)

    def menu_shown(self, p):
        return any(w["class"] == "#32768" for w in self.run.windows())

    def clipboard(self, p):
        return clipboard(self.run)[0]

    def key_down(self, key):
        self.run.xdotool("keydown", key)

    def key_up(self, key):
        self.run.xdotool("keyup", key)

    def click_edit(self, p, w):
        edit = self.screen.main()["edit"]
        self.run.click(edit["x"] + edit["width"] // 2, edit["y"] + edit["height"] // 2)
        wait_for("the focus in the edit", lambda: self.screen.main()["edit"]["focused"], p)

    def window_keys(self, p, w, *keys):
        self.run.xdotool("search", "--name", f"^{MAIN_CAPTION}$", "windowfocus", "--sync")
        self.keys(*keys)

    def keys(self, *keys):
        self.run.xdotool("key", *keys)

    def type(self, text):
        self.run.xdotool("type", "--delay", "30", text)

    def selection_pixels(self, p, w):
        return selection_pixels(self.run, self.screen.main()["edit"])

    def screenshot(self, p, label, w):
        """The window's part of the X screen, in the run's screenshots/."""
        folder = self.run.root / "screenshots"
        folder.mkdir(exist_ok=True)
        crop = f"{w['width']}x{w['height']}+{w['x']}+{w['y']}"
        subprocess.run(["/usr/bin/import", "-window", "root", "-crop", crop, str(folder / f"{self.name}-{label}.png")],
                       env=self.run.env, check=True, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=PATIENCE)

    def finish(self, p, w, box, before):
        main = self.screen.main()
        self.screenshot(p, "end", main)
        finish(self.run, self.screen, p, main, box.dir, before)


for _name, _run in shared_cases.CASES.items():
    CASES[_name] = lambda run, name=_name, case_run=_run: case_run(Driver(run, name))


@case("chinese_typing")
def chinese_typing(run):
    """Characters a keyboard layout of the desktop types: posted as the input
    method hands them to the edit, searched as Big5 text."""
    folder = run.sandbox("chinese_typing")
    run.make_packet(folder / DATA_FILE_NAME,
                    csv="KEYINTIME:string(19),NAME:string(20)\nA1,甲\n許功蓋,乙\n許功蓋二,丙\n許多,丁\n")
    before = state(folder)
    screen = Screen(run)
    p = run.start(folder / "Quillmark.exe")
    main = expect_loaded(run, screen, p, folder / DATA_FILE_NAME)
    edit = main["edit"]
    run.click(edit["x"] + edit["width"] // 2, edit["y"] + edit["height"] // 2)
    wait_for("the focus in the edit", lambda: screen.main()["edit"]["focused"], p)
    # The system's EDIT control knows no Ctrl+A: the text is selected with keys.
    run.xdotool("key", "End", "shift+Home")
    run.wintool("chars", edit["hwnd"], *[f"{ord(c):x}" for c in "許功"])
    wait_equal("the edit after Chinese input", lambda: screen.main()["edit"]["text"], "許功", p)
    # The grid tells its current cell while it has the keyboard.
    run.xdotool("key", "Tab")
    wait_for("the focus in the grid", lambda: not screen.main()["edit"]["focused"], p)
    wait_equal("the current cell after Chinese input", lambda: grid_parts(screen.main()["grid"])[0], "許功蓋", p)
    wait_equal("the current row", lambda: grid_parts(screen.main()["grid"])[2], ["許功蓋", "乙"], p)
    finish(run, screen, p, screen.main(), folder, before)


def program_on_drive(run, name, letter):
    """Starts the program from the root of drive `letter`, pointed at a
    sandbox for the while, and checks that it loads its file; the drive
    points where it did before at the end."""
    folder = run.sandbox(name)
    run.make_packet(folder / DATA_FILE_NAME, records=40)
    drive = Path(os.environ["WINEPREFIX"]) / "dosdevices" / (letter.lower() + ":")
    was = os.readlink(drive) if drive.is_symlink() else None
    if was is not None:
        drive.unlink()
    drive.symlink_to(folder)
    try:
        before = state(folder)
        screen = Screen(run)
        p = run.start(folder / "Quillmark.exe", windows_path=letter + ":\\Quillmark.exe")
        main = expect_loaded(run, screen, p, folder / DATA_FILE_NAME)
        finish(run, screen, p, main, folder, before)
    finally:
        drive.unlink()
        if was is not None:
            drive.symlink_to(was)


@case("drive_letter_path")
def drive_letter_path(run):
    """The program at the root of a drive of its own: its folder is "Q:\\"."""
    program_on_drive(run, "drive_letter_path", "Q")


@case("network_drive_path")
def network_drive_path(run):
    """The program at the root of a network drive (the prefix's N:), where
    the data file is copied rather than mapped: it loads the same."""
    program_on_drive(run, "network_drive_path", "N")


@contextlib.contextmanager
def system_resolution(run, dpi):
    """The system's screen resolution (Wine's LogPixels) for the programs
    started meanwhile; back to Wine's 96 afterwards."""
    key = r"HKCU\Control Panel\Desktop"
    quiet = dict(env=run.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                 timeout=PATIENCE)
    subprocess.run(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                   check=True, **quiet)
    try:
        yield
    finally:
        subprocess.run(["wine", "reg", "delete", key, "/v", "LogPixels", "/f"], **quiet)


@case("resolution_144_dpi")
def resolution_144_dpi(run):
    """At 144 pixels per inch the window keeps its stored place and outer
    size, pixel for pixel (the program tells the system it scales itself),
    while the font follows the resolution and the edit with it: taller and
    wider than its 127 x 21 at 96, by about the ratio of the resolutions."""
    folder = run.sandbox("resolution_144_dpi")
    run.make_packet(folder / DATA_FILE_NAME, records=40)
    before = state(folder)
    screen = Screen(run)
    with system_resolution(run, 144):
        p = run.start(folder / "Quillmark.exe")
        main = expect_loaded(run, screen, p, folder / DATA_FILE_NAME)
        check(x_window_geometry(run) == WINDOW, f"X window at {x_window_geometry(run)}, expected {WINDOW}")
        edit = main["edit"]
        for size, stored in (("width", 127), ("height", 21)):
            check(1.3 <= edit[size] / stored <= 1.7, f"edit {size} {edit[size]} at 144 dpi, {stored} at 96")
        print(f"at 144 dpi: edit {edit['width']}x{edit['height']}")
        finish(run, screen, p, main, folder, before)


def selection_pixels(run, w):
    """How many pixels inside a window's rectangle are in a selection's blue
    (the system's highlight), read from the X screen."""
    x, y, width, height = w["x"] + 3, w["y"] + 3, w["width"] - 6, w["height"] - 6
    data = subprocess.run(["/usr/bin/import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                           "-depth", "8", "rgb:-"], env=run.env, capture_output=True, check=True,
                          timeout=PATIENCE).stdout
    return sum(1 for i in range(0, len(data) - 2, 3) if data[i + 2] >= 100 and data[i + 2] - data[i] >= 80)


# ---- F5: the data file read again; the record copied whole ------------------

def clipboard(run):
    """The clipboard's Unicode text, and its ANSI text read as code page 950."""
    said = json.loads(run.wintool("clipboard").stdout.decode("utf-8"))
    return said["unicode"], bytes.fromhex(said["ansi"]).decode("cp950")


@case("refresh_keeps_place_and_copies_the_record")
def refresh_keeps_place_and_copies_the_record(run):
    d = Driver(run, "refresh_keeps_place")
    box = d.sandbox()
    folder, data = box.dir, box.data
    run.make_packet(data, records=40)
    values = run.keyintimes(data)
    screen = d.screen
    p = d.start(box)
    w = d.expect_loaded(p, box)
    target = sorted(values, reverse=True)[20]
    _, titles = shared_cases.sorted_descending_at(d, p, w, values, target)
    # Tab takes the focus to the grid, where Ctrl+C copies the current cell.
    run.xdotool("key", "Tab")
    wait_for("the focus in the grid", lambda: not screen.main()["edit"]["focused"], p)
    run.xdotool("key", "ctrl+c")
    wait_equal("the clipboard after Ctrl+C", lambda: clipboard(run), (target, target), p)
    # The generator makes the same first 40 records again, and 25 later ones.
    run.make_packet(folder / "stubroll.new", records=65)
    os.rename(folder / "stubroll.new", data)
    new_values = run.keyintimes(data)
    check(new_values[:40] == values, "the larger file does not begin with the same records")
    before = state(folder)
    # Keys are taken in order: once the record is on the clipboard, the
    # read is over. Its products and operators are Chinese.
    run.xdotool("key", "F5", "ctrl+shift+c")
    row = grid_parts(screen.main()["grid"])[2]
    names = [t.lstrip(ASCENDING + DESCENDING) for t in titles]
    record = "\t".join(names) + "\r\n" + "\t".join(row) + "\r\n"
    check(any(ord(c) > 0x2E80 for c in record), f"no Chinese in the record copied: {record!r}")
    wait_equal("the clipboard after F5 and Ctrl+Shift+C", lambda: clipboard(run), (record, record), p)
    main = screen.main()
    check(grid_parts(main["grid"])[0] == target, f"the current cell after F5: {grid_parts(main['grid'])[0]!r}")
    check(grid_parts(main["grid"])[1] == titles, f"the titles after F5: {grid_parts(main['grid'])[1]}")
    check(main["edit"]["text"] == target, f"the edit after F5: {main['edit']['text']!r}")
    # The newer records are there, and searched as the others.
    d.click_edit(p, w)
    d.keys(*shared_cases.select_edit_text())
    d.type(new_values[50])
    d.expect_current(p, new_values[50])
    finish(run, screen, p, screen.main(), folder, before)


@case("screen_reader")
def screen_reader(run):
    """The grid as a screen reader in another process reads it: a table of
    titles and cells with the texts the data file holds, Big5 names in
    Unicode, the current cell focused; the focus following Down and Right;
    a title's sort marker told as a name change."""
    folder = run.sandbox("screen_reader")
    run.make_packet(folder / DATA_FILE_NAME,
                    csv="KEYINTIME:string(19),NAME:string(20),QTY:i4\n"
                        "2026/01/05 08:00:15,許功蓋,7\n2026/01/05 08:01:13,甲乙,12\n"
                        "2026/01/05 08:02:40,Abc,3\n2026/01/06 17:30:00,丙,250\n")
    fields, records = run.dump(folder / DATA_FILE_NAME)
    names = [name for name, _ in fields]
    columns = len(names)
    before = state(folder)
    screen = Screen(run)
    p = run.start(folder / "Quillmark.exe")
    main = expect_loaded(run, screen, p, folder / DATA_FILE_NAME)
    grid_hwnd = main["grid"]["hwnd"]

    # At start the grid has the focus, on the first record's first cell.
    first = child_id(columns, 0, 0)
    grid = {}

    def read_focused():
        grid.update(read_accessible(run, grid_hwnd))
        return grid["focus"] == first

    wait_for("the first cell focused", read_focused, p, describe=lambda: f"focus on {grid.get('focus')}")
    check((grid["role"], grid["name"]) == (ROLE_TABLE, "DBGrid1"),
          f"the grid reads as role {grid['role']} named {grid['name']!r}")
    # Its parent is the system's object of its window, whose properties
    # Wine 8 leaves unanswered; the system's own role where it answers.
    check(grid["parent"] and grid["parent_role"] in (None, ROLE_WINDOW),
          f"the grid's parent: {grid['parent']}, of role {grid['parent_role']}")
    titles, rows = accessible_table(grid)
    check([t["name"] for t in titles] == names, f"titles {[t['name'] for t in titles]}, expected {names}")
    check([[c["name"] for c in row] for row in rows] == records,
          f"cells {[[c['name'] for c in row] for row in rows]}, expected {records}")
    check([c["description"] for c in rows[0]] == [cell_description(name, 1, len(records)) for name in names],
          f"the first row's descriptions {rows[0]}")
    check([t["description"] for t in titles] == [None] * columns, f"the titles' descriptions before sorting {titles}")
    check(grid["count"] == columns * (len(records) + 1), f"{grid['count']} children")
    marked = [(c["id"], c["state"] & (STATE_FOCUSED | STATE_SELECTED)) for row in rows for c in row
              if c["state"] & (STATE_FOCUSED | STATE_SELECTED)]
    check(marked == [(first, STATE_FOCUSED | STATE_SELECTED)], f"cells marked focused or selected: {marked}")
    check(all(c["state"] & (STATE_FOCUSABLE | STATE_SELECTABLE) == STATE_FOCUSABLE | STATE_SELECTABLE
              for row in rows for c in row), "a cell that cannot take the focus or the selection")
    check(grid["selection"] == first, f"the selection is {grid['selection']}")
    check((grid["hit"], grid["right"], grid["down"], grid["up"]) ==
          (first, child_id(columns, 0, 1), child_id(columns, 1, 0), child_id(columns, -1, 0)),
          f"beside the first cell: hit {grid['hit']}, right {grid['right']}, down {grid['down']}, up {grid['up']}")

    # The window, the edit and the panel keep the system's own objects.
    panel = next(w for w in screen.tops()[1] if w["top"] == main["hwnd"] and w["class"] == "QuillmarkPaintBox"
                 and w["hwnd"] != grid_hwnd)
    for what, hwnd, role in (("window", main["hwnd"], ROLE_CLIENT), ("edit", main["edit"]["hwnd"], ROLE_TEXT),
                             ("panel", panel["hwnd"], ROLE_CLIENT)):
        read = read_accessible(run, hwnd)
        check(read["role"] == role, f"the {what} reads as role {read['role']}, expected {role}")

    # Down, then Right, pressed on the keyboard: the focus event names the
    # new current cell, read back by the watching process.
    watch = EventWatch(run, main["pid"])
    try:
        cell = grid["children"][first - 1]
        x, y, w, h = cell["location"]
        run.click(x - 4, y + h // 2)  # its row's indicator: the keyboard to the grid, nothing moved
        for key, row, column in (("Down", 1, 0), ("Right", 1, 1)):
            run.xdotool("key", key)
            expected = child_id(columns, row, column)
            for event in ("focus", "selection"):
                seen = watch.wait(f"the {event} on the cell after {key}",
                                  lambda e: e["event"] == event and e["hwnd"] == grid_hwnd and e["child"] == expected,
                                  p)
                check((seen["name"], seen["role"]) == (records[row][column], ROLE_CELL),
                      f"after {key} the {event} names {seen['name']!r} (role {seen['role']}), "
                      f"expected {records[row][column]!r}")
        wait_for("the focus on the new cell", lambda: read_accessible(run, grid_hwnd)["focus"] ==
                 child_id(columns, 1, 1), p)

        # A click on the second title sorts by it: the title's new name, with
        # its marker, is told, and the records in view change as a whole.
        title = grid["children"][child_id(columns, -1, 1) - 1]
        x, y, w, h = title["location"]
        run.click(x + w // 2, y + h // 2)
        marked_title = ASCENDING + names[1]
        watch.wait("the name change of the clicked title",
                   lambda e: e["event"] == "namechange" and e["child"] == child_id(columns, -1, 1)
                   and e["name"] == marked_title, p)
        watch.wait("the reorder of the records in view", lambda e: e["event"] == "reorder" and e["hwnd"] == grid_hwnd,
                   p)
        titles, rows = accessible_table(read_accessible(run, grid_hwnd))
        check([t["name"] for t in titles] == [names[0], marked_title] + names[2:], f"titles after sorting {titles}")
        check(titles[1]["description"] == SORTED_ASCENDING, f"the sorted title's description {titles[1]}")
        by_name = sorted(records, key=lambda r: r[1].encode("cp950"))
        check([[c["name"] for c in row] for row in rows] == by_name,
              f"cells after sorting {[[c['name'] for c in row] for row in rows]}, expected {by_name}")

        # Back in the grid on the first record, Ctrl+Shift+F keeps the records
        # that begin with its name: the note comes first in the focused
        # cell's description, told by a description change; Ctrl+Shift+L
        # tells that all records are shown again.
        cell = rows[0][0]
        x, y, w, h = cell["location"]
        run.click(x - 4, y + h // 2)
        wait_for("the grid's keyboard back", lambda: read_accessible(run, grid_hwnd)["focus"] is not None, p)
        value = by_name[0][1]
        kept = sum(r[1].lower().startswith(value.lower()) for r in records)
        note = f"NAME 開頭為「{value}」 · {kept} 筆，共 {len(records)} 筆"
        run.xdotool("key", "ctrl+shift+f")
        watch.wait("the note told on the grid",
                   lambda e: e["event"] == "descriptionchange" and e["hwnd"] == grid_hwnd
                   and (e["description"] or "").startswith(note), p)
        run.xdotool("key", "ctrl+shift+l")
        watch.wait("all records shown, told on the grid",
                   lambda e: e["event"] == "descriptionchange" and e["hwnd"] == grid_hwnd
                   and (e["description"] or "").startswith(f"已顯示全部 {len(records)} 筆紀錄"), p)
    finally:
        watch.close()
    finish(run, screen, p, screen.main(), folder, before)


@case("screen_reader_paging")
def screen_reader_paging(run):
    """The grid's table holds every record: a cell out of view is there,
    off the screen. Page Down and Ctrl+End move the focus to the new current
    cell, which a screen reader hears by its text and finds by its place
    among all records."""
    folder = run.sandbox("screen_reader_paging")
    run.make_packet(folder / DATA_FILE_NAME, records=200)
    fields, records = run.dump(folder / DATA_FILE_NAME)
    columns = len(fields)
    before = state(folder)
    screen = Screen(run)
    p = run.start(folder / "Quillmark.exe")
    main = expect_loaded(run, screen, p, folder / DATA_FILE_NAME)
    grid_hwnd = main["grid"]["hwnd"]
    grid = read_accessible(run, grid_hwnd)
    titles, rows = accessible_table(grid)
    check(grid["count"] == columns * (len(records) + 1), f"{grid['count']} children for {len(records)} records")
    check(0 < len(rows) < len(records), f"{len(rows)} rows on the screen of {len(records)}")
    last = grid["last"]
    check(last["id"] == child_id(columns, len(records) - 1, 0) and last["name"] == records[-1][0],
          f"the last record's first cell reads as {last}")
    check(last["state"] & STATE_OFFSCREEN and last["location"] == [0, 0, 0, 0],
          f"the last record's cell, out of view, is not off the screen: {last}")
    watch = EventWatch(run, main["pid"])
    try:
        x, y, w, h = rows[0][0]["location"]
        run.click(x - 4, y + h // 2)  # the first row's indicator: the keyboard to the grid
        for key, what in (("Next", "Page Down"), ("Next", "a second Page Down"), ("ctrl+End", "Ctrl+End")):
            del watch.events[:]
            run.xdotool("key", key)
            wait_for(f"the current cell after {what}",
                     lambda: grid_parts(screen.main()["grid"])[0] not in ("", grid_parts(main["grid"])[0]), p)
            main = screen.main()
            current = grid_parts(main["grid"])[0]
            seen = watch.wait(f"the focus on {current!r} after {what}",
                              lambda e: e["event"] == "focus" and e["hwnd"] == grid_hwnd and e["role"] == ROLE_CELL
                              and e["name"] == current, p)
            row = (seen["child"] - 1) // columns - 1
            check(records[row][0] == current, f"after {what} the focus is on child {seen['child']}, row {row}, "
                                               f"which holds {records[row][0]!r}, not {current!r}")
            read = read_accessible(run, grid_hwnd)
            focused = next((c for c in read["children"] if c["id"] == read["focus"]), None)
            check(focused and focused["description"] == cell_description(fields[0][0], row + 1, len(records))
                  and not focused["state"] & STATE_OFFSCREEN,
                  f"after {what} the focused cell reads as {focused}")
        check(row == len(records) - 1, f"Ctrl+End went to row {row}")
        check(not any(e["event"] == "reorder" for e in watch.events), f"a move reorders the table: {watch.events}")
    finally:
        watch.close()
    finish(run, screen, p, screen.main(), folder, before)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", type=Path, required=True)
    parser.add_argument("--cdstool", type=Path, required=True)
    parser.add_argument("cases", nargs="*")
    args = parser.parse_args()
    names = args.cases or list(CASES)
    run = Run(args.build.resolve(), args.cdstool.resolve())
    failed = []
    try:
        for name in names:
            started = time.monotonic()
            try:
                CASES[name](run)
                print(f"PASS {name} ({time.monotonic() - started:.1f} s)", flush=True)
            except Exception:
                failed.append(name)
                print(f"FAIL {name}\n{traceback.format_exc()}", flush=True)
            finally:
                for p in run.programs:
                    if p.poll() is None:
                        p.kill()
                        p.wait()
                run.programs.clear()
    finally:
        run.close()
    print("Wine's stalled starts asked again: " +
          (", ".join(f"{kind} {n}" for kind, n in sorted(WINE_RETRIES.items())) or "none"))
    print(f"{len(names) - len(failed)} of {len(names)} cases passed" + (f"; failed: {' '.join(failed)}" if failed else ""))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
