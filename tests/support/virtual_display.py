"""A private virtual X screen (Xvfb), started the one way every test, bench
and script here starts one: the server picks a free display itself
(-displayfd), so parallel runs never share one, and it is ready once it has
written that display's number, which it does when it accepts connections.
A busy machine may take long to get there, a server that ended never does:
the wait ends at a deadline (QUILLMARK_XVFB_PATIENCE seconds, 60 by
default) or at once when the server is gone. -noreset keeps the server and
what is written on its root window when its last client goes.

As a command: virtual_display.py [--dpi N] COMMAND... runs the command with
DISPLAY set to a screen of its own and stops the screen afterwards; the exit
code is the command's."""

import ctypes
import os
import select
import signal
import subprocess
import sys
import time

SCREEN = "1280x1024x24"


class DisplayDidNotStart(RuntimeError):
    pass


class VirtualDisplay:
    """One Xvfb server; `name` is its display (":N"). A context manager; stop()
    ends and reaps the server."""

    def __init__(self, dpi=None, env=None, patience=None):
        if patience is None:
            patience = float(os.environ.get("QUILLMARK_XVFB_PATIENCE", 60))
        r, w = os.pipe()
        resolution = ["-dpi", str(dpi)] if dpi else []
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"] + resolution,
            pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=env, preexec_fn=_end_with_parent)
        os.close(w)
        try:
            self.name = ":" + _number_written(r, self.process, patience)
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(r)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def _end_with_parent():
    # A starter killed outright (a test's timeout) takes its server along.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def _number_written(fd, process, patience):
    deadline = time.monotonic() + patience
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0:
            raise DisplayDidNotStart(f"Xvfb wrote no display number in {patience:.0f} s")
        # Short waits, so that a server that ended is seen soon.
        if not select.select([fd], [], [], min(left, 0.5))[0]:
            if process.poll() is not None:
                raise DisplayDidNotStart(f"Xvfb ended (exit code {process.returncode}) before it was ready")
            continue
        chunk = os.read(fd, 64)
        if not chunk:
            raise DisplayDidNotStart(f"Xvfb ended (exit code {process.wait()}) before it was ready")
        data += chunk
    number = data.decode().strip()
    if not number.isdigit():
        raise DisplayDidNotStart(f"Xvfb wrote {data!r} for its display")
    return number


def main(argv):
    args = argv[1:]
    dpi = None
    if len(args) >= 2 and args[0] == "--dpi":
        dpi, args = int(args[1]), args[2:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        display = VirtualDisplay(dpi=dpi)
    except DisplayDidNotStart as e:
        print(e, file=sys.stderr)
        return 1
    # A stop asked of this process (a test's timeout) stops the screen too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    try:
        return subprocess.call(args, env=dict(os.environ, DISPLAY=display.name))
    finally:
        display.stop()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
