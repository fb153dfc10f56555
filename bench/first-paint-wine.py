#!/usr/bin/python3
"""Start to first paint of the program with a million records: the Windows
build under Wine against the Linux build on Qt, in the same run, on one
virtual X screen, as a ratio. The first paint is the moment the grid's rows
show text on the screen, seen from outside through the X server.
Needs build/ (Linux) and build-windows/ built, and runs in the Windows
build's Wine prefix:
  scripts/with-wine-prefix /usr/bin/python3 bench/first-paint-wine.py [--records N] [--rounds R]"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

from Xlib import X, display as xdisplay

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
from virtual_display import VirtualDisplay  # noqa: E402
WINDOW = (192, 110, 696, 480)
# Where the grid's rows are on both builds: below Wine's caption and the
# titles, left of the scroll bar.
ROWS = (20, 70, 300, 150)


def pixels(d):
    """(light, dark) pixels among every fourth of the rows' area: the bare
    screen is black, an unpainted window light, painted rows both."""
    x, y, w, h = WINDOW[0] + ROWS[0], WINDOW[1] + ROWS[1], ROWS[2], ROWS[3]
    data = d.screen().root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF).data
    light = dark = 0
    for i in range(0, len(data), 16):
        level = data[i] + data[i + 1] + data[i + 2]
        light += level > 600
        dark += level < 240
    return light, dark


def painted(d):
    light, dark = pixels(d)
    return light > 0 and dark > 0


def first_paint(command, env, cwd, d):
    started = time.monotonic()
    p = subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    try:
        while not painted(d):
            if p.poll() is not None:
                raise SystemExit(f"{command[-1]} ended before painting (exit code {p.returncode})")
            if time.monotonic() - started > 300:
                raise SystemExit(f"{command[-1]} did not paint within 300 s")
            time.sleep(0.01)
        return time.monotonic() - started
    finally:
        p.kill()
        p.wait()
        # The screen is blank again before the next start.
        while pixels(d)[0]:
            time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--records", type=int, default=1_000_000)
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    work = ROOT / "build-windows" / "bench-first-paint"
    shutil.rmtree(work, ignore_errors=True)
    linux, windows = work / "linux", work / "windows"
    linux.mkdir(parents=True)
    windows.mkdir()
    for f in ("Quillmark", "libquillmark_engine.so", "libquillmark_rtl.so"):
        shutil.copy2(ROOT / "build" / "bin" / f, linux)
    for f in ("Quillmark.exe", "quillmark_engine.dll", "libquillmark_rtl.dll"):
        shutil.copy2(ROOT / "build-windows" / "bin" / f, windows)
    subprocess.run([str(ROOT / "build" / "bin" / "cdstool"), "gen", str(args.records), str(linux / "stubroll.cds")],
                   check=True, stdout=subprocess.DEVNULL)
    shutil.copy2(linux / "stubroll.cds", windows / "stubroll.cds")

    xvfb = VirtualDisplay()
    display = xvfb.name
    try:
        env = dict(os.environ, DISPLAY=display)
        linux_env = dict(env, QT_QPA_PLATFORM="xcb", LANG="C.UTF-8")
        d = xdisplay.Display(display)
        times = {"linux": [], "wine": []}
        for _ in range(args.rounds):
            times["linux"].append(first_paint([str(linux / "Quillmark")], linux_env, work, d))
            times["wine"].append(first_paint(["wine", str(windows / "Quillmark.exe")], env, work, d))
        lin, win = statistics.median(times["linux"]), statistics.median(times["wine"])
        print(f"start to first paint, {args.records} records, median of {args.rounds}:")
        print(f"  Linux (Qt):    {lin:.2f} s   {' '.join(f'{t:.2f}' for t in times['linux'])}")
        print(f"  Wine (Win32):  {win:.2f} s   {' '.join(f'{t:.2f}' for t in times['wine'])}")
        print(f"  ratio Wine / Linux: {win / lin:.2f}")
    finally:
        xvfb.stop()


if __name__ == "__main__":
    sys.exit(main())
