"""The private display of a session: Xvfb on a free display, a session D-Bus (which the
accessibility bus comes up on), openbox as its window manager; and the X windows on it,
found with xwininfo and handled through xdotool, wmctrl and the window manager."""

import os
import re
import subprocess
import time
from dataclasses import dataclass

from .common import DriverError, wait_for
from .processes import log_text, read_line, run, spawn, stop_process


@dataclass
class XWindow:
    id: int
    title: str
    x: int  # client area on the screen, device pixels
    y: int
    width: int
    height: int
    frame: int  # the window manager's frame around it (the window itself when none)


_TREE_LINE = re.compile(r'^\s*(0x[0-9a-f]+) "(.*)": \((.*)\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)')


class MapWatch:
    """Notes every window mapped on the root window (xev), from its start to stop().
    Made by Session.watch_maps() (or MapWatch(session)).

    xev prints nothing before the first event, and it reads events a moment after they
    happen: the watch knows where it stands by marks of its own, a property set on the
    root window under a new name each time, which xev reports in the order the X server
    sends events. The watch has begun once xev reports a mark; stop() takes in every
    event up to a last mark."""

    def __init__(self, log_dir, env=None):
        if env is None:  # a session
            log_dir, env = log_dir.log_dir, log_dir._env
        self._env = env
        self._marks = 0
        self._log = os.path.join(log_dir, f"maps-{time.monotonic_ns()}.log")
        with open(self._log, "wb") as out:
            self._proc = subprocess.Popen(["xev", "-root", "-event", "substructure", "-event", "property"],
                                          stdout=out, stderr=subprocess.DEVNULL, env=env, start_new_session=True)
        # A mark set before xev has chosen its events goes unseen: a new one each time.
        wait_for(lambda: self._set_mark() and self._seen_any_mark(), "xev to report the root window's events")

    def _set_mark(self):
        if self._proc.poll() is not None:
            raise DriverError("xev ended at once; is x11-utils installed?")
        self._marks += 1
        name = f"QUELVARO_MAP_WATCH_{os.getpid()}_{id(self)}_{self._marks}"
        run(["xprop", "-root", "-f", name, "8s", "-set", name, "1"], self._env)
        return name

    def _text(self):
        with open(self._log, encoding="utf-8", errors="replace") as f:
            return f.read()

    def _mark_seen(self, name):
        return f"({name})" in self._text()

    def _seen_any_mark(self):
        return f"QUELVARO_MAP_WATCH_{os.getpid()}_{id(self)}_" in self._text()

    def stop(self):
        last = self._set_mark()
        wait_for(lambda: self._mark_seen(last), "xev to report the events up to the watch's end")
        stop_process(self._proc)
        return [int(m.group(1), 16) for m in re.finditer(r"^MapNotify event.*\n\s+event 0x[0-9a-f]+, window (0x[0-9a-f]+)",
                                                          self._text(), re.M)]


