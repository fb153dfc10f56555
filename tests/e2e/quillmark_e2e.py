"""Driving the built program from outside, as a user would: each session has
its own folders, X server and session bus; the window is read through X and
the accessibility bus, and every process started here is reaped here.
QUILLMARK_E2E_KEEP=1 keeps a session's folders (logs, traces) for a look;
QUILLMARK_E2E_PATIENCE sets how many seconds a wait may take before it fails."""

import ctypes
import errno
import fcntl
import hashlib
import os
import select
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

from Xlib import X, Xatom, display as xdisplay, error as xerror

TESTS_DIR = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(TESTS_DIR / "support"))
from e2e_common import DATA_FILE_NAME, MAIN_CAPTION, CdsTool, Waiting, message_form  # noqa: E402
from virtual_display import VirtualDisplay  # noqa: E402

ENGINE_LIBRARY = "libquillmark_engine.so"
RTL_LIBRARY = "libquillmark_rtl.so"

WAITING = Waiting(default_patience=45, interval=0.05)
PATIENCE = WAITING.patience
wait_for = WAITING.until
wait_equal = WAITING.equal


def _become_subreaper():
    # The accessibility bus launcher daemonizes; as subreaper this process
    # inherits it and its children, and can reap them.
    PR_SET_CHILD_SUBREAPER = 36
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def _children():
    me = os.getpid()
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == me:
            pids.append(int(entry))
    return pids


def _stop(process):
    if process.poll() is None:
        process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def _read_fd_line(fd, what, patience=PATIENCE):
    try:
        return _read_line(fd, what, patience)
    finally:
        os.close(fd)


def _read_line(fd, what, patience):
    deadline = time.monotonic() + patience
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise AssertionError(f"{what} did not start")
        chunk = os.read(fd, 4096)
        if not chunk:
            break
        data += chunk
    text = data.decode().strip()
    if not text:
        raise AssertionError(f"{what} did not start")
    return text


