"""The end-to-end cases both harnesses run (tests/e2e on X, tests/e2e-windows
under Wine), written once: what each prepares, does and expects to see (the
program's texts are e2e_common's). Each harness hands a case its driver,
which starts the program and reads its windows its own way:

  d.wait                      the harness's Waiting (until, equal)
  d.sample                    the sample packet built beside the program
  d.sandbox(folder=, exe_name=, engine=)
                              a folder of its own with a copy of the program:
                              .dir, .exe, .data, .elsewhere (the folder it is
                              started from), .state(), .assert_unchanged(before)
  d.make_packet(path, records=, csv=), d.dump(path), d.keyintimes(path)
  d.path_text(path)           a path as the program writes it in a message
  d.system_text(kind)         the system's text for "held" (another program
                              holds the file), "missing" (no such file) and
                              "not a file" (a named pipe in its place)
  d.hold(path)                another program holding the file; .release()
  d.start(box, args=())       a start of the program copy: a program
  d.run_to_its_end(box)       a start that must end on its own showing no
                              window; its exit code
  d.error_box(p)              the program's error box once it is up:
                              caption, texts, buttons (the harness checks
                              its one button)
  d.main_shown(p)             whether the main window is on the screen
  d.dismiss(p, box)
  d.expect_loaded(p, box)     the main window of a start that loaded the
                              packet, checked against its dump; the window
  d.main_window(p)
  d.check_engine_loaded(p, box, expected)
  d.expect_blank_grid(p, w)   the grid of a table it never saw open
  d.edit(p)                   the search edit's (text, focused, selection)
  d.titles(p)                 the grid's column titles
  d.first_column(p)           the first column's texts as a screen reader
                              reads the grid, top row first
  d.note(p)                   the panel's note as a screen reader reads it;
                              None while there is none
  d.rows_in_view(p)           how many data rows the grid shows, where the
                              harness can tell (else None)
  d.expect_current(p, value, row=None)
                              waits for the current cell in the first column
                              showing value, in that row of the view where
                              the harness can tell rows; returns its row
  d.expect_shown_sorted(p, values, descending)
                              the first column in view is a run of the values
                              sorted
  d.click_title(p, w, left=40), d.click_edit(p, w)
  d.click_cell(p, w, row, column=0, button=1)
                              a click on a data cell (row -1: the column's
                              title), with the left (1) or right (3) button
  d.menu_shown(p)             whether a popup menu of the program is up
  d.clipboard(p)              the clipboard's text
  d.key_down(key), d.key_up(key)
                              a key pressed and held, and let go
  d.window_keys(p, w, *keys)  keys to the window's focused control, after
                              giving the window the keyboard
  d.keys(*keys), d.type(text) keys and text to whatever has the keyboard
  d.selection_pixels(p, w)    pixels of the edit drawn in the selection's blue
  d.screenshot(p, label, w)   where the harness keeps pictures
  d.finish(p, w, box, before) closes the window: exit code 0, folder unchanged
"""

import os
import shutil
import time

from e2e_common import (ASCENDING, CANNOT_OPEN, CLOSED_TABLE, DATA_FILE_NAME, DESCENDING, EDIT_WITHOUT_KEYINTIME,
                        EMPTY_PACKET, NO_ENGINE, NOT_A_PACKET, STORED_TEXT, TABLE_WITHOUT_KEYINTIME, TOO_SHORT, WINDOW,
                        case_table, check, check_error_box_says, geometry)

GARBAGE = b"\x01\x02 this is no packet"
DECOY_CSV = "KEYINTIME:string(19)\nDECOY\n"

CASES, case = case_table()


# ---- what every road shows ------------------------------------------------

def expect_error_box(d, p, text, main_hidden):
    """The error box with exactly the text; at start the main window waits
    until it is dismissed."""
    box = d.error_box(p)
    check_error_box_says(box["caption"], box["texts"], text)
    if main_hidden:
        check(not d.main_shown(p), "the main window is shown before the error box is dismissed")
    return box


def check_run_of_sorted(shown, values, descending):
    """The first column's texts in view are a run of the sorted values
    (KEYINTIME is ASCII, so the order of Python's strings is that of bytes)."""
    in_order = sorted(values, reverse=descending)
    check(shown, "no rows shown")
    check(shown == sorted(shown, reverse=descending), f"rows shown out of order: {shown}")
    check(any(in_order[i:i + len(shown)] == shown for i in range(len(in_order) - len(shown) + 1)),
          f"the rows shown are no run of the sorted records: {shown}")


