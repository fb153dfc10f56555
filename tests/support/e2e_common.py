"""What the end-to-end harnesses of both systems share: what the program
shows whatever the system, waiting for a condition with a deadline, checks,
and the build machine's cdstool, which writes the cases' packets and reads
them back. Each harness adds its own way of starting the program and of
reading its windows (tests/e2e for X, tests/e2e-windows for Wine); the cases
both run are written once, in shared_cases.py."""

import os
import subprocess
import time
from pathlib import Path

DATA_FILE_NAME = "stubroll.cds"
MAIN_CAPTION = "FormQuillmark"
STORED_TEXT = "SearchEdit1"  # the edit's text until its first binding
APPLICATION_TITLE = "Quillmark"  # the executable's name: the caption of every error box
WINDOW = dict(x=192, y=110, width=696, height=480)
# The program's messages, as its error box shows them.
CLOSED_TABLE = "ClientDataSet1: Cannot perform this operation on a closed dataset."
CANNOT_OPEN = 'Cannot open file "{path}". {reason}.'
EMPTY_PACKET = "ClientDataSet1: Missing data provider or data packet."
NOT_A_PACKET = "Invalid data packet: neither a binary packet (96 19 E0 BD) nor an XML packet ('<')"
TOO_SHORT = "Invalid data packet: too short to be a data packet."
NO_ENGINE = "Error loading MIDAS.DLL."
EDIT_WITHOUT_KEYINTIME = "SearchEdit1: Field 'KEYINTIME' not found."
TABLE_WITHOUT_KEYINTIME = "ClientDataSet1: Field 'KEYINTIME' not found."
ASCENDING, DESCENDING = "\u25b2", "\u25bc"
# Kinds of field the grid shows as the dump does; dates and money it shows
# in the system's formats.
SAME_TEXT_KINDS = ("String", "Int")


def case_table():
    """A table of cases by name, and the decorator that puts a function in it."""
    cases = {}

    def case(name):
        def register(fn):
            cases[name] = fn
            return fn
        return register
    return cases, case


class ProgramEnded(AssertionError):
    """The program ended while something was still expected of it."""


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def geometry(window):
    return {k: window[k] for k in ("x", "y", "width", "height")}


def check_error_box_says(caption, texts, text):
    """An error box of the program: the application's title as its caption
    and exactly the one text."""
    check(caption == APPLICATION_TITLE, f"error box caption {caption!r}")
    check(texts == [text], f"error box says {texts!r}, expected {[text]!r}")


def message_form(text):
    """The system's text for an error as a message shows it: without
    trailing white space and full stops."""
    return text.rstrip(". \t\r\n")


class Waiting:
    """Waits guard against a hang; they measure nothing. The machine is
    shared, so the guard is generous: QUILLMARK_E2E_PATIENCE sets how many
    seconds a wait may take, else the harness's own default. A program
    waited on is anything with poll() (a Popen), and output() where it
    keeps what the program printed."""

    def __init__(self, default_patience, interval):
        self.patience = float(os.environ.get("QUILLMARK_E2E_PATIENCE", default_patience))
        self.interval = interval  # between two probes: what a probe costs sets it

    def until(self, what, probe, program=None, patience=None, describe=None):
        """Polls probe until it returns something true and returns that; fails
        with the last value seen (or what describe() tells), or at once when
        the program has ended."""
        deadline = time.monotonic() + (self.patience if patience is None else patience)
        while True:
            last = probe()
            if last:
                return last
            if program is not None and program.poll() is not None:
                output = f"\n{program.output()}" if hasattr(program, "output") else ""
                raise ProgramEnded(f"the program ended (exit code {program.poll()}) while waiting for {what}"
                                   + output)
            if time.monotonic() > deadline:
                seen = describe() if describe else repr(last)
                raise AssertionError(f"gave up waiting for {what}; last seen: {seen}")
            time.sleep(self.interval)

    def equal(self, what, read, expected, program=None):
        """Waits until read() gives expected; fails showing the last value read."""
        seen = []

        def probe():
            value = read()
            seen[:] = [value]
            return value == expected

        try:
            self.until(what, probe, program)
        except ProgramEnded:
            raise
        except AssertionError:
            raise AssertionError(f"{what}: expected {expected!r}, got {seen[0]!r}") from None


class CdsTool:
    """The build machine's cdstool: packets made of generated records or of
    a CSV text, and read back as its dump shows them."""

    def __init__(self, path):
        self.path = Path(path)

    def make_packet(self, path, csv_folder, records=None, csv=None):
        """Writes a packet of `records` generated records, or of the CSV
        text, which is kept in csv_folder beside the packet's name."""
        path = Path(path)
        if records is not None:
            args = ["gen", str(records), str(path)]
        else:
            source = Path(csv_folder) / (path.name + ".csv")
            source.write_text(csv, encoding="utf-8")
            args = ["convert", str(source), str(path)]
        subprocess.run([str(self.path)] + args, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        return path

    def dump(self, packet):
        """A packet's fields as (name, kind) and its records as lists of
        texts, in stored order."""
        lines = subprocess.run([str(self.path), "dump", str(packet)], check=True, capture_output=True,
                               text=True).stdout.splitlines()
        fields = []
        for i, line in enumerate(lines[1:], 1):
            if line.startswith("records "):
                return fields, [row.split("\t") for row in lines[i + 1:]]
            name, kind = line.split("\t")[:2]
            fields.append((name, kind))
        raise AssertionError(f"no records in the dump of {packet}")

    def keyintimes(self, packet):
        """The KEYINTIME value of every record of a packet, in stored order."""
        fields, records = self.dump(packet)
        column = [name for name, _ in fields].index("KEYINTIME")
        return [record[column] for record in records]
