#!/usr/bin/python3
"""Asks a window to close, as a window manager would (WM_DELETE_WINDOW)."""
import sys
from Xlib import X, display, protocol

d = display.Display()
win = d.create_resource_object('window', int(sys.argv[1]))
protocols = d.intern_atom('WM_PROTOCOLS')
delete = d.intern_atom('WM_DELETE_WINDOW')
event = protocol.event.ClientMessage(window=win, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
win.send_event(event, event_mask=X.NoEventMask)
# A round trip, not a flush: the library's flush may return with the request
# still in its buffer, which this process would then take with it on exit
# (about one close in a hundred was lost so on a loaded machine).
d.sync()
