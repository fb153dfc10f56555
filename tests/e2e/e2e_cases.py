#!/usr/bin/python3
"""End-to-end cases of the built program, each in a session of its own: a
private folder with its own copy of the program, X server and session bus.
The cases both harnesses run come from tests/support/shared_cases.py through
this harness's Driver; the others are this file's.
Usage: e2e_cases.py CASE --program PATH --cdstool PATH --artifacts DIR [--packets DIR]
       e2e_cases.py --list"""

import argparse
import errno
import os
import random
import re
import shutil
import subprocess
import sys
import time
import traceback
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written beside the sources
from quillmark_e2e import (ENGINE_LIBRARY, RTL_LIBRARY, WAITING, WOULD_BLOCK, EventLog, MapLog, Session,
                           hold_exclusively, system_text, wait_equal, wait_for)
from e2e_common import (APPLICATION_TITLE, ASCENDING, DATA_FILE_NAME, DESCENDING, EDIT_WITHOUT_KEYINTIME, EMPTY_PACKET,
                        MAIN_CAPTION, SAME_TEXT_KINDS, STORED_TEXT, WINDOW, check, check_error_box_says, geometry)
import shared_cases
from screen_reader import ScreenReader

PANEL_RIGHT = (140, 454, 540, 22)  # the bottom panel right of the edit: never anything drawn on it

CASES = {}
SESSION_SETTINGS = {}  # what a case asks of its session, beyond the defaults


def case(name, **session):
    def register(fn):
        CASES[name] = fn
        SESSION_SETTINGS[name] = session
        return fn
    return register


# ---- what every road shows ------------------------------------------------

def wait_painted(s, p, window, edit=None):
    """Qt draws a window in one piece: once the panel is drawn, so is the grid.
    With the edit, the part of the panel looked at is the one right of it,
    wherever the layout put it."""
    part = PANEL_RIGHT
    if edit is not None:
        x, y, w, h = edit.extents()
        left = x - window["x"] + w + 11
        part = (left, y - window["y"], window["width"] - left - 16, h)
    wait_for("the window drawn", lambda: s.dark_pixels(window, *part) == 0, p)


def expect_loaded(s, p, packet):
    """The main window in its place with the edit showing the first record
    and the grid the packet's titles and first records; an error box
    instead fails at once with its text. Returns the window, the edit and
    the grid."""
    fields, records = s.dump(packet)
    first_value = records[0][[name for name, _ in fields].index("KEYINTIME")]
    def shown():
        box = s.atspi.error_box(p.pid)
        if box:
            raise AssertionError(f"an error box came up: {box}")
        return next((w for w in s.windows(p) if w["name"] == MAIN_CAPTION), None)

    window = wait_for("the main window", shown, p,
                      describe=lambda: f"the program's windows {s.windows(p)}")
    check(geometry(window) == WINDOW, f"main window at {geometry(window)}, expected {WINDOW}")
    edit = s.search_edit(p)
    wait_equal("the search edit after loading", edit.text, first_value, p)
    check(str(p.sandbox.dir / ENGINE_LIBRARY) in p.mapped_files(), "the engine beside the program is not loaded")
    check(str(p.sandbox.data) not in p.open_files(), "the data file is still open after loading")
    wait_painted(s, p, window, edit)
    grid = s.grid(p)
    wait_equal("the grid's titles", grid.headers, [name for name, _ in fields], p)
    shown = wait_for("rows in the grid", grid.cells, p)
    check(1 < len(shown) < len(records), f"{len(shown)} rows in view of {len(records)}")
    wait_equal("the grid's records", grid.records, len(records), p)
    comparable = [i for i, (_, kind) in enumerate(fields) if kind in SAME_TEXT_KINDS]
    check(comparable, "no field the grid shows as the dump does")
    for r, row in enumerate(shown):
        check([row[i] for i in comparable] == [records[r][i] for i in comparable],
              f"grid row {r} shows {row}, the record is {records[r]}")
    expect_current(s, p, grid, 0, first_value)
    return window, edit, grid


def expect_current(s, p, grid, row, value):
    """Waits until the current cell is in the first column (KEYINTIME) of
    the given row (None: any row) and shows the given value; returns its row."""
    def probe():
        seen = grid.current()
        if seen and len(seen) == 1:
            r, c, text = seen[0]
            if c == 0 and text == value and row in (None, r):
                return (r,)
        return None

    return wait_for(f"the current cell in row {row} showing {value!r}", probe, p,
                    describe=lambda: f"selected (row, column, text): {grid.current()}")[0]


def finish(s, p, window, before):
    s.screenshot("end", window)
    rc = s.close_and_wait(p, window)
    check(rc == 0, f"exit code {rc}\n{p.output()}")
    p.sandbox.assert_unchanged(before)


def expect_shown_sorted(p, grid, values, descending):
    shared_cases.check_run_of_sorted(wait_for("the first column", lambda: grid.column(0), p), values, descending)


def packet(s, box, records=40):
    s.make_packet(box.data, records=records)


class Held:
    def __init__(self, path):
        self.fd = hold_exclusively(path)

    def release(self):
        os.close(self.fd)


