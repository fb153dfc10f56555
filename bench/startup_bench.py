#!/usr/bin/python3
"""Start-up to first paint of the real program under Xvfb: with a data file of
many records against one of none (or of a few, --small), plus the time a fresh process takes to load
the large file (engine_bench --load-once). Runs are interleaved; the figure is
  start(large) / (start(small) + load(large))        target <= 1.2
and, beside it, start(large) / start(small) (with --small 1: at most 2 for
a million records, 4 for four million, both with --idle and without). --idle S rests S seconds before
each start: on a virtual machine that hands memory freed for a while back
to its host (free page reporting), memory taken again costs far more, and
a start with many records takes much new memory.
A start is timed from the program's launch to the first moment its grid
shows what it goes on showing (watched from outside: the window's pixels
above the search panel, read until they have stayed the same for a while),
and split where its window is first seen on the screen: what comes before
holds the loading, what comes after only the window's first paint, so the
ratio of each part between the two starts says which one grows with the
records.

  bench/startup_bench.py [--bin DIR] [--records N] [--small N] [--rounds R] [--idle S] [--data DIR]
DIR defaults to build/bin and must hold Quillmark, its two libraries,
cdstool and engine_bench."""

import argparse
import hashlib
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

from Xlib import X, display as xdisplay, error as xerror

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "support"))
from virtual_display import VirtualDisplay  # noqa: E402

LIBRARIES = ("libquillmark_rtl.so", "libquillmark_engine.so")
PANEL_HEIGHT = 40     # the search panel under the grid, whose caret blinks
SETTLED = 0.8         # seconds without a change after which the window is taken as painted
PATIENCE = 120        # a start that shows nothing for this long is a failure
# start(records) / start(one record), at the median, for these sizes
GROWTH_TARGETS = {1000000: 2.0, 4000000: 4.0}


def sandbox(root, name, bin_dir, packet):
    """A folder with a copy of the program, its libraries and the data file
    the program reads from beside itself."""
    folder = root / name
    folder.mkdir()
    for f in ("Quillmark",) + LIBRARIES:
        shutil.copy2(bin_dir / f, folder / f)
    os.link(packet, folder / "stubroll.cds")
    return folder / "Quillmark"


def window_of(x, pid):
    atom = x.intern_atom("_NET_WM_PID")
    try:
        children = x.screen().root.query_tree().children
    except xerror.XError:
        return None
    for w in children:
        try:
            if w.get_attributes().map_state != X.IsViewable:
                continue
            prop = w.get_full_property(atom, X.AnyPropertyType)
            if prop and int(prop.value[0]) == pid:
                return w
        except xerror.XError:
            continue
    return None


def grid_pixels(window):
    """A digest of the window's pixels above the search panel, or None
    while they cannot be read."""
    try:
        g = window.get_geometry()
        image = window.get_image(0, 0, g.width, max(1, g.height - PANEL_HEIGHT), X.ZPixmap, 0xFFFFFFFF)
    except xerror.XError:
        return None
    return hashlib.blake2b(image.data, digest_size=16).digest()