def select_edit_text():
    """The keys that select the edit's whole text on both systems (the
    system's EDIT control knows no Ctrl+A)."""
    return ("End", "shift+Home")


def expect_closed_table(d, p, w, typing_error):
    """The window after a failed load: the edit keeps the text it was stored
    with, the grid shows a table it never saw open, and typing into the edit
    searches a table that cannot search: the error box again, the typed text
    kept."""
    check(geometry(w) == WINDOW, f"main window at {geometry(w)}, expected {WINDOW}")
    d.wait.equal("the search edit of a table that never opened", lambda: d.edit(p)[0], STORED_TEXT, p)
    d.expect_blank_grid(p, w)
    d.click_edit(p, w)
    d.keys("End")
    d.type("2")
    box = expect_error_box(d, p, typing_error, main_hidden=False)
    d.dismiss(p, box)
    d.wait.equal("the edit after the search error", lambda: d.edit(p)[0], STORED_TEXT + "2", p)


def expect_closed_after_blank_title(d, p, w):
    """A click on the blank title empties the edit's field name and gives it
    the focus; the table is closed all the same, and typing says so."""
    d.keys("Tab")
    d.wait.until("the focus back in the grid", lambda: not d.edit(p)[1], p)
    d.click_title(p, w, left=30)
    d.wait.until("the focus in the edit after the click on the blank title", lambda: d.edit(p)[1], p)
    d.keys(*select_edit_text())
    d.type("b")
    box = expect_error_box(d, p, CLOSED_TABLE, main_hidden=False)
    d.dismiss(p, box)
    d.wait.equal("the edit after the search error", lambda: d.edit(p)[0], "b", p)


def packet(d, box, records=40):
    d.make_packet(box.data, records=records)


# ---- no data file: nothing shown ------------------------------------------

def no_data(d, make):
    box = d.sandbox()
    make(box)
    before = box.state()
    rc = d.run_to_its_end(box)
    check(rc == 0, f"exit code {rc}")
    box.assert_unchanged(before)


@case("no_data_file")
def no_data_file(d):
    no_data(d, lambda box: None)


@case("data_file_is_directory")
def data_file_is_directory(d):
    no_data(d, lambda box: box.data.mkdir())


@case("data_file_is_named_pipe")
def data_file_is_named_pipe(d):
    no_data(d, lambda box: os.mkfifo(box.data))


# ---- loads that fail ------------------------------------------------------

def write_bytes(data):
    def prepare(d, box):
        box.data.write_bytes(data)
    return prepare


def held_packet(d, box):
    packet(d, box)
    return d.hold(box.data)


def held_text(d, box):
    return CANNOT_OPEN.format(path=d.path_text(box.data), reason=d.system_text("held"))


# How the sandbox is prepared (what it returns is held until the end), the
# text of the error box, and whether the engine gets loaded. The texts show
# the full-stop rule: a message ending in a letter gets one, one ending in
# ")" none.
LOAD_FAILURES = {
    "empty_file": (write_bytes(b""), lambda d, box: EMPTY_PACKET, False),
    "held_file": (held_packet, held_text, False),
    "garbage_packet": (write_bytes(GARBAGE), lambda d, box: NOT_A_PACKET, True),
    "too_short_packet": (write_bytes(b"ab"), lambda d, box: TOO_SHORT, True),
    "missing_engine": (packet, lambda d, box: NO_ENGINE, False),
}


def load_failure(name):
    prepare, text, engine_loaded = LOAD_FAILURES[name]

    def run(d):
        box = d.sandbox(engine=name != "missing_engine")
        held = prepare(d, box)
        try:
            before = box.state()
            p = d.start(box)
            error = expect_error_box(d, p, text(d, box), main_hidden=True)
            d.screenshot(p, "error-box", error.get("window"))
            d.dismiss(p, error)
            w = d.main_window(p)
            d.check_engine_loaded(p, box, engine_loaded)
            expect_closed_table(d, p, w, CLOSED_TABLE)
            expect_closed_after_blank_title(d, p, w)
            d.finish(p, w, box, before)
        finally:
            if held is not None:
                held.release()
    return run


for _name in LOAD_FAILURES:
    CASES["load_error_" + _name] = load_failure(_name)