class Driver:
    """What the cases both harnesses run ask of this one
    (tests/support/shared_cases.py): the session's programs read through X
    and the accessibility bus."""

    wait = WAITING

    def __init__(self, s):
        self.s = s
        self.sample = s.program.parent / DATA_FILE_NAME
        self.make_packet = s.make_packet
        self.dump = s.dump
        self.keyintimes = s.keyintimes
        self.keys = lambda *keys: s.xdotool("key", *keys)
        self.type = s.type
        self.dismiss = s.dismiss
        self.main_window = s.main_window
        self.hold = Held

    def sandbox(self, **kw):
        box = self.s.sandbox(**kw)
        box.elsewhere = self.s.elsewhere
        return box

    def path_text(self, path):
        return str(path)

    def system_text(self, kind):
        return system_text({"held": WOULD_BLOCK, "missing": errno.ENOENT, "not a file": errno.ENXIO}[kind])

    def start(self, box, args=()):
        return self.s.start(box, args=args)

    def run_to_its_end(self, box):
        """Ending on its own is the proof that no box waits for a click; no
        window may have been mapped meanwhile."""
        s = self.s
        log = MapLog(s)
        started = time.monotonic()
        p = s.start(box)
        rc = p.wait_exit()
        took = time.monotonic() - started
        mapped = log.stop()
        check(rc == 0, f"exit code {rc}\n{p.output()}")
        check(s.windows() == [], f"windows left on the screen: {s.windows()}")
        check(not any(name == APPLICATION_TITLE for _, name in mapped), f"an error box was shown: {mapped}")
        print(f"ended after {took:.2f} s; windows mapped meanwhile: {mapped}")
        return rc

    def error_box(self, p):
        box = self.s.error_box(p)
        check(box["buttons"] == ["OK"], f"error box buttons {box['buttons']!r}")
        return box

    def main_shown(self, p):
        return any(w["name"] == MAIN_CAPTION for w in self.s.windows(p))

    def expect_loaded(self, p, box):
        window, p.edit, p.grid = expect_loaded(self.s, p, box.data)
        check(str(box.dir / RTL_LIBRARY) in p.mapped_files(),
              "the runtime library beside the program is not the one loaded")
        return window

    def _edit(self, p):
        if getattr(p, "edit", None) is None:
            p.edit = self.s.search_edit(p)
        return p.edit

    def _grid(self, p):
        if getattr(p, "grid", None) is None:
            p.grid = self.s.grid(p)
        return p.grid

    def check_engine_loaded(self, p, box, expected):
        loaded = str(box.dir / ENGINE_LIBRARY) in p.mapped_files()
        check(loaded == expected, f"engine loaded: {loaded}, expected {expected}")

    def expect_blank_grid(self, p, window):
        """One blank title over one blank row, which holds no record: a
        reader hears no row; the data file closed again."""
        wait_painted(self.s, p, window)
        grid = self._grid(p)
        wait_equal("the grid's titles", grid.headers, [""], p)
        wait_equal("the grid's records", grid.records, 0, p)
        check(str(p.sandbox.data) not in p.open_files(), "the data file is still open after the failed load")

    def edit(self, p):
        return self._edit(p).state()

    def titles(self, p):
        return self._grid(p).headers()

    def first_column(self, p):
        return self._grid(p).column(0)

    def note(self, p):
        return self.s.note(p)

    def rows_in_view(self, p):
        return self._grid(p).rows()

    def expect_current(self, p, value, row=None):
        return expect_current(self.s, p, self._grid(p), row, value)

    def expect_shown_sorted(self, p, values, descending):
        expect_shown_sorted(p, self._grid(p), values, descending)

    def click_title(self, p, window, left=40):
        self.s.click(window["x"] + 12 + left, window["y"] + 8)

    def click_cell(self, p, window, row, column=0, button=1):
        table = self._grid(p).node
        cell = table.get_column_header(column) if row < 0 else table.get_accessible_at(row, column)
        e = cell.get_extents(self.s.atspi.Atspi.CoordType.SCREEN)
        self.s.click(e.x + e.width // 2, e.y + e.height // 2, button)

    def menu_shown(self, p):
        return any(w["name"] != MAIN_CAPTION for w in self.s.windows(p))

    def clipboard(self, p):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.s.env, capture_output=True,
                              stdin=subprocess.DEVNULL, timeout=10).stdout.decode("utf-8")

    def key_down(self, key):
        self.s.xdotool("keydown", key)

    def key_up(self, key):
        self.s.xdotool("keyup", key)

    def click_edit(self, p, window):
        edit = self._edit(p)
        x, y, w, h = edit.extents()
        self.s.click(x + w // 2, y + h // 2)
        wait_for("the focus in the edit", lambda: edit.state()[1], p)

    def window_keys(self, p, window, *keys):
        self.s.keys(window, *keys)

    def selection_pixels(self, p, window):
        x, y, w, h = self._edit(p).extents()
        return self.s.selection_pixels(window, x - window["x"] + 2, y - window["y"] + 2, w - 4, h - 4)

    def screenshot(self, p, label, window):
        self.s.screenshot(label, window)

    def finish(self, p, window, box, before):
        finish(self.s, p, window, before)


for _name, _run in shared_cases.CASES.items():
    CASES[_name] = lambda s, run=_run: run(Driver(s))


# ---- cases ----------------------------------------------------------------

# A folder copied from an old Big5 system: its name is the raw bytes B3 5C
# ("許" in code page 950), no UTF-8; as text here, bytes that are no UTF-8
# stand for themselves.
RAW_BIG5_FOLDER = os.fsdecode(b"\xb3\x5c")

def big5_folder(folder, exe_name):
    run = shared_cases.big5_folder(folder, exe_name)
    return lambda s: run(Driver(s))


CASES["big5_raw_folder"] = big5_folder(RAW_BIG5_FOLDER, "Quillmark")
CASES["big5_raw_folders"] = big5_folder(os.fsdecode(b"\xb3\x5c\xa5\x5c/\xa5\x5c"), "Quillmark")


@case("big5_raw_folder_beside_its_utf8_spelling")
def big5_raw_folder_beside_its_utf8_spelling(s):
    """Beside the raw folder, one whose UTF-8 name reads the same in code
    page 950, with another data file: the program reads the file of its own
    folder."""
    decoy = s.root / "許"
    decoy.mkdir()
    s.make_packet(decoy / DATA_FILE_NAME, csv="KEYINTIME:string(19)\nDECOY\n")
    big5_folder(RAW_BIG5_FOLDER, "Quillmark")(s)


@case("second_copy")
def second_copy(s):
    box = s.sandbox()
    packet(s, box)
    before = box.state()
    first = s.start(box)
    first_window, _, _ = expect_loaded(s, first, box.data)
    second = s.start(box)
    second_window, _, _ = expect_loaded(s, second, box.data)
    s.screenshot("both")
    for p, window in ((second, second_window), (first, first_window)):
        rc = s.close_and_wait(p, window)
        check(rc == 0, f"exit code {rc}\n{p.output()}")
    box.assert_unchanged(before)


# ---- malformed packets ------------------------------------------------------

# Packets the engine refuses, written by the engine tests' generator with the
# engine's message for each (expected.tsv): truncation in every region,
# lengths and counts past the end, counts meant to make it allocate, unknown
# and mismatched type codes, object fields without their fields, bad change
# logs, broken UTF-8, malformed XML, entity tricks, deep nesting and values
# not of their field's kind.
# The dataset stops an empty file before the engine sees it.
DATASET_MESSAGES = {"Empty": EMPTY_PACKET}


# Starts the program with a sanitized build's leak checker off, and with
# it the whole allocation stacks recorded for the leak suppressions only.
WITHOUT_LEAK_CHECK = ["env"] + [
    f"{name}=" + ":".join(filter(None, [os.environ.get(name, ""), setting]))
    for name, setting in (("ASAN_OPTIONS", "detect_leaks=0"), ("LSAN_OPTIONS", "fast_unwind_on_malloc=1"))]


def malformed_packets(folder):
    """(name, file, message) of the packets in the folder, in the index's order."""
    rows = []
    for line in (folder / "expected.tsv").read_bytes().splitlines():
        file, message = line.split(b"\t", 1)
        file = file.decode()
        rows.append((file.rsplit(".", 1)[0], file, message))
    check(rows, f"no packets in {folder}")
    return rows


def box_text(message):
    """What the error box shows for an engine message (code page 950 bytes):
    the text, and whether it is the whole text (bytes that are no Big5 show
    as the program's replacement; only the part before them is compared)."""
    if message and message[-1] > ord("."):
        message += b"."
    try:
        return message.decode("cp950"), True
    except UnicodeDecodeError as e:
        return message[:e.start].decode("cp950"), False


def refuse_packet(s, p, box, name, message):
    """One start on a refused packet: the error box with the engine's message,
    the window with the table closed, exit code 0 on closing."""
    expected, whole = DATASET_MESSAGES.get(name, None), True
    if expected is None:
        expected, whole = box_text(message)
    error = s.error_box(p)
    texts = error["texts"]
    check(error["caption"] == APPLICATION_TITLE, f"error box caption {error['caption']!r}")
    check(len(texts) == 1 and (texts[0] == expected if whole else texts[0].startswith(expected)),
          f"error box says {texts!r}, expected {expected!r}{'' if whole else ' and more'}")
    s.dismiss(p, error)
    window = s.main_window(p)
    check(geometry(window) == WINDOW, f"main window at {geometry(window)}, expected {WINDOW}")
    wait_equal("the search edit of a table that never opened", s.search_edit(p).text, STORED_TEXT, p)
    wait_painted(s, p, window)
    grid = s.grid(p)
    wait_equal("the grid's titles", grid.headers, [""], p)
    wait_equal("the grid's records", grid.records, 0, p)
    check(str(box.data) not in p.open_files(), "the data file is still open after the failed load")
    rc = s.close_and_wait(p, window)
    check(rc == 0, f"exit code {rc}\n{p.output()}")


def malformed_packets_refused(half):
    """Each packet of one half of the table in turn as the data file of one
    program folder, on one X server and bus; every packet is tried, and the
    failures are listed. The halves run as two cases, side by side."""
    def run_case(s):
        rows = malformed_packets(s.packets)
        middle = len(rows) // 2
        refuse_each_packet(s, rows[:middle] if half == "first" else rows[middle:])
    return run_case


CASES["malformed_packets_first_half"] = malformed_packets_refused("first")
CASES["malformed_packets_second_half"] = malformed_packets_refused("second")


def refuse_each_packet(s, rows):
    # Without the sanitized build's leak check at each of these hundreds of
    # starts (its whole allocation stacks take three quarters of their
    # time): a refused read's leaks are the engine tests' business, which
    # read each of these packets through the engine library under the leak
    # checker, and the program's own refusal path is checked with it by the
    # load-error cases.
    box = s.sandbox()
    failures = []
    started = time.monotonic()
    for name, file, message in rows:
        if box.data.exists():
            box.data.unlink()
        shutil.copyfile(s.packets / file, box.data)
        before = box.state()
        p = s.start(box, prefix=WITHOUT_LEAK_CHECK)
        try:
            refuse_packet(s, p, box, name, message)
            box.assert_unchanged(before)
        except AssertionError as e:
            failures.append(f"{name}: {e}")
            p.kill()
    took = time.monotonic() - started
    print(f"{len(rows)} packets in {took:.1f} s, {took / len(rows):.2f} s each")
    check(not failures, f"{len(failures)} of {len(rows)} packets:\n" + "\n".join(failures))


# ---- a long session ---------------------------------------------------------

SOAK_SEED = 1847
SOAK_RECORDS = 100000
# QUILLMARK_SOAK_ACTIONS changes the number of actions, for a longer run by hand.
SOAK_ACTIONS = int(os.environ.get("QUILLMARK_SOAK_ACTIONS", 1000))
SOAK_BATCH = 50  # actions sent by one xdotool run; the program is checked after each batch
GRID_KEYS = ["Down", "Up", "Next", "Prior", "ctrl+Home", "ctrl+End", "Home", "End", "Right", "Left", "Tab",
             "a", "7", "Escape"]
WINDOW_SIZES = [(696, 480), (900, 700), (520, 360), (1000, 420)]
SMALLEST = (min(w for w, _ in WINDOW_SIZES), min(h for _, h in WINDOW_SIZES))
# What typing types, as key names: xdotool's type command takes the rest of
# a command line as its text, so a batch types with key.
TYPED = list("0123456789ab") + ["slash", "colon", "space"]
TEXT_COLUMNS = 3  # KEYINTIME, BARCODE, PRODUCT: the edit searches text after a click on their titles
# Resident memory at the end against after the first batch, and against
# half way. Orders and caches fill in the first half: the descending indexes
# of the three text columns, kept once built, the field order and the sort
# buffers take about 4 MiB of a 100,000-record table, glyph caches some
# more; 1,000 actions took 6.3 MiB. In the second half memory stays level: a
# leak of 8 KiB an action over 500 actions is past the second bound.
SOAK_GROWTH_KIB = 12 * 1024
SOAK_SECOND_HALF_GROWTH_KIB = 4 * 1024


def resident_kib(pid):
    """(resident, peak resident) of a process, KiB."""
    with open(f"/proc/{pid}/status") as f:
        fields = dict(line.split(":", 1) for line in f)
    return int(fields["VmRSS"].split()[0]), int(fields["VmHWM"].split()[0])


def soak_layout(s, p, window, edit, grid):
    """Where to click, relative to the window's top left: the titles of the
    text columns (at the top, whatever the size) and the edit (in the bottom
    panel: its distance from the bottom stays)."""
    screen = s.atspi.Atspi.CoordType.SCREEN
    titles = []
    for c in range(TEXT_COLUMNS):
        e = grid.node.get_column_header(c).get_extents(screen)
        left, right = e.x - window["x"] + 4, e.x - window["x"] + e.width - 4
        if right > left and right < SMALLEST[0] - 20:
            titles.append((left, right, e.y - window["y"] + e.height // 2))
    check(titles, "no title of a text column in view")
    x, y, w, h = edit.extents()
    return titles, (x - window["x"] + w // 2, window["height"] - (y - window["y"] + h // 2))


def soak_batch(rnd, wid, size, titles, edit_spot, count):
    """The xdotool commands of `count` random actions, and the window's size after them."""
    commands = ["windowfocus", wid]
    for _ in range(count):
        kind = rnd.choices(["key", "cell", "title", "type", "resize"], [50, 20, 8, 18, 4])[0]
        if kind == "key":
            commands += ["key", "--delay", 5, rnd.choice(GRID_KEYS)]
        elif kind == "cell":
            commands += ["mousemove", "--window", wid, rnd.randrange(14, SMALLEST[0] - 30),
                         rnd.randrange(24, SMALLEST[1] - 60), "click", 1]
        elif kind == "title":
            left, right, y = rnd.choice(titles)
            commands += ["mousemove", "--window", wid, rnd.randrange(left, right), y, "click", 1]
        elif kind == "type":
            commands += ["mousemove", "--window", wid, edit_spot[0], size[1] - edit_spot[1], "click", 1,
                         "key", "--delay", 8, "ctrl+a", *(rnd.choice(TYPED) for _ in range(rnd.randrange(1, 5)))]
        else:
            size = rnd.choice([other for other in WINDOW_SIZES if other != size])
            commands += ["windowsize", wid, *size]
    return commands, size


@case("soak")
def soak(s):
    """Random keys, clicks in the grid, title clicks, typing and resizes on a
    big table, the same ones every run, sent in batches: after each batch the
    program is alive, its window answers through the accessibility bus, and
    in the end its resident memory is about what it was after the first."""
    box = s.sandbox()
    s.make_packet(box.data, records=SOAK_RECORDS)
    before = box.state()
    p = s.start(box)
    window, edit, grid = expect_loaded(s, p, box.data)
    loaded = resident_kib(p.pid)[0]
    # The address sanitizer's runtime is a library of its own with gcc and
    # linked into the program with clang.
    sanitized = (any("libasan" in name for name in p.mapped_files())
                 or b"__asan_init" in Path(f"/proc/{p.pid}/exe").read_bytes())
    titles, edit_spot = soak_layout(s, p, window, edit, grid)
    rnd = random.Random(SOAK_SEED)
    size = (window["width"], window["height"])
    resident, boxes, done = [], [], 0
    texts, titles_seen = set(), set()
    started = time.monotonic()
    while done < SOAK_ACTIONS:
        count = min(SOAK_BATCH, SOAK_ACTIONS - done)
        commands, size = soak_batch(rnd, window["id"], size, titles, edit_spot, count)
        s.xdotool(*commands)
        done += count
        check(p.poll() is None, f"the program ended after {done} actions\n{p.output()}")
        # A search the edit cannot make is an error box, as it would be for a
        # user; it is dismissed and the session goes on.
        box_up = s.atspi.error_box(p.pid)
        if box_up:
            boxes.append((done, box_up["texts"]))
            s.dismiss(p, s.error_box(p))
        headers = wait_for(f"the window answering after {done} actions",
                           lambda: edit.text() is not None and grid.headers(), p)
        texts.add(edit.text())
        titles_seen.add(tuple(headers))
        # Resizes sent in one batch reach the window one after another: on
        # a loaded machine it may still be passing through them. It must end
        # at the last one, whatever it was doing when the others arrived.
        def at_size():
            return next((w for w in [s.main_window(p)] if (w["width"], w["height"]) == size), None)
        shown = wait_for(f"the window at {size[0]}x{size[1]} after {done} actions", at_size, p,
                         describe=lambda: f"{s.main_window(p)}")
        resident.append(resident_kib(p.pid)[0])
    took = time.monotonic() - started
    peak = resident_kib(p.pid)[1]
    print(f"{done} actions in {took:.1f} s; resident KiB after loading {loaded}, after the first batch "
          f"{resident[0]}, at the end {resident[-1]}, peak {peak}; every batch: {resident}")
    print(f"error boxes dismissed: {boxes or 'none'}; {len(texts)} texts of the edit and "
          f"{len(titles_seen)} rows of titles seen")
    # The actions reached the program: the edit followed records and
    # searches, and titles were clicked.
    check(len(texts) > 1, f"the edit showed only {texts}")
    check(any(ASCENDING in t or DESCENDING in t for row in titles_seen for t in row),
          f"no title was ever marked sorted: {titles_seen}")
    if sanitized:
        # Freed memory waits in the address sanitizer's quarantine, so
        # resident memory says nothing; its leak checker, which runs at the
        # exit, fails the exit code on a leak.
        print("sanitized build: memory left to the leak checker")
    else:
        check(resident[-1] <= resident[0] + SOAK_GROWTH_KIB,
              f"resident memory grew from {resident[0]} to {resident[-1]} KiB")
        half = resident[(len(resident) - 1) // 2]
        check(resident[-1] <= half + SOAK_SECOND_HALF_GROWTH_KIB,
              f"resident memory grew from {half} KiB half way to {resident[-1]} KiB")
    finish(s, p, shown, before)


# ---- screen resolution ------------------------------------------------------

# The stored layout, at 96 pixels per inch and a text height of 13: the
# bottom panel from 416 to 446 in the client area, the edit at 2, 4 in it,
# 127 wide.
STORED_TEXT_HEIGHT = 13
PANEL_TOP, PANEL_BOTTOM = 416, 446
EDIT_LEFT, EDIT_TOP, EDIT_WIDTH = 2, 4, 127


def mul_div(a, b, c):
    """a * b / c rounded to the nearest, halves away from zero."""
    q, r = divmod(abs(a * b), c)
    q += 2 * r >= c
    return q if (a * b >= 0) == (c > 0) else -q


def high_resolution(dpi):
    """On a screen of another resolution the window keeps its stored place
    and outer size, pixel for pixel (Qt stretches nothing: its device pixel
    ratio would make the window larger); the font follows the resolution and
    the controls follow the text height measured in it, which the edit's
    height shows (AutoSize: text height + 8)."""
    def run(s):
        box = s.sandbox()
        packet(s, box)
        before = box.state()
        p = s.start(box)
        window, edit, grid = expect_loaded(s, p, box.data)
        s.screenshot("start", window)
        x, y, w, h = edit.extents()
        measured = h - 8
        proportional = STORED_TEXT_HEIGHT * dpi / 96
        check(proportional - 2 <= measured <= proportional + 3,
              f"text {measured} pixels high at {dpi} dpi, 13 at 96")

        def scaled(v):
            return mul_div(v, measured, STORED_TEXT_HEIGHT)
        panel = scaled(PANEL_BOTTOM) - scaled(PANEL_TOP)
        expected = (scaled(EDIT_LEFT), window["height"] - panel + scaled(EDIT_TOP),
                    scaled(EDIT_LEFT + EDIT_WIDTH) - scaled(EDIT_LEFT))
        seen = (x - window["x"], y - window["y"], w)
        check(seen == expected, f"edit at {seen} (left, top, width in the window), expected {expected} "
                                f"for a text height of {measured}")
        screen = s.atspi.Atspi.CoordType.SCREEN
        title = grid.node.get_column_header(0).get_extents(screen).height
        row = grid.node.get_accessible_at(0, 0).get_extents(screen).height
        check((title, row) == (measured + 3, measured + 3),
              f"title row {title} and data rows {row} high, expected {measured + 3} (16 at 96 dpi)")
        print(f"at {dpi} dpi: text height {measured}, edit {w}x{h}, panel {panel}, rows {row}")
        finish(s, p, window, before)
    return run


for _dpi in (120, 144):
    case(f"resolution_{_dpi}_dpi", dpi=_dpi)(high_resolution(_dpi))


# ---- the search edit's selection -------------------------------------------

# ---- F5: the data file read again ----------------------------------------

def title_widths(grid):
    """The width of each column's title on the screen."""
    screen = grid.reader.Atspi.CoordType.SCREEN
    return grid._read(lambda t: [grid._fresh(t.get_column_header(c)).get_extents(screen).width
                                 for c in range(t.get_n_columns())])


def write_atomically(s, box, records):
    """A new data file written beside the old one, then renamed over it."""
    beside = s.make_packet(box.dir / "stubroll.new", records=records)
    os.rename(beside, box.data)


@case("refresh_keeps_place")
def refresh_keeps_place(s):
    box = s.sandbox()
    packet(s, box, records=40)
    p = s.start(box)
    values = s.keyintimes(box.data)
    window, edit, grid = expect_loaded(s, p, box.data)
    target = sorted(values, reverse=True)[20]
    row, titles = shared_cases.sorted_descending_at(Driver(s), p, window, values, target)
    widths = wait_for("the titles' widths", lambda: title_widths(grid), p)
    # The generator makes the same first 40 records again, and 25 later ones.
    write_atomically(s, box, 65)
    new_values = s.keyintimes(box.data)
    check(new_values[:40] == values, "the larger file does not begin with the same records")
    before = box.state()
    # The newer records sort above the current one, which keeps its row,
    # so the rows in view look as before. Keys are taken in order: once the
    # selection made after F5 shows, the read is over.
    s.keys(window, "F5", "shift+Home")
    wait_equal("the edit after F5 (text, focused, selection)", edit.state, (target, True, (0, len(target))), p)
    expect_shown_sorted(p, grid, new_values, True)
    expect_current(s, p, grid, row, target)
    wait_equal("the titles after F5", grid.headers, titles, p)
    check(title_widths(grid) == widths, f"column widths {title_widths(grid)}, before {widths}")
    s.screenshot("refreshed", window)
    # The newer records are there, and searched as the others.
    s.xdotool("key", "ctrl+a")
    s.type(new_values[50])
    expect_current(s, p, grid, None, new_values[50])
    finish(s, p, window, before)


# ---- nothing written -----------------------------------------------------

TRACED = "open,openat,openat2,creat,truncate,rename,renameat,renameat2,unlink,unlinkat,rmdir," \
         "mkdir,mkdirat,link,linkat,symlink,symlinkat"
WRITE_FLAGS = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_TMPFILE")
# "PID  call(arguments": a call cut in two by another thread keeps its
# arguments on this first line. With -y a descriptor shows its path: 3</dir>.
CALL = re.compile(r"^(\d+) +(\w+)\((.*)$")
PATH_ARG = re.compile(r'(?:(?:AT_FDCWD|\d+)<([^>]*)>, )?"((?:[^"\\]|\\.)*)"')


def traced_calls(trace):
    """(call, paths, writes) of every traced call, whatever its result: the
    paths it names, made absolute, and whether it opens for writing."""
    calls = []
    for line in trace.splitlines():
        m = CALL.match(line)
        if not m:
            continue
        call, args = m.group(2), m.group(3)
        paths = [path if path.startswith("/") or not base else base.rstrip("/") + "/" + path
                 for base, path in PATH_ARG.findall(args)]
        writes = not call.startswith("open") or bool(WRITE_FLAGS.search(args))
        calls.append((call, paths, writes))
    return calls


@case("strace_no_writes")
def strace_no_writes(s):
    box = s.sandbox()
    packet(s, box)
    values = s.keyintimes(box.data)
    trace_file = s.logs / "trace.txt"
    before = box.state()
    # A sanitized build's leak checker cannot run while the program is traced.
    p = s.start(box, prefix=WITHOUT_LEAK_CHECK + ["strace", "-f", "-qq", "-y", "-o", str(trace_file),
                                                  "-e", f"trace={TRACED}"])
    window, edit, _ = expect_loaded(s, p, box.data)
    # Some use: a key in the grid, a title click, typing a search.
    s.keys(window, "Down")
    wait_equal("the edit after Down in the grid", edit.text, values[1], p)
    s.click(window["x"] + 12 + 40, window["y"] + 8)
    wait_for("the focus in the edit after the title click", lambda: edit.state()[1], p)
    s.type(values[5][:16])
    wait_equal("the edit while typing", edit.text, values[5][:16], p)
    finish(s, p, window, before)

    calls = traced_calls(trace_file.read_text(errors="replace"))
    # The reading of the data file and the engine are among the calls seen,
    # so the trace covers the program.
    for name in (box.data, box.dir / ENGINE_LIBRARY):
        check(any(c.startswith("open") and paths == [str(name)] and not w for c, paths, w in calls),
              f"the trace shows no reading of {name}")
    # What the libraries underneath may write: the session's private home,
    # runtime, cache and configuration folders (font caches, the runtime
    # folder's check) and /dev/null. Nothing else, and so never the program's
    # folder, the working folder or the data file.
    allowed = [str(d) for d in s.private_dirs] + ["/dev/null"]
    writing = [(c, path) for c, paths, w in calls if w for path in paths]
    bad = [(c, path) for c, path in writing if not any(path == a or path.startswith(a + "/") for a in allowed)]
    check(not bad, "written, created or removed outside the session's private folders:\n" +
          "\n".join(f"  {c} {path}" for c, path in bad))
    print(f"{len(calls)} calls traced; those that write, create or remove a name: {writing or 'none'}")


@case("screen_reader")
def screen_reader(s):
    """What a blind user hears from a real screen reader, step by step, on
    a thousand records; every step by keyboard, each judged by what the
    reader says. The phrases of each step go to orca-steps.txt among the
    logs."""
    box = s.sandbox()
    s.make_packet(box.data, records=1000)
    fields, records = s.dump(box.data)
    names = [name for name, _ in fields]
    keyintime, barcode = names.index("KEYINTIME"), names.index("BARCODE")
    reader = ScreenReader(s)
    steps = open(s.logs / "orca-steps.txt", "w", encoding="utf-8")

    def step(name, *phrases):
        heard = reader.wait_said(name, *phrases, program=p)
        steps.write(f"{name}: {heard}\n")
        steps.flush()
        return heard

    def moved(key, previous):
        """Presses a key in the grid and returns the current record it
        moves to, as (row among all records, text)."""
        reader.start_step()
        s.xdotool("key", key)
        row, _, text = wait_for(f"the current cell to move on {key}",
                                lambda: (seen := grid.current_record()) and seen[0][0] != previous and seen[0], p)
        return row, text

    try:
        p = s.start(box)
        window, edit, grid = expect_loaded(s, p, box.data)
        rows = grid.rows()

        step("start: the window, the grid and its current cell", r"^FormQuillmark frame", r"^DBGrid1",
             r"^table with 1000 rows 9 columns", re.escape(records[0][keyintime]))

        # Moving reads the new cell; the edit, refilled without the focus,
        # says nothing.
        reader.start_step()
        s.keys(window, "Down")
        heard = step("Down: the next record", re.escape(records[1][keyintime]))
        s.keys(window, "Right")
        heard += step("Right: the next column's title and cell",
                      "^BARCODE column header " + re.escape(records[1][barcode]))
        check(not any("selected" in phrase for phrase in heard), f"a stray 'selected' while moving: {heard}")
        s.keys(window, "Left")
        step("Left", "^KEYINTIME column header")

        # Every move that scrolls is heard as a move inside the view is.
        reader.start_step()
        s.xdotool("key", "--delay", 60, *["Down"] * (rows - 1))
        step("scroll: Down past the last row in view", re.escape(records[rows][keyintime]))
        row, text = moved("Next", rows)
        check(row == 2 * rows, f"Page Down went to record {row + 1}")
        step("scroll: Page Down", re.escape(text))

        # Where am I: the place among all records.
        reader.start_step()
        s.xdotool("key", "KP_Enter")
        step("position: where am I in the middle", f"row {row + 1} of 1000")
        row, text = moved("Prior", row)
        step("scroll: Page Up", re.escape(text))
        row, text = moved("ctrl+End", row)
        check(row == len(records) - 1, f"Ctrl+End went to record {row + 1}")
        step("scroll: Ctrl+End", re.escape(records[-1][keyintime]))

        reader.start_step()
        s.xdotool("key", "KP_Enter")
        step("position: where am I at the end", r"row 1000 of 1000")
        row, text = moved("ctrl+Home", row)
        step("scroll: Ctrl+Home", re.escape(records[0][keyintime]))

        # The context menu's first entry sorts by the current column as a
        # click on its title does: the title gets its marker and says its
        # sort, the focus moves to the edit, which is heard with the current
        # record's value, then the column it now searches and its sort.
        s.xdotool("key", "Right")
        step("Right again", "^BARCODE column header " + re.escape(records[0][barcode]))
        names_changed = EventLog(s, "object:property-change:accessible-name")
        reader.start_step()
        s.keys(window, "Menu")
        heard = step("the context menu", r"^Sort by this column")
        # The menu's keys are heard with its entries, and nothing of the
        # window while the menu is up.
        s.xdotool("key", "Down")
        heard += step("menu keys: Find", r"^Find.*Ctrl\+F")
        s.xdotool("key", "Up")
        heard += step("menu keys: Sort by this column", r"^Sort by this column.*Ctrl\+Shift\+S")
        check(not any("frame" in phrase for phrase in heard), f"the window's name while the menu is up: {heard}")
        s.xdotool("key", "Return")
        step("Sort by this column: the edit", r"^SearchEdit1 text", re.escape(records[0][barcode]),
             "^" + ASCENDING + "BARCODE, sorted ascending")
        wait_equal("the titles after sorting", grid.headers, [names[0], ASCENDING + names[1]] + names[2:], p)
        check(grid.header_description(1) == "sorted ascending",
              f"the sorted title's description: {grid.header_description(1)!r}")
        names_changed.wait(lambda event: event.source.get_name() == ASCENDING + names[1], "the title's name change", p)
        wait_equal("the edit after sorting (text, focused, selection)", edit.state,
                   (records[0][barcode], True, (0, len(records[0][barcode]))), p)

        # Back in the grid by Tab; coming back into the sorted column reads
        # its title with the marker.
        reader.start_step()
        s.xdotool("key", "Tab")
        step("Tab back to the grid", re.escape(records[0][barcode]))
        s.xdotool("key", "Left")
        step("Left", "^KEYINTIME column header")
        s.xdotool("key", "Right")
        step("Right into the sorted column", "^" + ASCENDING + "BARCODE column header " +
             re.escape(records[0][barcode]))

        # To the search by Ctrl+F; typing tells what the search found, and
        # that a prefix matches nothing; Tab reads the found cell.
        reader.start_step()
        s.xdotool("key", "ctrl+f")
        step("Ctrl+F: the search edit", r"^SearchEdit1 text", re.escape(records[0][barcode]))
        target = records[len(records) // 2][barcode]
        prefix = target[:7]
        ordered = sorted(r[barcode] for r in records)
        found = next(v for v in ordered if v.startswith(prefix))
        position = ordered.index(found) + 1
        s.type(prefix)
        wait_equal("the edit while typing", edit.text, prefix, p)
        expect_current_text(p, grid, found)
        step("find feedback: the record found", re.escape(f"{found}, row {position} of 1000"))
        s.type("x")
        step("find feedback: no match", r"^no match")
        # The caret through Chinese text: each character is read as the
        # caret passes it, and the program goes on answering.
        # One character at a time: xdotool types a character of no key of the
        # keyboard by mapping it to a spare key for the moment, and the next
        # such character, typed before the program read the first, takes
        # that key over.
        for typed in ("花", "花生"):
            s.type(typed[-1])
            wait_equal("the edit with Chinese text", edit.text, prefix + "x" + typed, p)
        reader.start_step()
        s.xdotool("key", "Left")
        step("caret through Chinese text: Left", r"^生")
        # The next Left is judged by the program answering after it: on a
        # loaded machine the reader was once heard to drop its phrase.
        s.xdotool("key", "Left", "End", "BackSpace", "BackSpace", "BackSpace")
        wait_equal("the edit answering after the caret's walk", edit.text, prefix, p)
        step("find feedback: the match again", re.escape(f"{found}, row {position} of 1000"))
        s.xdotool("key", "Tab")
        step("Tab back to the found record", re.escape(found))

        # Sorting the same column again is heard too: descending now.
        reader.start_step()
        s.keys(window, "Menu")
        step("the context menu again", r"^Sort by this column")
        s.xdotool("key", "Return")
        step("Sort by this column again", r"^SearchEdit1 text", "^" + DESCENDING + "BARCODE, sorted descending")

        # A re-read that leaves another record in the current row reads it:
        # the last of a shorter file, in the same order.
        reader.start_step()
        s.xdotool("key", "Tab")
        step("Tab back to the grid again", re.escape(found))
        reader.start_step()
        s.xdotool("key", "ctrl+End")
        step("Ctrl+End in the sorted column", re.escape(ordered[0]))
        write_atomically(s, box, 500)
        reader.start_step()
        s.xdotool("key", "F5")
        wait_equal("the grid's records after F5", grid.records, 500, p)
        _, _, now = wait_for("the current cell after F5", lambda: (seen := grid.current_record()) and seen[0], p)
        step("reload: F5 with a shorter file", re.escape(now))

        # Keeping only matching records is heard where the keyboard is, the
        # search edit or the grid: the panel's note with the count; showing
        # all again says so.
        _, shorter = s.dump(box.data)
        values = [r[barcode] for r in shorter]

        def kept_note(text):
            kept = sum(v.lower().startswith(text.lower()) for v in values)
            return kept, (re.escape(f'BARCODE begins with "{text}"') + ".*" +
                          re.escape(f"{kept} of {len(values)} records"))

        def shown_all(name):
            reader.start_step()
            s.xdotool("key", "ctrl+shift+l")
            wait_equal("the records shown again", grid.records, len(values), p)
            step(name, re.escape(f"all {len(values)} records shown"))

        reader.start_step()
        s.xdotool("key", "ctrl+f")
        step("Ctrl+F before keeping records", r"^SearchEdit1 text")
        prefix = values[len(values) // 3][:5]
        s.type(prefix)
        wait_equal("the edit before keeping records", edit.text, prefix, p)
        kept, note = kept_note(prefix)
        reader.start_step()
        s.xdotool("key", "ctrl+shift+f")
        wait_equal("the records kept from the edit", grid.records, kept, p)
        step("keep only matching records: the note, in the search edit", note)
        reader.start_step()
        s.xdotool("key", "Tab")
        step("Tab to the kept records", re.escape(prefix))
        shown_all("show all records: in the grid")
        # In the grid the edit holds the current record's value.
        current = wait_for("the edit following the grid", lambda: edit.text() or None, p)
        kept, note = kept_note(current)
        reader.start_step()
        s.xdotool("key", "ctrl+shift+f")
        wait_equal("the records kept from the grid", grid.records, kept, p)
        step("keep only matching records: the note, in the grid", note)
        shown_all("show all records again: in the grid")
        finish(s, p, window, box.state())

        # An empty table: its columns and no rows.
        empty = s.sandbox("empty")
        s.make_packet(empty.data, csv="KEYINTIME:string(19),BARCODE:string(13)\n")
        reader.start_step()
        p = s.start(empty)
        step("empty table", r"^table with 0 rows 2 columns")
        window = s.main_window(p)
        finish(s, p, window, empty.state())
    finally:
        steps.close()
        reader.stop()


# ---- the user's language -------------------------------------------------

TAIWAN = "zh_TW.UTF-8"
# The grid's menu in Traditional Chinese, in its order.
CHINESE_MENU = ["依此欄排序", "尋找", "複製", "複製整筆紀錄", "自動調整欄寬", "重新整理"]


class MenuEntriesFocused:
    """The names of the menu entries that take the focus, in turn, each once,
    read as the events come: an entry is gone with its menu."""

    def __init__(self, s):
        self.log = EventLog(s, "object:state-changed:focused")
        self.names = []
        self._read = 0

    def __call__(self):
        self.log.reader._pump()
        Role = self.log.reader.Atspi.Role
        for event in self.log.events[self._read:]:
            try:
                if event.detail1 == 1 and event.source.get_role() == Role.MENU_ITEM:
                    name = event.source.get_name()
                    if name not in self.names:
                        self.names.append(name)
            except Exception:
                pass  # an entry already gone
        self._read = len(self.log.events)
        return self.names


def menu_heard(s, p, window, count):
    """The grid's menu opened by its key and walked down entry by entry, as
    the accessibility bus names each entry it focuses; closed again."""
    focused = MenuEntriesFocused(s)
    s.keys(window, "Menu")
    for n in range(1, count + 1):
        if n > 1:
            s.xdotool("key", "Down")
        wait_for(f"menu entry {n} focused", lambda: len(focused()) >= n, p,
                 describe=lambda: f"entries focused: {focused()}")
    s.xdotool("key", "Escape")
    return focused.names


@case("traditional_chinese")
def traditional_chinese(s):
    """A user whose locale is Taiwan's hears the program's own texts in
    Traditional Chinese, and Qt's own (the error box's button) too; the
    captions, the titles, the sort markers and the messages stay as they are."""
    box = s.sandbox()
    s.make_packet(box.data, csv="NAME:string(10),QTY:i4\nabc,1\nxyz,2\n")
    p = s.start(box, locale=TAIWAN)
    error = s.error_box(p)
    check_error_box_says(error["caption"], error["texts"], EDIT_WITHOUT_KEYINTIME)
    check(error["buttons"] == ["確定"], f"error box buttons {error['buttons']!r}")
    s.screenshot("error-box", error["window"])
    s.dismiss(p, error)
    rc = s.close_and_wait(p, s.main_window(p))
    check(rc == 0, f"exit code {rc}\n{p.output()}")

    box = s.sandbox(folder="records")
    s.make_packet(box.data, records=40)
    fields, records = s.dump(box.data)
    names = [name for name, _ in fields]
    before = box.state()
    p = s.start(box, locale=TAIWAN)
    window, edit, grid = expect_loaded(s, p, box.data)
    wait_equal("the titles", grid.headers, names, p)
    heard = menu_heard(s, p, window, len(CHINESE_MENU))
    check(heard == CHINESE_MENU, f"the menu's entries heard: {heard}")

    # The first entry sorts by the current column: the title keeps its
    # name behind the marker, and says its sort in Chinese.
    s.keys(window, "Menu")
    s.xdotool("key", "Return")
    wait_equal("the titles after sorting", grid.headers, [ASCENDING + names[0]] + names[1:], p)
    wait_equal("the sorted title's description", lambda: grid.header_description(0), "遞增排序", p)
    s.screenshot("sorted", window)
    finish(s, p, window, before)


# ---- values far longer than a cell shows ------------------------------------

HUGE_VALUES = {1: 1 << 20, 2: 100 << 20}  # record: the length of its NOTE, a megabyte and a hundred
SHOWN_TEXT_MOST_BYTES = 4096  # what the grid draws, measures and names of a value (controls/ShownText.h)


def clipboard_length(s):
    """The clipboard's text as another program reads it, in bytes of UTF-8
    (the values here are ASCII: one a character); None while it has none."""
    r = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=s.env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60)
    return len(r.stdout) if r.returncode == 0 else None


@case("huge_values")
def huge_values(s):
    """A packet made here with a value of a megabyte and one of a hundred: the
    window paints and answers at once, names the cells by their start, Ctrl+C
    puts each whole value on the clipboard, and fitting the column ends."""
    box = s.sandbox()
    rows = [f"A{r},{'W' * n if r == 1 else ('x' * 63 + ' ') * (n // 64)},{r}" for r, n in HUGE_VALUES.items()]
    rows += [f"A{r},short {r},{r}" for r in range(3, 30)]
    s.make_packet(box.data, csv="KEYINTIME:string(20),NOTE:string(20),QTY:i4\n" + "\n".join(rows) + "\n")
    before = box.state()
    p = s.start(box)
    window = s.main_window(p)
    wait_painted(s, p, window)
    grid = s.grid(p)
    wait_equal("the start the grid names the huge cells by", lambda: [len(t) for t in grid.column(1)[:3]],
               [SHOWN_TEXT_MOST_BYTES, SHOWN_TEXT_MOST_BYTES, len("short 3")], p)
    s.screenshot("loaded", window)
    s.keys(window, "Right")
    for record, length in HUGE_VALUES.items():
        if record > 1:
            s.keys(window, "Down")
        wait_for(f"the current cell in record {record}'s NOTE",
                 lambda: (seen := grid.current()) and seen[0][:2] == (record - 1, 1), p,
                 describe=lambda: f"selected (row, column, text): {grid.current()}")
        s.keys(window, "ctrl+c")
        wait_equal(f"the clipboard's length after Ctrl+C on record {record}", lambda: clipboard_length(s), length, p)
    # A double click on the right edge of NOTE's title fits the column to
    # the widest start shown.
    screen = s.atspi.Atspi.CoordType.SCREEN
    title = grid.node.get_column_header(1).get_extents(screen)
    s.xdotool("mousemove", "--sync", title.x + title.width - 1, title.y + title.height // 2, "click", "--repeat", 2,
              "--delay", 80, 1)
    wait_for("the fitted column far wider than it was",
             lambda: grid.node.get_column_header(1).get_extents(screen).width > 20 * title.width, p,
             describe=lambda: f"NOTE's title {grid.node.get_column_header(1).get_extents(screen).width} wide")
    s.keys(window, "Down")
    wait_for("the grid answering after the fit", lambda: (seen := grid.current()) and seen[0][:2] == (2, 1), p,
             describe=lambda: f"selected (row, column, text): {grid.current()}")
    finish(s, p, window, before)


def expect_current_text(p, grid, value):
    wait_for(f"the current cell showing {value!r}",
             lambda: (seen := grid.current()) and len(seen) == 1 and seen[0][2] == value, p,
             describe=lambda: f"selected (row, column, text): {grid.current()}")


def main():
    if sys.argv[1:] == ["--list"]:
        print(";".join(CASES))
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--program", required=True)
    parser.add_argument("--cdstool", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--packets", help="the folder of malformed packets and their expected.tsv")
    a = parser.parse_args()
    started = time.monotonic()
    try:
        with Session(a.case, a.program, a.cdstool, a.artifacts, **SESSION_SETTINGS.get(a.case, {})) as s:
            s.packets = Path(a.packets) if a.packets else None
            CASES[a.case](s)
    except Exception:
        traceback.print_exc()
        print(f"FAILED {a.case}")
        return 1
    print(f"passed {a.case} in {time.monotonic() - started:.1f} s (screenshots in {a.artifacts})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
