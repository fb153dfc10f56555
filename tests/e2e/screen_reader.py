"""A real screen reader (Orca) listening to a session, with no sound card:
its speech goes through the speech service to espeak-ng and on to an ALSA
device that discards it; what Orca would say is read from its debug log,
where each phrase is on a line with "SPEECH OUTPUT: '...'". Orca writes
that log through Python's buffered files, which would hold the last phrases
back until more came; on a terminal they are line-buffered, so the log goes
to a pseudo-terminal and is copied from there as it comes."""

import fcntl
import os
import re
import subprocess
import threading
import tty
from pathlib import Path

from quillmark_e2e import PATIENCE, wait_for

# After the phrase the log may give the voice: "{...}" or a word and "{...}".
SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\s*\{.*\}|\s.*)?$")

# The speech service reads only the user's file when there is one: the
# whole configuration, with the output on ALSA (PulseAudio is not there, and
# the service would never answer) and espeak-ng as the voice.
SPEECHD_CONF = """\
LogLevel 3
LogDir "default"
DefaultVolume 100
AudioOutputMethod "alsa"
DefaultModule espeak-ng
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
SymbolsPreproc "char"
SymbolsPreprocFile "symbols.dic"
SymbolsPreprocFile "orca.dic"
SymbolsPreprocFile "orca-chars.dic"
"""

ASOUNDRC = "pcm.!default { type null }\nctl.!default { type hw card 0 }\n"

# Orca refuses to start while any other Orca of the same user runs, on any
# display: two test runs on one machine (a sanitized suite beside another
# checkout's) take turns through this lock, held while Orca lives.
ORCA_LOCK = Path("/tmp") / f"quillmark-e2e-orca-{os.getuid()}.lock"


class ScreenReader:
    """Orca started in a session before the program; `said` gives its
    phrases so far, `wait_said` waits for phrases in order from a mark."""

    def __init__(self, session):
        self.session = session
        home = Path(session.env["HOME"])
        (home / ".asoundrc").write_text(ASOUNDRC)
        conf = Path(session.env["XDG_CONFIG_HOME"]) / "speech-dispatcher"
        conf.mkdir(parents=True, exist_ok=True)
        (conf / "speechd.conf").write_text(SPEECHD_CONF)
        self.prefs = session.root / "orca-prefs"
        self.prefs.mkdir()
        self.log = session.logs / "orca-debug.log"
        self._terminal, self._writer = os.openpty()
        tty.setraw(self._writer)  # the lines as written, without carriage returns
        self._copier = threading.Thread(target=self._copy_log, daemon=True)
        self._copier.start()
        self.output = open(session.logs / "orca.out", "wb")
        self._lock = open(ORCA_LOCK, "a")
        wait_for("the other test run's screen reader to end", self._take_lock, patience=3 * PATIENCE)
        self.popen = subprocess.Popen(["orca", "-u", str(self.prefs), "--debug-file", os.ttyname(self._writer)],
                                      env=session.env, stdin=subprocess.DEVNULL, stdout=self.output,
                                      stderr=subprocess.STDOUT)
        self.mark = 0
        # Orca is listening once it has spoken its welcome.
        wait_for("the screen reader to start", lambda: self.said() or self._ended(), patience=PATIENCE)

    def _take_lock(self):
        try:
            fcntl.flock(self._lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False

    def _copy_log(self):
        with open(self.log, "wb", buffering=0) as log:
            while True:
                try:
                    chunk = os.read(self._terminal, 65536)
                except OSError:  # the writing side is closed
                    return
                if not chunk:
                    return
                log.write(chunk)

    def _ended(self):
        if self.popen.poll() is not None:
            raise AssertionError(f"the screen reader ended (exit code {self.popen.returncode}):\n"
                                 + (self.session.logs / "orca.out").read_text(errors="replace"))
        return False

    def said(self):
        """Every phrase spoken so far, in order."""
        try:
            text = self.log.read_text(errors="replace")
        except FileNotFoundError:
            return []
        return [m.group(1) for m in map(SPEECH_LINE.search, text.splitlines()) if m]

    def start_step(self):
        """Marks the phrases spoken so far as heard: the next waits look at
        what comes after."""
        self.mark = len(self.said())

    def wait_said(self, what, *phrases, program=None):
        """Waits until the phrases since the mark include each of `phrases`
        (regular expressions), in this order; returns the phrases since the
        mark and moves the mark past the last one matched."""
        def probe():
            self._ended()
            heard = self.said()[self.mark:]
            at = 0
            for pattern in phrases:
                at = next((i + 1 for i in range(at, len(heard)) if re.search(pattern, heard[i])), None)
                if at is None:
                    return None
            return heard, at

        try:
            heard, at = wait_for(what, probe, program,
                                 describe=lambda: f"phrases since the step began: {self.said()[self.mark:]}")
        except AssertionError as e:
            raise AssertionError(f"{e}\nexpected, in order: {list(phrases)}") from None
        self.mark += at
        return heard

    def stop(self):
        if self.popen.poll() is None:
            self.popen.terminate()
            try:
                self.popen.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.popen.kill()
                self.popen.wait()
        self.output.close()
        self._lock.close()  # and with it the lock
        os.close(self._writer)
        self._copier.join()
        os.close(self._terminal)