@case("no_keyintime")
def no_keyintime(d):
    box = d.sandbox()
    d.make_packet(box.data, csv="NAME:string(10),QTY:i4\nabc,1\nxyz,2\n")
    before = box.state()
    p = d.start(box)
    error = expect_error_box(d, p, EDIT_WITHOUT_KEYINTIME, main_hidden=True)
    d.screenshot(p, "error-box", error.get("window"))
    d.dismiss(p, error)
    w = d.main_window(p)
    d.check_engine_loaded(p, box, True)
    # The table is open this time, but the edit is bound to no field.
    expect_closed_table(d, p, w, TABLE_WITHOUT_KEYINTIME)
    d.finish(p, w, box, before)


# ---- a normal start --------------------------------------------------------

@case("normal_start")
def normal_start(d):
    box = d.sandbox()
    shutil.copy2(d.sample, box.data)  # the sample that comes with the program
    values = d.keyintimes(box.data)
    # Where a program reading its working folder or its command line would
    # look, another file; the arguments would also move Qt off the screen.
    decoy = d.make_packet(box.elsewhere / DATA_FILE_NAME, csv=DECOY_CSV)
    before = box.state()
    p = d.start(box, args=["-platform", "offscreen", str(decoy), DATA_FILE_NAME])
    w = d.expect_loaded(p, box)
    d.screenshot(p, "start", w)

    # The focus is in the grid: its keys move the current record, which the
    # edit follows.
    d.window_keys(p, w, "Down")
    d.wait.equal("the edit after Down in the grid", lambda: d.edit(p)[0], values[1], p)
    d.expect_current(p, values[1], 1)
    d.window_keys(p, w, "Up")
    d.wait.equal("the edit after Up in the grid", lambda: d.edit(p)[0], values[0], p)
    d.expect_current(p, values[0], 0)

    # Typing a prefix makes the first record with it current, in the middle
    # row of the grid; back in the grid (Tab) the next keys move from that
    # record.
    prefix = values[len(values) // 2][:16]
    found = next(i for i, v in enumerate(values) if v.lower().startswith(prefix.lower()))
    rows = d.rows_in_view(p)
    middle = None
    if rows is not None:
        middle = (rows - 1) // 2
        check(middle < found < len(values) - rows, f"the prefix should find a record with {rows} rows around it")
    d.click_edit(p, w)
    d.keys(*select_edit_text())
    d.type(prefix)
    d.wait.equal("the edit while typing", lambda: d.edit(p)[0], prefix, p)
    d.expect_current(p, values[found], middle)
    d.screenshot(p, "typed", w)
    d.keys("Tab")
    d.wait.until("the focus back in the grid", lambda: not d.edit(p)[1], p)
    check(d.edit(p)[0] == prefix, f"the edit changed when it lost the focus: {d.edit(p)[0]!r}")
    below = None if middle is None else middle + 1
    d.window_keys(p, w, "Down")
    d.wait.equal("the edit after Down from the found record", lambda: d.edit(p)[0], values[found + 1], p)
    d.expect_current(p, values[found + 1], below)
    d.window_keys(p, w, "Up")
    d.wait.equal("the edit after Up", lambda: d.edit(p)[0], values[found], p)
    d.expect_current(p, values[found], middle)

    # A click on the first column's title (KEYINTIME) sorts by it, keeps the
    # current record and puts the focus in the edit with its whole text
    # selected; a second click sorts the other way.
    names = d.wait.until("the grid's titles", lambda: d.titles(p), p)
    for marker, descending in ((ASCENDING, False), (DESCENDING, True)):
        d.click_title(p, w)
        d.wait.equal(f"the titles after a click on the first ({marker})", lambda: d.titles(p),
                     [marker + names[0]] + names[1:], p)
        d.wait.equal("the edit after the title click (text, focused, selection)", lambda: d.edit(p),
                     (values[found], True, (0, len(values[found]))), p)
        d.expect_current(p, values[found])
        d.expect_shown_sorted(p, values, descending)

    # Typing the prefix again finds the first record with it in the order
    # now in force.
    first_descending = next(v for v in sorted(values, reverse=True) if v.lower().startswith(prefix.lower()))
    d.keys(*select_edit_text())
    d.type(prefix)
    d.wait.equal("the edit while typing after sorting", lambda: d.edit(p)[0], prefix, p)
    d.expect_current(p, first_descending)
    d.finish(p, w, box, before)


# ---- folders with Big5 names -------------------------------------------------

def big5_folder(folder, exe_name):
    def run(d):
        box = d.sandbox(folder=folder, exe_name=exe_name)
        packet(d, box)
        before = box.state()
        p = d.start(box)
        w = d.expect_loaded(p, box)
        d.finish(p, w, box, before)
    return run


# "功" is A5 5C and "許" B3 5C in code page 950: their second bytes are
# backslashes.
CASES["big5_folder"] = big5_folder("功", "Quillmark")
CASES["big5_folder_and_name"] = big5_folder("許功", "功Quillmark")


# ---- the search edit's selection ---------------------------------------------

@case("edit_selection_drawn_only_with_the_focus")
def edit_selection_drawn_only_with_the_focus(d):
    """The edit keeps its whole text selected while it follows the grid, but
    draws the selection only while it has the focus."""
    box = d.sandbox()
    packet(d, box)
    values = d.keyintimes(box.data)
    before = box.state()
    p = d.start(box)
    w = d.expect_loaded(p, box)

    def expect(what, text, focused, selected):
        d.wait.equal(f"the edit {what} (text, focused, selection)", lambda: d.edit(p),
                     (text, focused, (0, len(text))), p)
        d.wait.until(f"the selection {'drawn' if selected else 'not drawn'} {what}",
                     lambda: (d.selection_pixels(p, w) > 50) == selected, p,
                     describe=lambda: f"{d.selection_pixels(p, w)} pixels in the selection's blue")

    d.wait.equal("the edit at start", lambda: d.edit(p)[0], values[0], p)
    check(d.selection_pixels(p, w) == 0,
          f"a selection drawn at start, the focus in the grid: {d.selection_pixels(p, w)} pixels")
    d.window_keys(p, w, "Down")
    expect("after Down in the grid", values[1], False, False)
    d.screenshot(p, "grid-focused", w)
    d.click_cell(p, w, 3)
    expect("after a click in the grid", values[3], False, False)
    d.click_title(p, w)
    expect("after a title click", values[3], True, True)
    d.screenshot(p, "edit-focused", w)
    d.keys("Tab")
    expect("after Tab back to the grid", values[3], False, False)
    d.finish(p, w, box, before)


# ---- F5: the data file read again ----------------------------------------

def sorted_descending_at(d, p, w, values, target):
    """Sorts by the first column (KEYINTIME) descending, then types a value
    into the edit (where the focus now is): that record becomes current.
    Returns its row (where the harness tells rows) and the titles."""
    names = d.wait.until("the grid's titles", lambda: d.titles(p), p)
    for marker in (ASCENDING, DESCENDING):
        d.click_title(p, w)
        d.wait.equal(f"the titles after a click on the first ({marker})", lambda: d.titles(p),
                     [marker + names[0]] + names[1:], p)
    d.wait.until("the focus in the edit after the title click", lambda: d.edit(p)[1], p)
    d.keys(*select_edit_text())
    d.type(target)
    d.wait.equal("the edit while typing", lambda: d.edit(p)[0], target, p)
    row = d.expect_current(p, target)
    d.expect_shown_sorted(p, values, True)
    return row, [DESCENDING + names[0]] + names[1:]


@case("refresh_failures")
def refresh_failures(d):
    box = d.sandbox()
    packet(d, box)
    p = d.start(box)
    values = d.keyintimes(box.data)
    w = d.expect_loaded(p, box)
    target = sorted(values, reverse=True)[20]
    row, titles = sorted_descending_at(d, p, w, values, target)

    def garbage():
        box.data.write_bytes(GARBAGE)
        return NOT_A_PACKET, None

    def held():
        packet(d, box)
        return held_text(d, box), d.hold(box.data)

    def removed():
        box.data.unlink()
        return CANNOT_OPEN.format(path=d.path_text(box.data), reason=d.system_text("missing")), None

    def named_pipe():
        # What a start takes for no file at all; it is never read, or the
        # read would wait for a writer for ever.
        os.mkfifo(box.data)
        return CANNOT_OPEN.format(path=d.path_text(box.data), reason=d.system_text("not a file")), None

    for name, prepare in (("garbage", garbage), ("held", held), ("removed", removed), ("named pipe", named_pipe)):
        text, holding = prepare()
        try:
            before = box.state()
            d.window_keys(p, w, "F5")
            error = expect_error_box(d, p, text, main_hidden=False)
            d.screenshot(p, f"error-box-{name}", error.get("window"))
            d.dismiss(p, error)
            box.assert_unchanged(before)
        finally:
            if holding is not None:
                holding.release()
        d.wait.equal(f"the titles after the failed re-read ({name})", lambda: d.titles(p), titles, p)
        d.expect_current(p, target, row)
        check(d.edit(p)[0] == target, f"the edit after the failed re-read ({name}): {d.edit(p)[0]!r}")
    # The records shown are still usable: they sort and they are searched.
    before = box.state()
    d.click_title(p, w)
    d.wait.equal("the titles after sorting again", lambda: d.titles(p), [ASCENDING + titles[0][1:]] + titles[1:], p)
    d.expect_shown_sorted(p, values, False)
    d.keys(*select_edit_text())
    d.type(values[5])
    d.expect_current(p, values[5])
    d.finish(p, w, box, before)


# ---- keeping only the matching records ---------------------------------------

KEPT_BARCODE = "4713939534091"
PRODUCTS = ["Oolong", "Mochi", "Cake", "Tea", "Bun", "Soy milk", "Pineapple", "Jelly", "Noodles", "Rice"]


def prints_csv(records):
    """Prints of four barcodes in turn, a product each, in key-in time order."""
    lines = ["KEYINTIME:string(19),BARCODE:string(13),PRODUCT:string(12)"]
    for i in range(records):
        lines.append(f"2026/01/05 {8 + i // 60:02}:{i % 60:02}:00,471393953409{i % 4},{PRODUCTS[(i * 7) % 10]}")
    return "\n".join(lines) + "\n"


def note_says(field, text, kept, total):
    """The note of one condition, in English or, where the user's language
    is Traditional Chinese (the Windows runs), in Chinese."""
    return {f'{field} begins with "{text}" · {kept} of {total} records', f"{field} 開頭為「{text}」 · {kept} 筆，共 {total} 筆"}


def expect_note(d, p, what, field, text, kept, total):
    d.wait.until(what, lambda: d.note(p) in note_says(field, text, kept, total), p,
                 describe=lambda: f"the note {d.note(p)!r}")


def kept_prints(csv):
    """The KEYINTIME and PRODUCT of every print of the kept barcode."""
    rows = [line.split(",") for line in csv.splitlines()[1:]]
    return [(time, product) for time, barcode, product in rows if barcode == KEPT_BARCODE]


def back_in_the_first_column(d, p, w):
    """The focus back in the grid, its current cell in the first column."""
    d.keys("Tab")
    d.wait.until("the focus back in the grid", lambda: not d.edit(p)[1], p)
    d.window_keys(p, w, "Home")


@case("keep_a_barcodes_prints")
def keep_a_barcodes_prints(d):
    box = d.sandbox()
    csv = prints_csv(40)
    d.make_packet(box.data, csv=csv)
    p = d.start(box)
    w = d.expect_loaded(p, box)
    check(d.note(p) is None, f"a note before any condition: {d.note(p)!r}")
    kept = kept_prints(csv)

    # The barcode's column sorted by keyboard (its current cell, then Sort
    # by this column), its prints kept from the search edit.
    d.window_keys(p, w, "Right", "ctrl+shift+s")
    d.wait.until("the focus in the edit after sorting by the barcode", lambda: d.edit(p)[1], p)
    d.keys(*select_edit_text())
    d.type(KEPT_BARCODE)
    d.wait.equal("the edit while typing", lambda: d.edit(p)[0], KEPT_BARCODE, p)
    d.keys("ctrl+shift+f")
    expect_note(d, p, "the note", "BARCODE", KEPT_BARCODE, 10, 40)
    d.wait.equal("the kept records", lambda: d.first_column(p), [t for t, _ in kept], p)
    d.screenshot(p, "kept", w)
    back_in_the_first_column(d, p, w)
    d.expect_current(p, kept[0][0])

    # Sorted by PRODUCT from the grid (descending: the last sort was
    # ascending), then a product searched for among the kept prints.
    d.window_keys(p, w, "Right", "Right", "ctrl+shift+s")
    names = ["KEYINTIME", "BARCODE", DESCENDING + "PRODUCT"]
    d.wait.equal("the titles after sorting by PRODUCT", lambda: d.titles(p), names, p)
    by_product = sorted(kept, key=lambda k: k[1], reverse=True)
    d.wait.equal("the kept records by PRODUCT", lambda: d.first_column(p), [t for t, _ in by_product], p)
    d.wait.until("the focus in the edit after sorting by PRODUCT", lambda: d.edit(p)[1], p)
    d.keys(*select_edit_text())
    d.type("mo")
    d.wait.equal("the edit while typing", lambda: d.edit(p)[0], "mo", p)
    target = next(t for t, product in by_product if product.startswith("Mo"))
    back_in_the_first_column(d, p, w)
    d.expect_current(p, target)
    d.click_edit(p, w)
    d.keys(*select_edit_text())
    d.type("no")  # only prints of other barcodes are of noodles: nothing moves
    d.wait.equal("the edit while typing", lambda: d.edit(p)[0], "no", p)
    back_in_the_first_column(d, p, w)
    d.expect_current(p, target)

    # F5: the file read again keeps the condition on the new records.
    csv = prints_csv(44)
    d.make_packet(box.data, csv=csv)
    before = box.state()
    d.window_keys(p, w, "F5")
    expect_note(d, p, "the note after F5", "BARCODE", KEPT_BARCODE, 11, 44)
    kept = kept_prints(csv)
    d.wait.equal("the kept records after F5", lambda: d.first_column(p),
                 [t for t, _ in sorted(kept, key=lambda k: k[1], reverse=True)], p)
    d.expect_current(p, target)

    # Every record back, on the same one.
    d.window_keys(p, w, "ctrl+shift+l")
    d.wait.equal("the note after Show all records", lambda: d.note(p), None, p)
    d.expect_current(p, target)
    d.finish(p, w, box, before)


# ---- a right press, and F5 on a file that changed ------------------------

# The grid's menu as it comes up, walked by keys from no entry highlighted.
MENU_ENTRIES = ("Sort by this column", "Find", "Copy", "Copy record", "Fit column", "Refresh")


def choose_from_menu(d, p, entry):
    d.wait.until("the grid's menu", lambda: d.menu_shown(p), p)
    d.keys(*["Down"] * (MENU_ENTRIES.index(entry) + 1), "Return")
    d.wait.until("the menu gone", lambda: not d.menu_shown(p), p)


def records_csv(rows, fields="KEYINTIME:string(19),CODE:string(8),QTY:i4"):
    return fields + "\n" + "".join(",".join(str(v) for v in row) + "\n" for row in rows)


def rewrite(d, box, csv):
    """A new data file written beside the old one, then renamed over it."""
    beside = box.dir / "stubroll.new"
    d.make_packet(beside, csv=csv)
    beside.replace(box.data)


# KEYINTIME in stored order; CODE in another order (7 and 40 share no factor).
ROWS = [(f"2026/01/05 08:{i:02d}:00", f"C{(i * 7) % 40:03d}", i) for i in range(40)]


@case("right_press_then_copy_and_sort")
def right_press_then_copy_and_sort(d):
    """A right press makes the cell under it current, so the menu copies and
    sorts what was pressed, not the cell current before."""
    box = d.sandbox()
    d.make_packet(box.data, csv=records_csv(ROWS))
    before = box.state()
    p = d.start(box)
    w = d.expect_loaded(p, box)
    d.click_cell(p, w, 1)
    d.expect_current(p, ROWS[1][0], 1)
    d.click_cell(p, w, 4, column=1, button=3)
    choose_from_menu(d, p, "Copy")
    d.wait.equal("the clipboard after Copy", lambda: d.clipboard(p), ROWS[4][1], p)
    d.wait.equal("the edit after the right press", lambda: d.edit(p)[0], ROWS[4][0], p)
    d.click_cell(p, w, 6, column=1, button=3)
    choose_from_menu(d, p, "Sort by this column")
    d.wait.equal("the titles after Sort by this column", lambda: d.titles(p),
                 ["KEYINTIME", ASCENDING + "CODE", "QTY"], p)
    code = ROWS[6][1]
    d.wait.equal("the edit after the sort (text, focused, selection)", lambda: d.edit(p),
                 (code, True, (0, len(code))), p)
    d.screenshot(p, "sorted-by-the-column-pressed", w)
    d.finish(p, w, box, before)


@case("refresh_follows_the_file")
def refresh_follows_the_file(d):
    """F5 shows what a start would show with the new file: the record now in
    the place of the current one that left it, in the edit too; a file
    whose fields changed, with the search field and the order gone back to
    those of a start."""
    box = d.sandbox()
    d.make_packet(box.data, csv=records_csv(ROWS))
    p = d.start(box)
    w = d.expect_loaded(p, box)
    d.click_cell(p, w, 3)
    d.expect_current(p, ROWS[3][0], 3)
    rows = ROWS[:3] + ROWS[4:]
    rewrite(d, box, records_csv(rows))
    d.window_keys(p, w, "F5")
    d.wait.equal("the edit after F5 on a file without the current record", lambda: d.edit(p)[0], rows[3][0], p)
    d.expect_current(p, rows[3][0], 3)

    # Sorted by CODE, the search field; then a file with only KEYINTIME and
    # QTY, read with the focus in the grid.
    d.click_cell(p, w, -1, column=1)
    d.wait.equal("the titles after the click on CODE", lambda: d.titles(p),
                 ["KEYINTIME", ASCENDING + "CODE", "QTY"], p)
    d.wait.until("the focus in the edit after the title click", lambda: d.edit(p)[1], p)
    d.keys("Tab")
    d.wait.until("the focus back in the grid", lambda: not d.edit(p)[1], p)
    position = sorted(code for _, code, _ in rows).index(rows[3][1])
    fresh = [(f"2026/02/01 09:{i:02d}:00", 100 + i) for i in range(40)]
    rewrite(d, box, records_csv(fresh, "KEYINTIME:string(19),QTY:i4"))
    before = box.state()
    d.window_keys(p, w, "F5")
    d.wait.equal("the titles after F5 on a file without CODE", lambda: d.titles(p), ["KEYINTIME", "QTY"], p)
    d.wait.equal("the edit after F5 on a file without CODE", lambda: d.edit(p)[0], fresh[position][0], p)
    d.expect_current(p, fresh[position][0])
    d.screenshot(p, "fields-changed", w)
    # The edit searches KEYINTIME again.
    d.click_edit(p, w)
    d.keys(*select_edit_text())
    d.type(fresh[30][0])
    d.expect_current(p, fresh[30][0])
    d.finish(p, w, box, before)


LARGE = 1_000_000  # records, in an XML packet: a re-read takes several frames
HELD_FOR = 3.0     # seconds F5 is held down: the key's auto-repeats come meanwhile


@case("held_f5_on_a_large_file")
def held_f5_on_a_large_file(d):
    """Held down, F5 reads the file once: its auto-repeats, and the presses
    that waited behind a read, read nothing, so the window answers within a
    second of the key's release, or of the end of a read under way then
    (without that, 4 to 6 s after a 3 s hold)."""
    box = d.sandbox()
    values = [f"K{i:018d}" for i in range(2)]
    xml = box.dir / "large.xml"
    d.make_packet(xml, csv=records_csv((f"K{i:018d}", f"C{i % 1000:03d}", i % 97) for i in range(LARGE)))
    xml.replace(box.data)
    before = box.state()
    p = d.start(box)
    w = d.main_window(p)
    d.window_keys(p, w, "Home")  # the window has the keyboard; Home alone moves nothing
    d.wait.equal("the edit after loading", lambda: d.edit(p)[0], values[0], p)
    started = time.monotonic()
    d.edit(p)
    reading = time.monotonic() - started  # what one look at the edit costs the harness
    # What one read costs on this machine and build: keys are taken in
    # order, so Down is answered once the read has ended.
    started = time.monotonic()
    d.keys("F5", "Down")
    d.wait.equal("the edit after F5 and Down", lambda: d.edit(p)[0], values[1], p)
    one_read = time.monotonic() - started
    d.keys("Up")
    d.wait.equal("the edit after Up", lambda: d.edit(p)[0], values[0], p)
    d.key_down("F5")
    time.sleep(HELD_FOR)
    d.key_up("F5")
    # At the release at most one read may be under way. A busy window
    # answers no look at it, so the look itself may end past the deadline:
    # the deadline is checked when it does.
    allowed = 1.0 + reading + one_read
    deadline = time.monotonic() + allowed
    d.keys("Down")
    d.wait.until("the window answering Down after F5's release", lambda: d.edit(p)[0] == values[1], p)
    late = time.monotonic() - deadline
    check(late <= 0, f"the window answered {late + allowed:.1f} s after F5's release, more than a second "
                     f"after a read's {one_read:.1f} s")
    d.finish(p, w, box, before)