class Display:
    """Xvfb, dbus-daemon and openbox for one session; `env` is the session's environment,
    which gets DISPLAY and DBUS_SESSION_BUS_ADDRESS as they start."""

    def __init__(self, log_dir, env, screen, timeout):
        self.log_dir, self.env, self.screen, self.timeout = log_dir, env, screen, timeout
        self.name = None  # ":N"
        self._xvfb = self._dbus = self._openbox = None

    def _spawn(self, args, log_name, **options):
        return spawn(self.log_dir, args, log_name, **options)

    # -- life ---------------------------------------------------------------------------

    def start_xvfb(self):
        read_end, write_end = os.pipe()
        w, h = self.screen
        self._xvfb = self._spawn(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp", "-noreset",
             "-dpi", "96"], "xvfb", pass_fds=(write_end,), env=self.env)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            try:
                number = read_line(pipe, 30, "Xvfb").strip()
            except DriverError:
                raise DriverError("Xvfb did not start: " + log_text(self.log_dir, "xvfb"))
        self.name = ":" + number
        self.env["DISPLAY"] = self.name
        return self.name

    def start_dbus(self):
        read_end, write_end = os.pipe()
        self._dbus = self._spawn(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_end}"], "dbus",
            pass_fds=(write_end,), env=self.env)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self.env["DBUS_SESSION_BUS_ADDRESS"] = read_line(pipe, 30, "dbus-daemon").strip()

    def start_openbox(self):
        self._openbox = self._spawn(["openbox", "--sm-disable"], "openbox", env=self.env)

        def running():
            if self._openbox.poll() is not None:
                raise DriverError("openbox ended: " + log_text(self.log_dir, "openbox"))
            out = run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env, check=False).stdout
            return "window id" in out
        wait_for(running, "openbox to manage the screen", self.timeout)

    def stop(self):
        stop_process(self._openbox)
        stop_process(self._dbus, group=True)
        stop_process(self._xvfb)
        self._openbox = self._dbus = self._xvfb = None

    # -- X windows ----------------------------------------------------------------------

    def x(self, *args, check=True):
        """Runs an X tool on this display."""
        return run(list(args), self.env, check=check)

    def window_info(self, wid):
        """(x, y, width, height, frame) of a viewable window that the window manager
        manages, or None."""
        out = self.x("xwininfo", "-id", str(wid), check=False).stdout
        if "IsViewable" not in out:
            return None
        values = {}
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            m = re.search(rf"{key}:\s+(-?\d+)", out)
            values[key] = int(m.group(1))
        parent = self.x("xwininfo", "-children", "-id", str(wid), check=False).stdout
        m = re.search(r"Parent window id: (0x[0-9a-f]+)", parent)
        frame = int(m.group(1), 16) if m else wid
        root = re.search(r"Root window id: (0x[0-9a-f]+)", parent)
        if root and frame == int(root.group(1), 16):
            return None  # not managed by the window manager (yet)
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"],
                values["Height"], frame)

    def windows(self, title=None):
        """The mapped windows that the window manager manages, or those of one title."""
        # A window destroyed while the tree is walked makes xwininfo fail; the next walk
        # no longer meets it.
        for attempt in range(10):
            done = self.x("xwininfo", "-root", "-tree", check=False)
            if done.returncode == 0:
                break
            time.sleep(0.05)
        else:
            raise DriverError(f"xwininfo -root -tree keeps failing: {done.stderr.strip()}")
        out = done.stdout
        found = []
        for line in out.splitlines():
            m = _TREE_LINE.match(line)
            if not m or (title is not None and m.group(2) != title) or not m.group(3):
                continue
            if '"Openbox"' in m.group(3) or m.group(2) == "":
                continue
            wid = int(m.group(1), 16)
            info = self.window_info(wid)
            if info:
                found.append(XWindow(wid, m.group(2), *info))
        return found

    def active_window(self):
        out = self.x("xdotool", "getactivewindow", check=False).stdout.strip()
        return int(out) if out.isdigit() else None

    def activate(self, xwin):
        """Brings the window to the front with the keyboard focus, through the window manager."""
        if self.active_window() != xwin.id:
            self.x("xdotool", "windowactivate", str(xwin.id), check=False)
            wait_for(lambda: self.active_window() == xwin.id, f"the window {xwin.title!r} to become active", self.timeout)
        return xwin

    def minimize(self, xwin):
        """Sends the window to the task bar (iconic) and waits until it is no longer shown."""
        self.x("xdotool", "windowminimize", str(xwin.id))
        wait_for(lambda: self.window_info(xwin.id) is None, f"the window {xwin.title!r} to be minimised", self.timeout)
        return xwin

    def window_pid(self, wid):
        out = self.x("xprop", "-id", str(wid), "_NET_WM_PID", check=False).stdout
        m = re.search(r"= (\d+)", out)
        return int(m.group(1)) if m else None

    def close(self, xwin):
        """Asks the window manager (_NET_CLOSE_WINDOW) to close this very window, as its
        frame's close button does."""
        self.x("wmctrl", "-i", "-c", str(xwin.id))

    def screenshot(self, xwin, path, settle=5):
        """The window with its frame, as a PNG; taken again until two pictures agree."""
        w, h = self.screen
        self.x("xdotool", "mousemove", str(w - 1), str(h - 1))
        previous = None
        for _ in range(settle):
            time.sleep(0.3)
            self.x("import", "-window", str(xwin.frame), "-strip", "-define", "png:exclude-chunk=date,time",
                   "png:" + path)
            with open(path, "rb") as f:
                picture = f.read()
            if picture == previous:
                return path
            previous = picture
        return path

    def watch_maps(self):
        return MapWatch(self.log_dir, self.env)
