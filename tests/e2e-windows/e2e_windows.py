#!/usr/bin/python3
"""End-to-end cases of the Windows program under Wine, each in a folder of
its own with its own copy of the program, on one virtual X screen for the
run. Windows are read and characters posted by our helper inside Wine
(wintool); ASCII keys and clicks go through xdotool; what a screen reader
reads and hears comes from our other helper (msaaclient), in a process of
its own.
Usage: e2e_windows.py --build BUILD_WINDOWS --cdstool HOST_CDSTOOL [CASE...]
The Wine prefix, its locale and its server are set up by scripts/test-windows."""

import argparse
import collections
import contextlib
import json
import select
import os
import shutil
import subprocess
import sys
import threading
import time
import traceback
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written beside the sources
sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "support"))
from e2e_common import (ASCENDING, CLOSED_TABLE, DATA_FILE_NAME, DESCENDING, MAIN_CAPTION,  # noqa: E402
                        SAME_TEXT_KINDS, STORED_TEXT, WINDOW, CdsTool, Waiting, check, check_error_box_says,
                        geometry, message_form)

ERROR_SHARING_VIOLATION = 32
ERROR_FILE_NOT_FOUND = 2
# Accessible roles and states as MSAA numbers them.
ROLE_WINDOW, ROLE_CLIENT, ROLE_TABLE, ROLE_COLUMNHEADER, ROLE_CELL, ROLE_TEXT = 0x09, 0x0A, 0x18, 0x19, 0x1D, 0x2A
STATE_SELECTED, STATE_FOCUSED, STATE_FOCUSABLE, STATE_SELECTABLE = 0x2, 0x4, 0x100000, 0x200000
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

    def close(self):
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
        out = run_started(["wine", str(self.bin / "wintool.exe"), "list"], self.env, "window list stalled")
        return [json.loads(line) for line in out.splitlines() if line.startswith("{")]

    def system_text(self, code):
        return message_form(json.loads(self.wintool("errortext", code).stdout.decode("utf-8")))

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True, timeout=PATIENCE)

    def click(self, x, y):
        # Not --sync: it waits for a move, and there is none when the pointer
        # is there already. The click follows once the server has the
        # pointer there, so the program sees the move before the button.
        self.xdotool("mousemove", x, y)
        wait_equal("the pointer at the click's place", self.pointer, (x, y))
        self.xdotool("click", 1)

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

    def start(self, exe, windows_path=None):
        """Starts the program from another folder, so that only its own
        path can lead it to its data file."""
        elsewhere = exe.parent.parent
        p = subprocess.Popen(["wine", windows_path or str(exe)], cwd=elsewhere, env=self.env,
                             stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.programs.append(p)
        return p


def state(path):
    """What must not change: every file's bytes, size and modification time."""
    files = {}
    for f in sorted(path.rglob("*")):
        st = f.lstat()
        files[str(f)] = (f.is_dir(), st.st_size, st.st_mtime_ns, None if f.is_dir() else f.read_bytes())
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
        main["grid"] = next((w for w in children if w["class"] == "QuillmarkPaintBox" and "\r\n" in w["text"]), None)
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
    """The grid's text: its current cell, then its titles and the current
    row's cells, each cell after a tab."""
    current, titles, row = (grid["text"].split("\r\n") + ["", ""])[:3]
    return current, titles.split("\t")[1:], row.split("\t")[1:]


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

def expect_error_box(screen, p, text):
    box = wait_for("an error box", screen.error_box, p,
                   describe=lambda: f"windows {[(w['class'], w['text']) for w in screen.run.windows()]}")
    check_error_box_says(box["text"], box["texts"], text)
    check(len(box["buttons"]) == 1, f"error box buttons {[b['text'] for b in box['buttons']]}")
    check(screen.main() is None, "the main window is shown beside the error box")
    return box


def dismiss(screen, p, box):
    button = box["buttons"][0]
    screen.run.click(button["x"] + button["width"] // 2, button["y"] + button["height"] // 2)
    wait_for("the error box gone", lambda: screen.error_box() is None, p)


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


def expect_closed_table(run, screen, p, typing_error):
    """After a failed load: the window in its place, the edit with its
    stored text, and typing into it searching a table that cannot search:
    the error box again, the typed text kept."""
    main = expect_main(screen, p)
    wait_equal("the search edit of a table that never opened", lambda: screen.main()["edit"]["text"], STORED_TEXT, p)
    # A screen reader finds the grid a table with one blank title and no
    # data cells.
    grid = read_accessible(run, main["grid"]["hwnd"])
    titles, rows = accessible_table(grid)
    check(grid["role"] == ROLE_TABLE, f"the grid's role {grid['role']}, expected a table")
    check([t["name"] for t in titles] == [""] and rows == [] and grid["count"] == 1,
          f"the closed table reads as {grid['children']}")
    edit = main["edit"]
    run.click(edit["x"] + edit["width"] // 2, edit["y"] + edit["height"] // 2)
    wait_for("the focus in the edit", lambda: screen.main()["edit"]["focused"], p)
    run.xdotool("key", "End")
    run.xdotool("type", "2")
    box = expect_error_box_beside_main(screen, p, typing_error)
    dismiss(screen, p, box)
    wait_equal("the edit after the search error", lambda: screen.main()["edit"]["text"], STORED_TEXT + "2", p)
    return screen.main()


def expect_error_box_beside_main(screen, p, text):
    box = wait_for("an error box", screen.error_box, p)
    check_error_box_says(box["text"], box["texts"], text)
    return box


# ---- cases ------------------------------------------------------------------

CASES = {}


def case(name):
    def register(fn):
        CASES[name] = fn
        return fn
    return register


def no_data(run, name, make):
    folder = run.sandbox(name)
    make(folder)
    before = state(folder)
    p = run.start(folder / "Quillmark.exe")
    try:
        rc = p.wait(timeout=PATIENCE)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"the program did not end on its own; windows: {Screen(run).tops()[0]}")
    check(rc == 0, f"exit code {rc}")
    check(state(folder) == before, "the program's folder changed")


@case("no_data_file")
def no_data_file(run):
    no_data(run, "no_data_file", lambda folder: None)


@case("data_file_is_directory")
def data_file_is_directory(run):
    no_data(run, "data_file_is_directory", lambda folder: (folder / DATA_FILE_NAME).mkdir())


class Held:
    """The data file held open by another process with no sharing. A Wine
    process now and then stalls while it starts: another is tried."""

    def __init__(self, run, path):
        said = b""
        for _ in range(3):
            self.process = subprocess.Popen(["wine", str(run.bin / "wintool.exe"), "hold", run.winpath(path)],
                                            env=run.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            said = b""
            deadline = time.monotonic() + PATIENCE / 3
            while b"\n" not in said and time.monotonic() < deadline:
                ready, _, _ = select.select([self.process.stdout], [], [], 0.5)
                if ready:
                    chunk = os.read(self.process.stdout.fileno(), 256)
                    if not chunk:
                        break
                    said += chunk
            if b"\n" in said:
                break
            WINE_RETRIES["file holder stalled"] += 1
            self.process.kill()
            self.process.wait()
        check(said.strip() == b"held", f"the helper could not hold {path}: {said!r}")

    def release(self):
        self.process.stdin.close()
        self.process.wait(timeout=PATIENCE)


LOAD_FAILURES = {
    "empty_file": (lambda run, f: (f / DATA_FILE_NAME).write_bytes(b""),
                   lambda run, f: "ClientDataSet1: Missing data provider or data packet."),
    "held_file": (lambda run, f: (run.make_packet(f / DATA_FILE_NAME, records=40), Held(run, f / DATA_FILE_NAME))[1],
                  lambda run, f: f'Cannot open file "{run.winpath(f / DATA_FILE_NAME)}". '
                                 f'{run.system_text(ERROR_SHARING_VIOLATION)}.'),
    "garbage_packet": (lambda run, f: (f / DATA_FILE_NAME).write_bytes(b"\x01\x02 this is no packet"),
                       lambda run, f: "Invalid data packet: neither a binary packet (96 19 E0 BD) "
                                      "nor an XML packet ('<')"),
    "missing_engine": (lambda run, f: run.make_packet(f / DATA_FILE_NAME, records=40),
                       lambda run, f: "Error loading MIDAS.DLL."),
}


def load_failure(name):
    prepare, text = LOAD_FAILURES[name]

    def run_case(run):
        folder = run.sandbox("load_error_" + name, engine=name != "missing_engine")
        held = prepare(run, folder)
        try:
            before = state(folder)
            screen = Screen(run)
            p = run.start(folder / "Quillmark.exe")
            box = expect_error_box(screen, p, text(run, folder))
            dismiss(screen, p, box)
            main = expect_closed_table(run, screen, p, CLOSED_TABLE)
            finish(run, screen, p, main, folder, before)
        finally:
            if isinstance(held, Held):
                held.release()
    return run_case


for _name in LOAD_FAILURES:
    CASES["load_error_" + _name] = load_failure(_name)


@case("no_keyintime")
def no_keyintime(run):
    folder = run.sandbox("no_keyintime")
    run.make_packet(folder / DATA_FILE_NAME, csv="NAME:string(10),QTY:i4\nabc,1\nxyz,2\n")
    before = state(folder)
    screen = Screen(run)
    p = run.start(folder / "Quillmark.exe")
    box = expect_error_box(screen, p, "SearchEdit1: Field 'KEYINTIME' not found.")
    dismiss(screen, p, box)
    main = expect_closed_table(run, screen, p, "ClientDataSet1: Field 'KEYINTIME' not found.")
    finish(run, screen, p, main, folder, before)


@case("normal_start")
def normal_start(run):
    folder = run.sandbox("normal_start")
    shutil.copy2(run.bin / DATA_FILE_NAME, folder / DATA_FILE_NAME)  # the sample that comes with the program
    values = run.keyintimes(folder / DATA_FILE_NAME)
    before = state(folder)
    screen = Screen(run)
    p = run.start(folder / "Quillmark.exe")
    main = expect_loaded(run, screen, p, folder / DATA_FILE_NAME)
    # Undecorated, the X window is exactly the window's outer frame.
    check(x_window_geometry(run) == WINDOW, f"X window at {x_window_geometry(run)}, expected {WINDOW}")

    # A click on the first data column's title sorts by it and puts the
    # focus in the edit; a second click sorts the other way.
    names = grid_parts(main["grid"])[1]
    grid = main["grid"]
    for marker in (ASCENDING, DESCENDING):
        run.click(grid["x"] + 2 + 12 + 40, grid["y"] + 2 + 8)
        wait_equal(f"the titles after a click on the first ({marker})", lambda: grid_parts(screen.main()["grid"])[1],
                   [marker + names[0]] + names[1:], p)
        wait_for("the focus in the edit", lambda: screen.main()["edit"]["focused"], p)
    in_order = sorted(values, reverse=True)
    wait_equal("the current cell after sorting", lambda: grid_parts(screen.main()["grid"])[0],
               screen.main()["edit"]["text"], p)

    # Typing a prefix (its whole text selected, typing replaces it) makes the
    # first record of the order in force with it current.
    prefix = values[len(values) // 2][:16]
    found = next(v for v in in_order if v.lower().startswith(prefix.lower()))
    run.xdotool("key", "ctrl+a")
    run.xdotool("type", "--delay", "30", prefix)
    wait_equal("the edit while typing", lambda: screen.main()["edit"]["text"], prefix, p)
    wait_equal("the current cell after typing", lambda: grid_parts(screen.main()["grid"])[0], found, p)
    finish(run, screen, p, screen.main(), folder, before)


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
    wait_equal("the current cell after Chinese input", lambda: grid_parts(screen.main()["grid"])[0], "許功蓋", p)
    wait_equal("the current row", lambda: grid_parts(screen.main()["grid"])[2], ["許功蓋", "乙"], p)
    finish(run, screen, p, screen.main(), folder, before)


def big5_folder(name, folder_name, exe_name):
    def run_case(run):
        folder = run.sandbox(name, folder=folder_name, exe_name=exe_name)
        run.make_packet(folder / DATA_FILE_NAME, records=40)
        before = state(folder)
        screen = Screen(run)
        p = run.start(folder / (exe_name + ".exe"))
        main = expect_loaded(run, screen, p, folder / DATA_FILE_NAME)
        finish(run, screen, p, main, folder, before)
    return run_case


# "許" is A5 5C in code page 950: its second byte is a backslash.
CASES["big5_folder"] = big5_folder("big5_folder", "許", "Quillmark")
CASES["big5_folder_and_name"] = big5_folder("big5_folder_and_name", "許功", "功Quillmark")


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


@case("edit_selection_drawn_only_with_the_focus")
def edit_selection_drawn_only_with_the_focus(run):
    """The edit keeps its whole text selected while it follows the grid, and
    draws the selection only while it has the focus."""
    folder = run.sandbox("edit_selection_drawn_only_with_the_focus")
    run.make_packet(folder / DATA_FILE_NAME, records=40)
    values = run.keyintimes(folder / DATA_FILE_NAME)
    before = state(folder)
    screen = Screen(run)
    p = run.start(folder / "Quillmark.exe")
    main = expect_loaded(run, screen, p, folder / DATA_FILE_NAME)
    grid = main["grid"]

    def expect(what, focused, drawn):
        wait_for(f"the focus {'in' if focused else 'not in'} the edit {what}",
                 lambda: screen.main()["edit"]["focused"] == focused, p)
        wait_for(f"the selection {'drawn' if drawn else 'not drawn'} {what}",
                 lambda: (selection_pixels(run, screen.main()["edit"]) > 50) == drawn, p,
                 describe=lambda: f"{selection_pixels(run, screen.main()['edit'])} pixels in the selection's blue")

    run.click(grid["x"] + 2 + 12 + 40, grid["y"] + grid["height"] // 2)
    wait_for("the edit following a click in the grid", lambda: screen.main()["edit"]["text"] != values[0], p)
    expect("after a click in the grid", False, False)
    run.click(grid["x"] + 2 + 12 + 40, grid["y"] + 2 + 8)
    expect("after a title click", True, True)
    run.xdotool("key", "Tab")
    expect("after Tab back to the grid", False, False)
    finish(run, screen, p, screen.main(), folder, before)


# ---- F5: the data file read again; the record copied whole ------------------

def clipboard(run):
    """The clipboard's Unicode text, and its ANSI text read as code page 950."""
    said = json.loads(run.wintool("clipboard").stdout.decode("utf-8"))
    return said["unicode"], bytes.fromhex(said["ansi"]).decode("cp950")


def sorted_descending_at(run, screen, p, target):
    """Sorts by the first column (KEYINTIME) descending and types a value
    into the edit, where the focus now is: that record becomes current.
    Returns the titles."""
    main = screen.main()
    names = grid_parts(main["grid"])[1]
    grid = main["grid"]
    for marker in (ASCENDING, DESCENDING):
        run.click(grid["x"] + 2 + 12 + 40, grid["y"] + 2 + 8)
        wait_equal(f"the titles after a click on the first ({marker})", lambda: grid_parts(screen.main()["grid"])[1],
                   [marker + names[0]] + names[1:], p)
        wait_for("the focus in the edit", lambda: screen.main()["edit"]["focused"], p)
    run.xdotool("key", "ctrl+a")
    run.xdotool("type", "--delay", "30", target)
    wait_equal("the current cell after typing", lambda: grid_parts(screen.main()["grid"])[0], target, p)
    return [DESCENDING + names[0]] + names[1:]


def search(run, screen, p, value):
    edit = screen.main()["edit"]
    run.click(edit["x"] + edit["width"] // 2, edit["y"] + edit["height"] // 2)
    wait_for("the focus in the edit", lambda: screen.main()["edit"]["focused"], p)
    run.xdotool("key", "End", "shift+Home")
    run.xdotool("type", "--delay", "30", value)
    wait_equal(f"the current cell after typing {value}", lambda: grid_parts(screen.main()["grid"])[0], value, p)


@case("refresh_keeps_place_and_copies_the_record")
def refresh_keeps_place_and_copies_the_record(run):
    folder = run.sandbox("refresh_keeps_place")
    data = folder / DATA_FILE_NAME
    run.make_packet(data, records=40)
    values = run.keyintimes(data)
    screen = Screen(run)
    p = run.start(folder / "Quillmark.exe")
    expect_loaded(run, screen, p, data)
    target = sorted(values, reverse=True)[20]
    titles = sorted_descending_at(run, screen, p, target)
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
    search(run, screen, p, new_values[50])
    finish(run, screen, p, screen.main(), folder, before)


@case("refresh_failures")
def refresh_failures(run):
    folder = run.sandbox("refresh_failures")
    data = folder / DATA_FILE_NAME
    run.make_packet(data, records=40)
    values = run.keyintimes(data)
    screen = Screen(run)
    p = run.start(folder / "Quillmark.exe")
    expect_loaded(run, screen, p, data)
    target = sorted(values, reverse=True)[20]
    titles = sorted_descending_at(run, screen, p, target)
    cannot_open = f'Cannot open file "{run.winpath(data)}". '

    def garbage():
        data.write_bytes(b"\x01\x02 this is no packet")
        return "Invalid data packet: neither a binary packet (96 19 E0 BD) nor an XML packet ('<')", None

    def held():
        run.make_packet(data, records=40)
        return cannot_open + run.system_text(ERROR_SHARING_VIOLATION) + ".", Held(run, data)

    def removed():
        data.unlink()
        return cannot_open + run.system_text(ERROR_FILE_NOT_FOUND) + ".", None

    for prepare in (garbage, held, removed):
        text, holding = prepare()
        try:
            before = state(folder)
            run.xdotool("key", "F5")
            box = expect_error_box_beside_main(screen, p, text)
            dismiss(screen, p, box)
            check(state(folder) == before, "the program's folder changed")
        finally:
            if holding is not None:
                holding.release()
        main = screen.main()
        check(grid_parts(main["grid"])[0] == target, f"the current cell after a failed F5: {grid_parts(main['grid'])[0]!r}")
        check(grid_parts(main["grid"])[1] == titles, f"the titles after a failed F5: {grid_parts(main['grid'])[1]}")
    # The records shown are still usable: they sort and they are searched.
    before = state(folder)
    grid = screen.main()["grid"]
    run.click(grid["x"] + 2 + 12 + 40, grid["y"] + 2 + 8)
    wait_equal("the titles after sorting again", lambda: grid_parts(screen.main()["grid"])[1],
               [ASCENDING + titles[0][1:]] + titles[1:], p)
    search(run, screen, p, values[5])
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
    check([c["description"] for c in rows[0]] == names, f"the first row's descriptions {rows[0]}")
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
        by_name = sorted(records, key=lambda r: r[1].encode("cp950"))
        check([[c["name"] for c in row] for row in rows] == by_name,
              f"cells after sorting {[[c['name'] for c in row] for row in rows]}, expected {by_name}")
    finally:
        watch.close()
    finish(run, screen, p, screen.main(), folder, before)


@case("screen_reader_paging")
def screen_reader_paging(run):
    """Page Down moves the records in view as a whole: a screen reader is
    told to read the table anew, and hears the new current cell's text,
    whether the cell kept its place (a name change) or moved (the focus)."""
    folder = run.sandbox("screen_reader_paging")
    run.make_packet(folder / DATA_FILE_NAME, records=200)
    before = state(folder)
    screen = Screen(run)
    p = run.start(folder / "Quillmark.exe")
    main = expect_loaded(run, screen, p, folder / DATA_FILE_NAME)
    grid_hwnd = main["grid"]["hwnd"]
    grid = read_accessible(run, grid_hwnd)
    watch = EventWatch(run, main["pid"])
    try:
        x, y, w, h = grid["children"][child_id(len(accessible_table(grid)[0]), 0, 0) - 1]["location"]
        run.click(x - 4, y + h // 2)  # the first row's indicator: the keyboard to the grid
        for page in range(2):
            del watch.events[:]
            run.xdotool("key", "Next")
            wait_for(f"the current cell after Page Down {page + 1}",
                     lambda: grid_parts(screen.main()["grid"])[0] not in ("", grid_parts(main["grid"])[0]), p)
            current = grid_parts(screen.main()["grid"])[0]
            main = screen.main()
            watch.wait("the reorder of the records in view",
                       lambda e: e["event"] == "reorder" and e["hwnd"] == grid_hwnd, p)
            watch.wait(f"the current cell {current!r} told",
                       lambda e: e["event"] in ("focus", "namechange") and e["hwnd"] == grid_hwnd
                       and e["role"] == ROLE_CELL and e["name"] == current, p)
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