class Session:
    """One case's world: a temporary root holding a home, runtime, cache and
    configuration folder, the folder the program is started from, logs; an
    Xvfb server and a session bus of its own. Used as a context manager.
    With dpi, the screen has that resolution and says so as desktops do (the
    Xft.dpi resource); otherwise it has the X server's 96."""

    def __init__(self, name, program, cdstool, artifacts, dpi=None):
        self.name = name
        self.dpi = dpi
        self.program = Path(program)
        self.cdstool = CdsTool(cdstool)
        self.artifacts = Path(artifacts)
        self.root = Path(tempfile.mkdtemp(prefix=f"quillmark-e2e-{name}-")).resolve()
        self.programs = []
        self.xvfb = None
        self.bus = None
        self.x = None
        self.atspi = None

    # ---- life ------------------------------------------------------------
    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _start(self):
        _become_subreaper()
        self.artifacts.mkdir(parents=True, exist_ok=True)
        for d in ("home", "runtime", "cache", "config", "logs", "elsewhere"):
            (self.root / d).mkdir(mode=0o700)
        self.elsewhere = self.root / "elsewhere"  # the working directory of every start
        self.logs = self.root / "logs"
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "DISPLAY", "WAYLAND", "SESSION_MANAGER"))}
        if "LSAN_OPTIONS" in env:
            # Whole allocation stacks for the sanitized program, so that the
            # leak suppressions can tell Qt's own leaks by where they were
            # allocated; it costs the program little.
            env["LSAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
        env.update(HOME=str(self.root / "home"), XDG_RUNTIME_DIR=str(self.root / "runtime"),
                   XDG_CACHE_HOME=str(self.root / "cache"), XDG_CONFIG_HOME=str(self.root / "config"),
                   GSETTINGS_BACKEND="memory")
        self.private_dirs = [self.root / d for d in ("home", "runtime", "cache", "config")]

        self.xvfb = VirtualDisplay(dpi=self.dpi, env=env)
        env["DISPLAY"] = self.xvfb.name

        r, w = os.pipe()
        self.bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={w}"],
            pass_fds=(w,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=env)
        os.close(w)
        env["DBUS_SESSION_BUS_ADDRESS"] = _read_fd_line(r, "the session bus")

        self.env = env
        # This process reads the accessibility bus of this session only.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "HOME", "XDG_RUNTIME_DIR",
                    "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "GSETTINGS_BACKEND"):
            os.environ[key] = env[key]
        self.x = xdisplay.Display(env["DISPLAY"])
        if self.dpi:
            self._announce_resolution()
        self.atspi = AccessibleReader()

    def _announce_resolution(self):
        """Writes Xft.dpi to the root window's resources, where desktops put
        it and toolkits read it; the server keeps it (-noreset)."""
        root = self.x.screen().root
        root.change_property(self.x.intern_atom("RESOURCE_MANAGER"), Xatom.STRING, 8,
                             f"Xft.dpi:\t{self.dpi}\n".encode())
        self.x.sync()

    def close(self):
        for p in self.programs:
            p.kill()
        if self.x is not None:
            self.x.close()
            self.x = None
        # The bus first: what it started ends with it and is reaped here.
        if self.bus is not None:
            _stop(self.bus)
            self._reap_orphans()
        if self.xvfb is not None:
            self.xvfb.stop()
        if not os.environ.get("QUILLMARK_E2E_KEEP"):
            shutil.rmtree(self.root, ignore_errors=True)

    def _reap_orphans(self):
        """Reaps what the session bus started (the accessibility bus and its
        registry), which end on their own once the session bus is gone."""
        known = {p.pid for p in (self.xvfb and self.xvfb.process, self.bus) if p is not None and p.returncode is None}
        deadline = time.monotonic() + 10
        signalled = set()
        while True:
            while True:
                try:
                    pid, _ = os.waitpid(-1, os.WNOHANG)
                except ChildProcessError:
                    pid = 0
                if pid == 0:
                    break
            left = [pid for pid in _children() if pid not in known]
            if not left:
                return
            if time.monotonic() > deadline:
                for pid in left:
                    if pid not in signalled:
                        os.kill(pid, signal.SIGKILL)
                        signalled.add(pid)
            time.sleep(0.05)

    # ---- the program -----------------------------------------------------
    def make_packet(self, path, *, records=None, csv=None):
        """Writes a data packet with cdstool: generated records or a CSV text."""
        return self.cdstool.make_packet(path, self.logs, records=records, csv=csv)

    def dump(self, packet):
        return self.cdstool.dump(packet)

    def keyintimes(self, packet):
        return self.cdstool.keyintimes(packet)

    def sandbox(self, folder="app", exe_name="Quillmark", engine=True):
        return Sandbox(self, folder, exe_name, engine)

    def start(self, sandbox, args=(), prefix=(), locale=None):
        """locale: the user's locale (LANG) the program starts in, none of
        the other locale variables set; the session's own otherwise."""
        p = Program(self, sandbox, list(args), list(prefix), locale)
        self.programs.append(p)
        return p

    # ---- the screen ------------------------------------------------------
    def windows(self, program=None):
        """Top-level windows that are mapped, as dicts with id, name, pid and
        outer geometry in screen coordinates."""
        root = self.x.screen().root
        name_atom = self.x.intern_atom("_NET_WM_NAME")
        utf8 = self.x.intern_atom("UTF8_STRING")
        pid_atom = self.x.intern_atom("_NET_WM_PID")
        found = []
        try:
            children = root.query_tree().children
        except xerror.XError:
            return found
        for w in children:
            try:
                if w.get_attributes().map_state != X.IsViewable:
                    continue
                prop = w.get_full_property(name_atom, utf8)
                name = prop.value.decode("utf-8") if prop else (w.get_wm_name() or "")
                if isinstance(name, bytes):
                    name = name.decode("latin-1")
                prop = w.get_full_property(pid_atom, X.AnyPropertyType)
                pid = int(prop.value[0]) if prop else None
                g = w.get_geometry()
                origin = root.translate_coords(w, 0, 0)
            except xerror.XError:
                continue  # gone while being looked at
            if program is not None and pid != program.pid:
                continue
            found.append(dict(id=w.id, name=name, pid=pid, x=origin.x, y=origin.y,
                              width=g.width + 2 * g.border_width, height=g.height + 2 * g.border_width))
        return found

    def window_named(self, program, name):
        return wait_for(f"a mapped window named {name!r}",
                        lambda: next((w for w in self.windows(program) if w["name"] == name), None), program,
                        describe=lambda: f"the program's windows {self.windows(program)}")

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True, env=self.env,
                       stdin=subprocess.DEVNULL)

    def click(self, x, y, button=1):
        """Not xdotool's --sync: it waits for a move, and when the pointer is
        there already (a second click on a title) there is none until its
        own time runs out. The click follows once the server has the pointer
        there, so the program sees the move before the button."""
        self.xdotool("mousemove", x, y)
        wait_equal("the pointer at the click's place", self.pointer, (x, y))
        self.xdotool("click", button)

    def pointer(self):
        where = self.x.screen().root.query_pointer()
        return where.root_x, where.root_y

    def keys(self, window, *keys):
        """Presses keys in a window after giving it the input focus, as a
        click on it would (there is no window manager to do so)."""
        self.xdotool("windowfocus", "--sync", window["id"])
        self.xdotool("key", "--delay", 30, *keys)

    def type(self, text):
        self.xdotool("type", "--delay", 40, text)

    def close_window(self, window):
        """Asks a window to close the way a window manager does."""
        subprocess.run(["/usr/bin/python3", str(TESTS_DIR / "close-window.py"), str(window["id"])],
                       check=True, env=self.env)

    def dark_pixels(self, window, left, top, width, height):
        """How many pixels of a part of a window are dark enough to be text
        (or not yet drawn: black)."""
        w = self.x.create_resource_object("window", window["id"])
        data = w.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF).data
        # 32 bits a pixel, blue green red and an unused byte
        return sum(1 for i in range(0, len(data), 4)
                   if data[i] * 114 + data[i + 1] * 587 + data[i + 2] * 299 < 115 * 1000)

    def selection_pixels(self, window, left, top, width, height):
        """How many pixels of a part of a window are in a selection's blue
        (the style's highlight), which neither text nor a plain edit shows."""
        w = self.x.create_resource_object("window", window["id"])
        data = w.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF).data
        return sum(1 for i in range(0, len(data), 4)
                   if data[i] >= 150 and data[i] - data[i + 2] >= 80)

    def screenshot(self, label, window=None):
        target = self.artifacts / f"{self.name}-{label}.png"
        subprocess.run(["/usr/bin/import", "-window", str(window["id"]) if window else "root", str(target)],
                       check=True, env=self.env, stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return target

    # ---- the two kinds of window the program shows ------------------------
    def error_box(self, program):
        """Waits for an error box; returns its window and what it says."""
        box = wait_for("an error box", lambda: self.atspi.error_box(program.pid), program)
        window = self.window_named(program, box["caption"])
        box.update(window=window)
        return box

    def dismiss(self, program, box):
        self.keys(box["window"], "Return")
        wait_for("the error box to go",
                 lambda: not any(w["id"] == box["window"]["id"] for w in self.windows(program))
                 and not self.atspi.error_box(program.pid), program)

    def main_window(self, program):
        return self.window_named(program, MAIN_CAPTION)

    def search_edit(self, program):
        return wait_for("the search edit", lambda: self.atspi.search_edit(program.pid), program)

    def grid(self, program):
        return wait_for("the grid's table", lambda: self.atspi.grid(program.pid), program)

    def note(self, program):
        """The text of the panel's note as the accessibility bus names it;
        None while no note is shown."""
        return self.atspi.note(program.pid)

    def close_and_wait(self, program, window):
        """Closes the main window and waits for the program to end. A window
        under a modal box drops a close request, as for a user's click: the
        request goes once no error box of the program is up."""
        wait_for("no error box over the main window", lambda: not self.atspi.error_box(program.pid), program,
                 describe=lambda: f"{self.atspi.error_box(program.pid)}")
        self.close_window(window)
        return program.wait_exit()


class Sandbox:
    """A folder of its own holding a copy of the program, its libraries and
    (when asked) a data file, and what it and the working folder look like."""

    def __init__(self, session, folder, exe_name, engine):
        self.session = session
        self.dir = (session.root / folder)
        self.dir.mkdir(parents=True)
        self.dir = self.dir.resolve()
        built = session.program.parent
        self.exe = self.dir / exe_name
        shutil.copy2(session.program, self.exe)
        shutil.copy2(built / RTL_LIBRARY, self.dir / RTL_LIBRARY)
        if engine:
            shutil.copy2(built / ENGINE_LIBRARY, self.dir / ENGINE_LIBRARY)
        self.data = self.dir / DATA_FILE_NAME

    def state(self):
        """The data file (bytes, size, times, identity) and the listings of
        this folder and of the working folder, each with its own times."""
        return dict(data=_file_state(self.data), folder=_listing(self.dir),
                    working_folder=_listing(self.session.elsewhere))

    def assert_unchanged(self, before):
        after = self.state()
        for key in before:
            if before[key] != after[key]:
                raise AssertionError(f"{key} changed:\n  before {before[key]}\n  after  {after[key]}")


def _file_state(path):
    try:
        st = os.lstat(path)
    except FileNotFoundError:
        return None
    if stat.S_ISDIR(st.st_mode):
        return dict(kind="directory", mtime=st.st_mtime_ns, ctime=st.st_ctime_ns, ino=st.st_ino,
                    entries=sorted(os.listdir(path)))
    if not stat.S_ISREG(st.st_mode):  # a named pipe is never read: it would wait for a writer
        return dict(kind=stat.filemode(st.st_mode), mtime=st.st_mtime_ns, ctime=st.st_ctime_ns, ino=st.st_ino)
    digest = hashlib.sha256(Path(path).read_bytes()).hexdigest()
    return dict(kind="file", size=st.st_size, sha256=digest, mtime=st.st_mtime_ns, ctime=st.st_ctime_ns,
                ino=st.st_ino, mode=oct(st.st_mode))


def _listing(folder):
    st = os.lstat(folder)
    entries = [("", "folder", st.st_mtime_ns, st.st_ino)]
    for dirpath, dirnames, filenames in os.walk(folder):
        for name in sorted(dirnames + filenames):
            p = Path(dirpath) / name
            s = os.lstat(p)
            entries.append((str(p.relative_to(folder)), stat.filemode(s.st_mode), s.st_size, s.st_mtime_ns,
                            s.st_ino))
    return sorted(entries)


class Program:
    """One start of the program copy in a sandbox, from the session's other
    working folder; its output goes to a log outside the sandbox."""

    count = 0

    def __init__(self, session, sandbox, args, prefix, locale=None):
        Program.count += 1
        self.session = session
        self.sandbox = sandbox
        self.log = session.logs / f"program-{Program.count}.log"
        env = dict(session.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if locale:
            env = {k: v for k, v in env.items() if not k.startswith("LC_") and k != "LANGUAGE"}
            env["LANG"] = locale
        with open(self.log, "wb") as log:
            self.popen = subprocess.Popen(prefix + [str(sandbox.exe)] + args, cwd=session.elsewhere, env=env,
                                          stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        self.traced = bool(prefix)
        self._pid = None if self.traced else self.popen.pid

    @property
    def pid(self):
        """The program's own process (under a tracer, the tracer's child)."""
        if self._pid is None:
            self._pid = wait_for("the traced program to start", self._find_traced)
        return self._pid

    def _find_traced(self):
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    if os.readlink(f"/proc/{entry}/exe") == str(self.sandbox.exe):
                        return int(entry)
                except OSError:
                    pass
        return None

    def poll(self):
        return self.popen.poll()

    def output(self):
        try:
            text = self.log.read_text(errors="replace").strip()
        except OSError:
            return ""
        return f"program output:\n{text}" if text else "(no program output)"

    def wait_exit(self, patience=PATIENCE):
        try:
            return self.popen.wait(timeout=patience)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program did not end\n{self.where()}\n{self.output()}") from None

    def where(self):
        """What a program that does not end is doing: its threads' states and,
        where gdb is installed, their stacks (a lost request or a hang)."""
        lines = []
        for task in sorted(Path(f"/proc/{self.pid}/task").glob("*")):
            try:
                stat = (task / "stat").read_text().rsplit(")", 1)[1].split()
                wchan = (task / "wchan").read_text()
                lines.append(f"thread {task.name}: state {stat[0]}, waiting in {wchan or '-'}")
            except OSError:
                pass
        if shutil.which("gdb"):
            try:
                r = subprocess.run(["gdb", "-p", str(self.pid), "-batch", "-nx", "-ex", "thread apply all bt 25"],
                                   capture_output=True, text=True, timeout=60, stdin=subprocess.DEVNULL)
                lines += [line for line in r.stdout.splitlines() if line.startswith(("#", "Thread"))]
            except (subprocess.TimeoutExpired, OSError):
                lines.append("gdb did not answer")
        return "\n".join(lines)

    def kill(self):
        if self.popen.poll() is None:
            for pid in {self.popen.pid, self._pid} - {None}:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
        self.popen.wait()

    def mapped_files(self):
        # Names as the system has them, bytes that are no UTF-8 included.
        with open(f"/proc/{self.pid}/maps", errors="surrogateescape") as f:
            return {line.split(None, 5)[5].strip() for line in f if len(line.split(None, 5)) == 6}

    def open_files(self):
        names = set()
        for fd in os.listdir(f"/proc/{self.pid}/fd"):
            try:
                names.add(os.readlink(f"/proc/{self.pid}/fd/{fd}"))
            except OSError:
                pass
        return names


class AccessibleReader:
    """Reads the program's windows through the accessibility bus."""

    def __init__(self):
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
        self.Atspi = Atspi
        self.context = GLib.MainContext.default()
        self.desktop = Atspi.get_desktop(0)

    def _pump(self):
        while self.context.iteration(False):
            pass

    def application(self, pid):
        self._pump()
        self.desktop.clear_cache()
        for i in range(self.desktop.get_child_count()):
            app = self.desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    app.clear_cache()
                    return app
            except Exception:
                continue
        return None

    def _top_levels(self, pid):
        app = self.application(pid)
        if app is None:
            return []
        try:
            return [app.get_child_at_index(i) for i in range(app.get_child_count())]
        except Exception:
            return []

    def _walk(self, node, depth=0):
        yield node
        # A table's children are its cells, one for each of every record:
        # nothing else is looked for among them.
        if depth < 12 and node.get_role() != self.Atspi.Role.TABLE:
            for i in range(node.get_child_count()):
                child = node.get_child_at_index(i)
                if child is not None:
                    yield from self._walk(child, depth + 1)

    def error_box(self, pid):
        """caption and label texts of the application's error box, if one is up."""
        R = self.Atspi.Role
        for top in self._top_levels(pid):
            try:
                if top.get_role() not in (R.ALERT, R.DIALOG):
                    continue
                labels = [n.get_name() for n in self._walk(top) if n.get_role() == R.LABEL and n.get_name()]
                buttons = [n.get_name() for n in self._walk(top) if n.get_role() == R.PUSH_BUTTON]
                return dict(caption=top.get_name(), texts=labels, buttons=buttons)
            except Exception:
                continue
        return None

    def grid(self, pid):
        """The table of the main window: the grid."""
        for top in self._top_levels(pid):
            try:
                if top.get_name() != MAIN_CAPTION:
                    continue
                for node in self._walk(top):
                    if node.get_role() == self.Atspi.Role.TABLE:
                        return Grid(self, node)
            except Exception:
                continue
        return None

    def note(self, pid):
        """The name of the main window's label that is showing, if one is."""
        showing = self.Atspi.StateType.SHOWING
        for top in self._top_levels(pid):
            try:
                if top.get_name() != MAIN_CAPTION:
                    continue
                for node in self._walk(top):
                    if node.get_role() == self.Atspi.Role.LABEL and node.get_state_set().contains(showing):
                        return node.get_name()
            except Exception:
                continue
        return None

    def search_edit(self, pid):
        """The text entry of the main window."""
        for top in self._top_levels(pid):
            try:
                if top.get_name() != MAIN_CAPTION:
                    continue
                for node in self._walk(top):
                    if node.get_role() == self.Atspi.Role.TEXT:
                        return Entry(self, node)
            except Exception:
                continue
        return None


class Grid:
    """The grid as the accessibility bus shows it: a table of every record,
    of which the rows in view are those whose cells are showing. Reads
    other than `records` and `current_record` are of the rows in view,
    counted from the top one. The bus keeps names it has read, so every
    read asks afresh; a read that meets the table changing under it gives
    None."""

    def __init__(self, reader, node):
        self.reader = reader
        self.node = node

    def _fresh(self, node):
        node.clear_cache()
        return node

    def _read(self, how):
        self.reader._pump()
        self._fresh(self.node)
        try:
            return how(self.node)
        except Exception:
            return None

    def _showing(self, cell):
        return self._fresh(cell).get_state_set().contains(self.reader.Atspi.StateType.SHOWING)

    def _view(self, t):
        """The rows in view as (first, count): the row under the foot of
        the first title on the screen, and those showing below it."""
        rows = t.get_n_rows()
        if rows == 0 or t.get_n_columns() == 0:
            return 0, 0
        # The first title on the screen: those of columns scrolled out of
        # view to the left have no place.
        screen = self.reader.Atspi.CoordType.SCREEN
        title = next((e for e in (self._header(t, c).get_extents(screen) for c in range(t.get_n_columns()))
                      if e.width > 0), None)
        if title is None:
            return 0, 0
        under = t.get_accessible_at_point(title.x + 2, title.y + title.height + 2, screen)
        if under is None:
            return 0, 0
        first = under.get_index_in_parent() // t.get_n_columns() - 1
        count = 0
        column = under.get_index_in_parent() % t.get_n_columns()
        while first + count < rows and self._showing(t.get_accessible_at(first + count, column)):
            count += 1
        return first, count

    def _header(self, t, c):
        """A column's title: through the table, or, with no row to ask it
        through (the bridge finds a title by a cell below it), as one of
        the table's children, the titles coming first."""
        return self._fresh(t.get_column_header(c) if t.get_n_rows() > 0 else t.get_child_at_index(c))

    def headers(self):
        return self._read(lambda t: [self._header(t, c).get_name() for c in range(t.get_n_columns())])

    def header_description(self, c):
        """What a column's title says beside its name (its sort)."""
        return self._read(lambda t: self._header(t, c).get_description())

    def column(self, c):
        """The texts of one column in view, top row first."""
        def read(t):
            first, count = self._view(t)
            return [self._fresh(t.get_accessible_at(first + r, c)).get_name() for r in range(count)]
        return self._read(read)

    def cells(self):
        def read(t):
            first, count = self._view(t)
            return [[self._fresh(t.get_accessible_at(first + r, c)).get_name() for c in range(t.get_n_columns())]
                    for r in range(count)]
        return self._read(read)

    def rows(self):
        """How many rows are in view."""
        return self._read(lambda t: self._view(t)[1])

    def records(self):
        """How many rows the table has: every record."""
        return self._read(lambda t: t.get_n_rows())

    def current(self):
        """The selected cells in view as (row in view, column) and the text
        of each: the current cell, read in one go."""
        def read(t):
            first, count = self._view(t)
            return [(r, c, self._fresh(t.get_accessible_at(first + r, c)).get_name())
                    for r in range(count) for c in range(t.get_n_columns()) if t.is_selected(first + r, c)]
        return self._read(read)

    def current_record(self):
        """The current cell as (row among all records, column, text)."""
        def read(t):
            first, count = self._view(t)
            return [(first + r, c, self._fresh(t.get_accessible_at(first + r, c)).get_name())
                    for r in range(count) for c in range(t.get_n_columns()) if t.is_selected(first + r, c)]
        return self._read(read)


class Entry:
    """A text entry as the accessibility bus shows it."""

    def __init__(self, reader, node):
        self.reader = reader
        self.node = node

    def text(self):
        return self.node.get_text(0, -1)

    def extents(self):
        e = self.node.get_extents(self.reader.Atspi.CoordType.SCREEN)
        return e.x, e.y, e.width, e.height

    def state(self):
        """(text, focused, selection as (start, end) or None)"""
        self.reader._pump()
        self.node.clear_cache()
        focused = self.node.get_state_set().contains(self.reader.Atspi.StateType.FOCUSED)
        selection = None
        if self.node.get_n_selections() > 0:
            r = self.node.get_selection(0)
            selection = (r.start_offset, r.end_offset)
        return self.text(), focused, selection


class EventLog:
    """Records the accessibility events of one kind ("object:...") that the
    session's programs raise, from the moment it is made."""

    def __init__(self, session, kind):
        Atspi = session.atspi.Atspi
        self.reader = session.atspi
        self.events = []
        self._listener = Atspi.EventListener.new(self.events.append)
        self._listener.register(kind)
        self.kind = kind

    def wait(self, predicate, what, program):
        """Waits for an event that `predicate` accepts and returns it."""
        def probe():
            self.reader._pump()
            return next((e for e in self.events if predicate(e)), None)

        return wait_for(what, probe, program,
                        describe=lambda: f"{self.kind} events from {[e.source.get_name() for e in self.events]}")


class MapLog:
    """Records every top-level window mapped on the display, with its name
    read as it is mapped, from a connection of its own."""

    def __init__(self, session):
        self.display = xdisplay.Display(session.env["DISPLAY"])
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self.mapped = []
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()

    def _run(self):
        name_atom = self.display.intern_atom("_NET_WM_NAME")
        utf8 = self.display.intern_atom("UTF8_STRING")
        while not self._stop.is_set():
            if not self.display.pending_events():
                select.select([self.display.fileno()], [], [], 0.05)
                continue
            event = self.display.next_event()
            if event.type != X.MapNotify:
                continue
            try:
                prop = event.window.get_full_property(name_atom, utf8)
                name = prop.value.decode("utf-8") if prop else event.window.get_wm_name()
            except xerror.XError:
                name = None  # destroyed before it could be asked
            self.mapped.append((event.window.id, name))

    def stop(self):
        self._stop.set()
        self._thread.join()
        self.display.close()
        return self.mapped


def hold_exclusively(path):
    """Opens a file and takes the same exclusive lock the program asks for,
    as another program holding the file would. Returns the descriptor."""
    fd = os.open(path, os.O_RDONLY)
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    return fd


def system_text(code):
    """The system's text for an error, as a message shows it."""
    return message_form(os.strerror(code))


WOULD_BLOCK = errno.EWOULDBLOCK
