#!/usr/bin/env python3
"""The program as a screen reader meets it over the desktop's accessibility bus (AT-SPI).

Run inside its own session bus (dbus-run-session), with the program's path as the argument.
Starts a virtual X display and a window manager (without one the window never gets the keyboard
focus), starts the program, types two items into the Database page, walks the page with Tab
and the item list with the arrow keys and Tab (out of it after its last cell), and checks what
each step focuses: the name and the role a screen reader announces. Every wait is for an event
or a state, with a deadline.
"""
import os
import shlex
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

pyatspi = None  # imported once the display is known: importing it starts the bus

DEADLINE_S = 20

TAB, DOWN, UP, HOME, END, LEFT, RETURN = 0xFF09, 0xFF54, 0xFF52, 0xFF50, 0xFF57, 0xFF51, 0xFF0D


class Failure(Exception):
    pass


def wait_until(condition, what):
    """Runs the event loop until condition() holds; fails after the deadline."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + DEADLINE_S
    while not condition():
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        context.iteration(True)


def start_display():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()  # written once the server takes clients
    if not number:
        raise Failure("Xvfb did not start")
    return server, ":" + number


class Focus:
    """Every object that gains the focus, as (name, role), in order."""

    def __init__(self):
        self.seen = []
        self.sources = []
        pyatspi.Registry.registerEventListener(self._on_event, "object:state-changed:focused")

    def _on_event(self, event):
        if event.detail1 == 1 and event.host_application.name == "Tolvane":
            self.seen.append((event.source.name, event.source.getRoleName()))
            self.sources.append(event.source)

    def after(self, keys, count=1):
        """Presses the keys, then gives the `count` focus changes they cause."""
        start = len(self.seen)
        for key in keys:
            # Text goes key by key: a lower-case letter, a digit, "." and the blank are each
            # their own key symbol.
            for symbol in [ord(c) for c in key] if isinstance(key, str) else [key]:
                pyatspi.Registry.generateKeyboardEvent(symbol, None, pyatspi.KEY_SYM)
        wait_until(lambda: len(self.seen) >= start + count, f"focus after {keys}")
        return self.seen[start:start + count]


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Tolvane":
            return app
    return None


def check(step, got, expected):
    if got != expected:
        raise Failure(f"{step}: heard {got}, expected {expected}")


def tell_the_bus(display):
    """Services the session bus starts from now on (the accessibility bus and its registry,
    which types the keys) work on this display."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                  "UpdateActivationEnvironment", GLib.Variant("(a{ss})", ({"DISPLAY": display},)),
                  None, Gio.DBusCallFlags.NONE, -1, None)


def main(program):
    global pyatspi
    # A tick wakes the event loop now and then, so that a deadline is seen without an event.
    GLib.timeout_add(50, lambda: True)
    server, display = start_display()
    processes = [server]
    scratch = tempfile.TemporaryDirectory()
    tell_the_bus(display)
    import pyatspi
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    env.pop("WAYLAND_DISPLAY", None)
    os.environ.update(DISPLAY=display)
    try:
        # The window manager runs its start-up command once it manages the display.
        ready = os.path.join(scratch.name, "window-manager-ready")
        processes.append(subprocess.Popen(
            ["openbox", "--sm-disable", "--startup", "touch " + shlex.quote(ready)], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_until(lambda: os.path.exists(ready), "the window manager")
        focus = Focus()
        processes.append(subprocess.Popen([program], env=env))
        wait_until(lambda: application() is not None, "the program on the bus")
        frame = application()[0]
        check("window", (frame.name, frame.getRoleName()), ("Tolvane Builder v.1.3.00", "frame"))
        wait_until(lambda: frame.getState().contains(pyatspi.STATE_ACTIVE), "an active window")
        wait_until(lambda: ("Item caption", "text") in focus.seen, "the caption field")

        # Two items typed in: caption, Enter, link, Enter; the caption field is ready again.
        check("caption Enter", focus.after(["banana bread", RETURN]), [("Item link", "text")])
        check("link Enter", focus.after(["b.html", RETURN]), [("Item caption", "text")])
        focus.after(["cherry cake", RETURN])
        focus.after(["c.html", RETURN])

        walk = [focus.after([TAB])[0] for _ in range(7)]
        check("Tab walk", walk, [
            ("Item link", "text"), ("Add item", "push button"), ("Replace item", "push button"),
            ("Delete item", "push button"), ("Save list", "push button"),
            ("Open list", "push button"), ("Clear list", "push button")])
        # The list itself, then the current item's cell within it: the item added last.
        check("Tab into the list", focus.after([TAB], 2),
              [("All items", "table"), ("cherry cake", "table cell")])
        arrows = [focus.after([key])[0] for key in (UP, UP, DOWN, HOME, END)]
        check("arrow walk", arrows, [
            ("banana bread", "table cell"), ("First record", "table cell"),
            ("banana bread", "table cell"), ("First record", "table cell"),
            ("cherry cake", "table cell")])
        table = focus.sources[-1].parent.queryTable()
        # The cursor's cell is the one announced, in either column; Tab goes from cell to cell
        # and, after the last one, on to the next control.
        check("Left to the link", focus.after([LEFT]), [("c.html", "table cell")])
        check("Tab to the caption", focus.after([TAB]), [("cherry cake", "table cell")])
        check("Tab out of the list", focus.after([TAB]), [("Move up", "push button")])
        check("the list's size", (table.nRows, table.nColumns), (3, 2))
        check("column headers", [table.getColumnHeader(c).name for c in range(2)],
              ["Link to", "Item text"])
        print("PASS: the Database page and its list are announced step by step")
        return 0
    except Failure as failure:
        print("FAIL:", failure, file=sys.stderr)
        return 1
    finally:
        scratch.cleanup()
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