def time_start(program, env):
    """Seconds from launch to the window first seen mapped, and to the first
    read of the pixels it keeps."""
    x = xdisplay.Display(env["DISPLAY"])
    launched = time.monotonic()
    p = subprocess.Popen([str(program)], cwd=program.parent, env=env, stdin=subprocess.DEVNULL,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window, shown = None, None
        first_seen = {}  # digest -> when it was first read
        last, last_change = None, None
        while True:
            now = time.monotonic()
            if p.poll() is not None:
                raise SystemExit(f"{program} ended with {p.returncode} before it was painted")
            if now - launched > PATIENCE:
                raise SystemExit(f"{program} showed no settled window within {PATIENCE} s")
            if window is None:
                window = window_of(x, p.pid)
                if window is not None:
                    shown = now
            digest = grid_pixels(window) if window is not None else None
            if digest is not None:
                first_seen.setdefault(digest, now)
                if digest != last:
                    last, last_change = digest, now
                elif now - last_change >= SETTLED:
                    return shown - launched, first_seen[last] - launched
            time.sleep(0.002)
    finally:
        p.terminate()
        p.wait()
        x.close()


def time_load(engine_bench, packet):
    out = subprocess.run([str(engine_bench), "--load-once", str(packet)], check=True, capture_output=True, text=True)
    return float(out.stdout.split()[0])


def main():
    a = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    a.add_argument("--bin", default=str(ROOT / "build" / "bin"))
    a.add_argument("--records", type=int, default=1000000)
    a.add_argument("--small", type=int, default=0, help="records of the start compared against")
    a.add_argument("--rounds", type=int, default=5)
    a.add_argument("--idle", type=float, default=0.0, help="seconds of rest before each start")
    a.add_argument("--data", default=str(ROOT / "build" / "bench-data"))
    o = a.parse_args()
    bin_dir = Path(o.bin).resolve()
    data = Path(o.data)
    data.mkdir(parents=True, exist_ok=True)
    packets = {}
    for n in (o.small, o.records):
        packets[n] = data / f"startup-{n}.cds"
        if not packets[n].exists():
            subprocess.run([str(bin_dir / "cdstool"), "gen", str(n), str(packets[n])], check=True,
                           stdout=subprocess.DEVNULL)

    root = Path(tempfile.mkdtemp(prefix="quillmark-startup-"))
    server = None
    try:
        home = root / "home"
        runtime = root / "runtime"
        home.mkdir()
        runtime.mkdir(mode=0o700)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(home), "XDG_RUNTIME_DIR": str(runtime),
               "LANG": os.environ.get("LANG", "C.UTF-8")}
        server = VirtualDisplay(env=env)
        env["DISPLAY"] = server.name
        programs = {n: sandbox(root, f"records-{n}", bin_dir, packets[n]) for n in packets}
        time_start(programs[o.small], env)  # the first start of all reads the program and Qt from disk
        small, large, load, ratios = [], [], [], []
        shown = {o.small: [], o.records: []}
        for r in range(o.rounds):
            for n, starts in ((o.small, small), (o.records, large)):
                time.sleep(o.idle)
                seen, painted = time_start(programs[n], env)
                shown[n].append(seen)
                starts.append(painted)
            time.sleep(o.idle)
            load.append(time_load(bin_dir / "engine_bench", packets[o.records]))
            ratios.append(large[-1] / (small[-1] + load[-1]))
            print(f"round {r + 1}: start, {o.small} records {small[-1] * 1000:.0f} ms (window seen at "
                  f"{shown[o.small][-1] * 1000:.0f}); {o.records} records {large[-1] * 1000:.0f} ms (seen at "
                  f"{shown[o.records][-1] * 1000:.0f}); load {load[-1] * 1000:.0f} ms; ratio {ratios[-1]:.2f}",
                  flush=True)
    finally:
        if server is not None:
            server.stop()
        shutil.rmtree(root, ignore_errors=True)

    def ms(values):
        return f"{min(values) * 1000:.0f} ({statistics.median(values) * 1000:.0f}) ms"
    print(f"start to first paint, {o.small} records:  {ms(small)}  best (median) of {o.rounds}")
    print(f"start to first paint, {o.records} records:  {ms(large)}")
    print(f"load in a fresh process, {o.records} records:  {ms(load)}")
    best, median = min(ratios), statistics.median(ratios)
    # Pairs from one round share that round's noise; the medians of each
    # figure are shown too, since a round's pair can still be unlucky.
    of_medians = statistics.median(large) / (statistics.median(small) + statistics.median(load))
    growth = [big / little for big, little in zip(large, small)]
    target = GROWTH_TARGETS.get(o.records) if o.small <= 1 else None
    verdict = f"  (target <= {target:g}: {'met' if statistics.median(growth) <= target else 'missed'})" if target else ""
    print(f"start({o.records}) / start({o.small}): best {min(growth):.2f}, median {statistics.median(growth):.2f}, "
          f"of the medians {statistics.median(large) / statistics.median(small):.2f}{verdict}")
    # Before the window is seen and after it, each part's growth: the first
    # holds the loading, the second only the first paint.
    before = [big / little for big, little in zip(shown[o.records], shown[o.small])]
    after = [(big - big_seen) / max(little - little_seen, 0.001)
             for big, big_seen, little, little_seen in zip(large, shown[o.records], small, shown[o.small])]
    print(f"  of which until the window is seen: best {min(before):.2f}, median {statistics.median(before):.2f}; "
          f"from there to its first paint: best {min(after):.2f}, median {statistics.median(after):.2f}")
    print(f"start({o.records}) / (start({o.small}) + load): best {best:.2f}, median {median:.2f}, of the medians "
          f"{of_medians:.2f}  (target <= 1.2: {'met' if median <= 1.2 else 'missed'})")


if __name__ == "__main__":
    sys.exit(main())
