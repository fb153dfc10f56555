"""Reading a running program the way assistive technology does, through the
accessibility bus (AT-SPI): find the application by its name, its first
table and its text entries, read a table's headers, cells and selected cells
and an entry's text, and wait for the events the program raises.

Run under tests/e2e/with-accessibility-bus, with Debian's /usr/bin/python3
(the gi module comes from python3-gi and gir1.2-atspi-2.0).
"""
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402


def pump(seconds=0.0):
    """Lets the bus deliver what is waiting (events arrive only meanwhile)."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def find_app(name, timeout=10.0):
    """The application the desktop lists under `name`, once it shows a window."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name and app.get_child_count() > 0:
                return app
        pump(0.1)
    raise AssertionError("no application named %r on the accessibility bus" % name)


def find_first(root, predicate, depth=12):
    """The first accessible below `root`, depth first, that `predicate` accepts."""
    if depth < 0 or root is None:
        return None
    for i in range(root.get_child_count()):
        child = root.get_child_at_index(i)
        if child is None:
            continue
        if predicate(child):
            return child
        # A table's children are its cells, however many rows it has.
        if child.get_role() == Atspi.Role.TABLE:
            continue
        found = find_first(child, predicate, depth - 1)
        if found is not None:
            return found
    return None


def find_table(app):
    table = find_first(app, lambda a: a.get_role() == Atspi.Role.TABLE)
    if table is None:
        raise AssertionError("no table in %r" % app.get_name())
    return table


def find_text_entry(app, name=None):
    """The first text entry, or the one named `name`."""
    roles = (Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT)
    entry = find_first(app, lambda a: a.get_role() in roles and (name is None or a.get_name() == name))
    if entry is None:
        raise AssertionError("no text entry%s in %r" % ("" if name is None else " named %r" % name, app.get_name()))
    return entry


def read_headers(table):
    return [table.get_column_header(c).get_name() for c in range(table.get_n_columns())]


def read_cells(table):
    """The data cells' texts, row by row."""
    return [[table.get_accessible_at(r, c).get_name() for c in range(table.get_n_columns())]
            for r in range(table.get_n_rows())]


def read_selected(table):
    """The selected cells as (row, column): the current cell."""
    return [(r, c) for r in range(table.get_n_rows()) for c in range(table.get_n_columns())
            if table.is_selected(r, c)]


def read_text(entry):
    return entry.get_text(0, -1)


def _accessibility_bus():
    """A connection of our own to the accessibility bus, for the calls that
    the Atspi module makes no way to."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    return Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)


def _bus_form(kind):
    """An event kind as the registry lists it: "object:state-changed:focused"
    is "Object:StateChanged:Focused"."""
    return ":".join("".join(word.capitalize() for word in part.split("-")) for part in kind.split(":"))


def _wait_until_programs_know(kinds, timeout=10.0):
    """Returns once every program on the bus has taken in that listeners
    for these kinds of event are registered. The registry announces a new
    listener with a signal as it registers it; once the registry lists the
    kinds, a call to a program made afterwards reaches it behind that
    signal, and its answer means it has handled both."""
    bus = _accessibility_bus()
    registry = ("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry")
    end = time.monotonic() + timeout
    while True:
        listed = bus.call_sync(*registry, "GetRegisteredEvents", None, None, Gio.DBusCallFlags.NONE, -1,
                               None).unpack()[0]
        missing = {kind for kind in kinds if _bus_form(kind) not in {name for _, name in listed}}
        if not missing:
            break
        if time.monotonic() >= end:
            raise AssertionError("the registry does not list the listeners for %s" % sorted(missing))
        pump(0.01)
    applications = bus.call_sync(registry[0], "/org/a11y/atspi/accessible/root", "org.a11y.atspi.Accessible",
                                 "GetChildren", None, None, Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    for name, path in applications:
        try:
            bus.call_sync(name, path, "org.a11y.atspi.Accessible", "GetState", None, None, Gio.DBusCallFlags.NONE,
                          int(timeout * 1000), None)
        except GLib.Error:
            pass  # gone meanwhile
    bus.close_sync(None)


class EventLog:
    """Records events of the given kinds ("object:state-changed:focused",
    ...) from the moment it is made; `wait` pumps until one matches."""

    def __init__(self, *kinds):
        self.events = []
        self._listener = Atspi.EventListener.new(self._record)
        self._kinds = kinds
        for kind in kinds:
            self._listener.register(kind)
        _wait_until_programs_know(kinds)

    def _record(self, event):
        self.events.append((event.type, event.detail1, event.source))

    def wait(self, kind, predicate=lambda source: True, timeout=5.0):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for event_kind, detail, source in self.events:
                if event_kind == kind and detail == 1 and predicate(source):
                    return source
            pump(0.05)
        seen = ["%s(%s) %s" % (k, d, s.get_name()) for k, d, s in self.events]
        raise AssertionError("no %s event; seen: %s" % (kind, seen))

    def close(self):
        for kind in self._kinds:
            self._listener.deregister(kind)
