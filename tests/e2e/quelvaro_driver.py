#!/usr/bin/python3
"""Drives the built quelvaro program on a private X display, as the front desk uses it.

Start the program in a folder, wait for its windows and message boxes, click the
controls by their design names, type, pick combo and list entries, answer messages,
close windows, take pictures and read the data files back. Everything goes through the
real display server: mouse and key events from xdotool, windows found with xwininfo,
controls found and read through the accessibility tree (AT-SPI) of the running program.
Nothing in the program is made for tests.

Needs Debian's /usr/bin/python3 and these Debian packages: xvfb, openbox, xdotool,
x11-utils (xwininfo, xprop), x11-xserver-utils (xmodmap), imagemagick (import),
at-spi2-core, dbus-x11, python3-gi, gir1.2-atspi-2.0.

    import quelvaro_driver as qd

    with qd.Session("build/bin/quelvaro") as s:          # fresh, empty working folder
        s.answer_message("Error al abrir la base de datos de clientes")
        s.answer_message("Error al abrir la base de datos de productos")
        s.click("Ventas", "cmdFormularioProd")
        s.wait_window("Productos")
        s.type_into("Productos", "Text1(1)", "Champú")
        s.click("Productos", "cmdAltas")
        s.wait_for(lambda: s.list_items("Productos", "List1") == ["Champú".ljust(25)], "the new product")
        data = qd.read_data_file(s.workdir, "productos.dat")

API (kept stable; add to it, do not change what is there):

Session(program, workdir=None, *, scale=1, screen=None, accessibility=True, env=None,
        program_prefix=(), launch=True, timeout=DEFAULT_TIMEOUT, keep=False)
    A context manager. On entry: Xvfb on a free display (-displayfd), a private session
    D-Bus with the accessibility bus, openbox as window manager, the Spanish letters of
    SPANISH_KEYSYMS put on spare keycodes (xmodmap), how the program's Qt tells a double
    click from two clicks read (double_click_rule, below), then the program started in
    `workdir` (a fresh empty folder inside the session's scratch folder when None).
    `scale` sets QT_SCALE_FACTOR; `screen` is (width, height) in device pixels (default
    1280x1024 times the scale); `env` adds variables for the program only;
    `program_prefix` goes before the program on its command line (setpriv, runuser,
    a shell with ulimit...); `launch=False` leaves the program unstarted (call
    launch()). `accessibility=False` runs without the accessibility bus: controls are
    then placed from the designs below (design twips / 15 * scale) and cannot be read,
    and message boxes are answered with wait_window(APP_TITLE), activate() and press().
    On exit everything started is stopped; the scratch folder (logs, HOME) is removed
    unless `keep` is true or the block raised, and then its path is printed to stderr.

  Attributes: workdir, display (":N"), scale, process (the program's Popen, or None),
    scratch (the scratch folder), log_dir, double_click_rule (a DoubleClickRule: interval
    in ms, distance in logical pixels, the Qt platform that gave them; from
    tests/support/style_hints on the session's display, or for a Windows program (a .exe,
    run through `program_prefix`, Wine) from tests/windows/style_hints.exe under that Wine,
    as the Windows system that the program's Qt asks).
  Program:  launch(), alive(), ended(grace) (gone, or going within grace seconds),
            wait_exit(timeout) -> exit code, kill(sig=SIGKILL),
            program_log() -> what the program wrote to stdout and stderr;
            launch_another(workdir=None, env=None, program_prefix=(), program=None) -> Popen:
            one more start of the program (or of `program`) on this display (in `workdir`,
            default the session's), beside the one of launch(); stopped with the session.
  Windows:  windows(title=None) -> [XWindow] mapped, managed windows of the program;
            wait_window(title, timeout) -> XWindow (id, client area on the screen in
            device pixels, frame id); wait_window_gone(title_or_xwindow, timeout);
            activate(title_or_xwindow); close_window(title) (through openbox, as the
            frame's close button does); screenshot(title, path) (the window with its
            frame, PNG);
            active_window() -> the X id of the window that has the focus, or None;
            minimize(title_or_xwindow); window_pid(xwindow_or_id) -> its _NET_WM_PID;
            watch_maps() -> MapWatch, whose stop() gives the ids of the top-level windows
            (frames, under openbox) mapped since watch_maps() was called.
  Controls (by design name: "cmdAltas", "Text1(3)", "cmbProductos(4)", "lblTotal"):
            control(title, name) -> Control (role, name, text, states, rect relative to
            the window in logical pixels, screen rectangle in device pixels);
            controls(title) -> {name: Control} for the whole design;
            click(title, name, button=1); double_click(title, name, button=1);
            type_into(title, name, text, replace=False);
            pick(title, combo_name, entry_text); select_item(title, list_name, index);
            text(title, name) -> str (caption of a label or button, text of a box or
            combo); list_items(title, name) -> [str]; press(keys...) (xdotool key names);
            type_text(text, delay_ms=15) (typed into the focused window, nothing waited for).
            A control is found among the window's children in the accessibility tree by
            its role and its name (caption, or Spanish name of a box, list or combo);
            a combo holding a text (Qt on Linux then calls it by its text) and a label
            whose caption the program sets are found by their role and the place of
            their design. Each action waits for its effect (the focus in a box, the text
            typed shown, the entry picked, the box gone) and raises DriverError when it
            does not come within the session's timeout.
  Mouse:    click_at(point_or_rect, button=1) clicks a screen point in device pixels (or
            the middle of a rectangle x, y, width, height), for helpers that aim inside a
            control. Every click of the driver (these, click, pick, select_item,
            Message.answer) is a single click to the program: one of the same button as
            the last and within the rule's distance of it waits until the rule's interval
            (and DOUBLE_CLICK_MARGIN) has passed since the last one's xdotool call
            returned; keys between them do not count, as for Qt. double_click() is the one
            way to make a double click. (A line edit also takes a press near a double
            click soon after it as a triple click, the whole text selected, timed from
            when the program handles the double click: no rule of the driver covers it.)
  Messages: wait_message(title=APP_TITLE) -> Message (prompt, buttons, xwindow);
            Message.answer(button); answer_message(prompt=None, button="Aceptar",
            title=APP_TITLE) -> prompt (raises MessageMismatch when the prompt differs).
  Accessibility tree: tree(title, depth=3) -> Node (role, name, text, states, extents in
            AT-SPI units, which Qt 6.4 gives in logical pixels, children).
  Waiting:  wait_for(predicate, what, timeout) -> the predicate's first true value.

Data files (module functions): DATA_FILES (field names and widths of the five files),
  NAME_FIELDS (offset and width of each catalog's name field),
  fixed(text, width) -> bytes, record(file_name, *texts) -> bytes,
  write_data_file(folder, file_name, rows), read_data_file(folder, file_name) -> bytes
  or None, records(data, file_name) -> [dict of field texts, untrimmed].

Double clicks (module data): DoubleClickRule(interval, distance, platform), the rule of
  Qt 6.4's QGuiApplicationPrivate::processMouseEvent; DOUBLE_CLICK_MARGIN (seconds).

Designs (module data): DESIGNS[title] -> Design (window name, client size in twips,
  controls: DesignControl(name, kind, text, left, top, width, height, record_field, max_length),
  in twips, data file, tab order); `text` is the fixed caption of a label or button, or
  the Spanish accessible name of a box, list or combo; None for captions set at run time.
  DATA_FILES and DESIGNS come from the C++ sources through tests/support/test_facts,
  read on first use.

Other users (module functions): UNPRIVILEGED_USER, the account for permission tests,
  made once by unprivileged_user() -> its pwd entry; as_unprivileged_user(files, args,
  timeout) -> exit code runs /usr/bin/python3 with args as that user (environment
  reset, HOME its own), from a scratch copy of `files` ({relative path: source}) that
  the user can read; "{copy}" in args stands for that copy's path.

Errors: DriverError (the driver could not do what it was asked: a window never came,
  a control is missing), MessageMismatch (a message box said something else; an
  AssertionError, so tests report it as a failure).
"""

import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from collections.abc import Mapping
from dataclasses import dataclass, field

sys.dont_write_bytecode = True

APP_TITLE = "Zovedevirav Quelvaro"
DEFAULT_TIMEOUT = 30.0
SYSTEM_PYTHON = "/usr/bin/python3"
TWIPS_PER_PIXEL = 15

# Letters that Spanish text needs and a US keymap lacks, as keysym pairs (unshifted,
# shifted); each pair goes on a spare keycode before the program starts. The last two
# pairs are characters that the tests type to see them refused. A letter typed without
# a keycode of its own makes xdotool remap one on the fly, and the program may then
# miss or misread the keystroke.
SPANISH_KEYSYMS = (
    ("ntilde", "Ntilde"),
    ("aacute", "Aacute"),
    ("eacute", "Eacute"),
    ("iacute", "Iacute"),
    ("oacute", "Oacute"),
    ("uacute", "Uacute"),
    ("udiaeresis", "Udiaeresis"),
    ("masculine", "ordfeminine"),
    ("exclamdown", "questiondown"),
    ("EuroSign", "degree"),
    ("ccedilla", "Ccedilla"),
    ("lstroke", "rightarrow"),
    ("U1F600", "U1F600"),
)
_KEYSYM_CHARS = {
    "ntilde": "ñ", "Ntilde": "Ñ", "aacute": "á", "Aacute": "Á", "eacute": "é", "Eacute": "É",
    "iacute": "í", "Iacute": "Í", "oacute": "ó", "Oacute": "Ó", "uacute": "ú", "Uacute": "Ú",
    "udiaeresis": "ü", "Udiaeresis": "Ü", "masculine": "º", "ordfeminine": "ª", "exclamdown": "¡",
    "questiondown": "¿", "EuroSign": "€", "degree": "°", "ccedilla": "ç", "Ccedilla": "Ç",
    "lstroke": "ł", "rightarrow": "→", "U1F600": "😀",
}


# Added to the double-click interval when the driver waits out a click (Session._click_at).
# Qt compares the event times of the display, not the driver's clock: the X server stamps
# events with a millisecond clock (the kernel's coarse one, when its tick is a millisecond
# or less), so a gap between two stamps can come out a millisecond or two shorter than
# the time that passed between two xdotool calls, and Wine, which moves X times onto its
# own tick count, may take another millisecond or two off. 20 ms covers these with room.
DOUBLE_CLICK_MARGIN = 0.02


class DriverError(Exception):
    """The driver could not do what it was asked (a window never came, a control is missing)."""


class MessageMismatch(AssertionError):
    """A message box showed another prompt than the one expected."""


def wait_for(predicate, what, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Calls predicate until it returns a true value, and returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise DriverError(f"gave up after {timeout:g} s waiting for {what}")
        time.sleep(interval)


# ---------------------------------------------------------------------------------------
# Data files

# The tool that prints the record layouts and the designs: (its variable, its name).
FACTS_TOOL = ("QUELVARO_TEST_FACTS", "test_facts")
# The tools that print how the program's Qt tells a double click from two clicks: for the
# Linux program on the session's display (tests/support/style_hints.cpp), and for the
# Windows one under Wine, from the Windows build of the tests (tests/windows/style_hints.cpp).
STYLE_HINTS_TOOL = ("QUELVARO_STYLE_HINTS", "style_hints")
WINDOWS_STYLE_HINTS_TOOL = ("QUELVARO_WINDOWS_STYLE_HINTS", "style_hints.exe", "build-windows")


def built_tool(variable, name, build="build"):
    """The path of a test tool of the build: from the environment variable CTest sets, or
    else the bin folder of that build of this checkout, for runs by hand."""
    tool = os.environ.get(variable) or os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "..", build, "bin", name)
    if not os.access(tool, os.X_OK):
        raise DriverError(f"no {name} at {tool}: build it, or set {variable}")
    return tool


class _Facts(Mapping):
    """A part of what tests/support/test_facts prints (the record layouts or the designs
    as the C++ sources hold them), read on first use."""

    _loaded = None

    def __init__(self, part, key, convert):
        self._part, self._key, self._convert, self._items = part, key, convert, None

    @classmethod
    def load(cls):
        if cls._loaded is None:
            tool = built_tool(*FACTS_TOOL)
            cls._loaded = json.loads(subprocess.run([tool], check=True, capture_output=True).stdout)
        return cls._loaded

    def _all(self):
        if self._items is None:
            self._items = {item[self._key]: self._convert(item) for item in self.load()[self._part]}
        return self._items

    def __getitem__(self, key):
        return self._all()[key]

    def __iter__(self):
        return iter(self._all())

    def __len__(self):
        return len(self._all())


# file name -> ((field name, width), ...)
DATA_FILES = _Facts("data_files", "file", lambda f: tuple((name, width) for name, width in f["fields"]))
# catalog file -> (offset, width) of the name field that its list shows and its sort orders by; None for the others
NAME_FIELDS = _Facts("data_files", "file", lambda f: tuple(f["name_field"]) if "name_field" in f else None)


def record_length(file_name):
    return sum(width for _, width in DATA_FILES[file_name])


def fixed(text, width):
    """A fixed-width field: the text in Windows-1252, cut at the width or filled with spaces."""
    return text.encode("cp1252")[:width].ljust(width, b" ")


def record(file_name, *texts):
    """One record of a data file from its field texts, in field order (missing ones empty)."""
    fields = DATA_FILES[file_name]
    if len(texts) > len(fields):
        raise ValueError(f"{file_name} has {len(fields)} fields, not {len(texts)}")
    texts = list(texts) + [""] * (len(fields) - len(texts))
    return b"".join(fixed(text, width) for text, (_, width) in zip(texts, fields))


def write_data_file(folder, file_name, rows):
    """Writes a data file of records, each row a sequence of field texts."""
    with open(os.path.join(folder, file_name), "wb") as f:
        for row in rows:
            f.write(record(file_name, *row))


def read_data_file(folder, file_name):
    """The bytes of a data file, or None when it does not exist."""
    path = os.path.join(folder, file_name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def records(data, file_name):
    """The records of a data file's bytes as dicts of their field texts, untrimmed."""
    length = record_length(file_name)
    out = []
    for start in range(0, len(data) - len(data) % length, length):
        chunk, offset, values = data[start:start + length], 0, {}
        for name, width in DATA_FILES[file_name]:
            values[name] = chunk[offset:offset + width].decode("cp1252")
            offset += width
        out.append(values)
    return out


# ---------------------------------------------------------------------------------------
# Another user (root ignores file modes, and a second desk may be another account)

UNPRIVILEGED_USER = "quelvaro-e2e"


def unprivileged_user():
    """The pwd entry of UNPRIVILEGED_USER, made once (a system account with a home)."""
    import fcntl
    import pwd
    # Tests run side by side: the first to come makes the account, the others wait for it
    # (two useradd at once fail on the lock of /etc/passwd).
    with open(os.path.join(tempfile.gettempdir(), f"{UNPRIVILEGED_USER}.useradd.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if subprocess.run(["id", UNPRIVILEGED_USER], capture_output=True).returncode != 0:
            subprocess.run(["useradd", "--system", "--create-home", "--home-dir", f"/var/lib/{UNPRIVILEGED_USER}",
                            "--shell", "/bin/sh", UNPRIVILEGED_USER], check=True)
    return pwd.getpwnam(UNPRIVILEGED_USER)


def as_unprivileged_user(files, args, timeout=600, env=None):
    """Runs /usr/bin/python3 with args as UNPRIVILEGED_USER from a copy of `files` that it
    can read, with the variables of `env` set; returns the exit code. "{copy}" in args and
    in env's values stands for the copy's folder."""
    user = unprivileged_user()
    copy = tempfile.mkdtemp(prefix="quelvaro-user-")
    os.chmod(copy, 0o755)
    try:
        for relative, source in files.items():
            target = os.path.join(copy, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy(source, target)
        for root, dirs, names in os.walk(copy):
            for n in dirs + names:
                os.chmod(os.path.join(root, n), 0o755)
        r = subprocess.run(["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--init-groups",
                            "--reset-env", "env", f"HOME={user.pw_dir}", "LANG=C.UTF-8",
                            "PATH=/usr/sbin:/usr/bin:/sbin:/bin"]
                           + [f"{k}={v.replace('{copy}', copy)}" for k, v in (env or {}).items()] + [SYSTEM_PYTHON]
                           + [a.replace("{copy}", copy) for a in args], timeout=timeout)
        return r.returncode
    finally:
        shutil.rmtree(copy, ignore_errors=True)


# ---------------------------------------------------------------------------------------
# The window designs, in twips (15 to a logical pixel)

@dataclass(frozen=True)
class DesignControl:
    name: str
    kind: str  # "label", "button", "text", "combo", "list"
    text: object  # fixed caption (labels, buttons) or accessible name (text, combo, list); None if set at run time
    left: int
    top: int
    width: int
    height: int
    record_field: int = -1  # catalog boxes: the field of the record the box edits
    max_length: int = 0  # catalog boxes that take more than their field keeps; 0 for the others

    def pixels(self):
        """(left, top, width, height) in logical pixels."""
        return tuple(round(v / TWIPS_PER_PIXEL) for v in (self.left, self.top, self.width, self.height))


@dataclass(frozen=True)
class Design:
    window: str
    title: str
    width: int  # client area, twips
    height: int
    sizable: bool
    controls: tuple
    data_file: str = ""  # catalog windows: the file whose records the boxes edit
    tab_order: tuple = ()

    def control(self, name):
        for c in self.controls:
            if c.name == name:
                return c
        raise DriverError(f"the design of {self.title} has no control named {name}")

    def client_pixels(self):
        return (round(self.width / TWIPS_PER_PIXEL), round(self.height / TWIPS_PER_PIXEL))


def _design(d):
    controls = tuple(DesignControl(c["name"], c["kind"], c["text"], c["left"], c["top"], c["width"], c["height"],
                                   c["field"], c["max_length"]) for c in d["controls"])
    return Design(d["window"], d["title"], d["width"], d["height"], d["sizable"], controls, d["data_file"],
                  tuple(d["tab_order"]))


# window title -> Design
DESIGNS = _Facts("designs", "title", _design)

# AT-SPI roles of the kinds of control.
ROLES = {"label": "label", "button": "push button", "text": "text", "combo": "combo box", "list": "list"}


# ---------------------------------------------------------------------------------------
# What the driver hands back

@dataclass
class XWindow:
    id: int
    title: str
    x: int  # client area on the screen, device pixels
    y: int
    width: int
    height: int
    frame: int  # the window manager's frame around it (the window itself when none)


@dataclass
class Node:
    """One object of the accessibility tree; extents are screen coordinates as AT-SPI gives them."""
    role: str
    name: str
    text: object  # the text of a text object, else None
    states: list
    extents: tuple  # x, y, width, height
    children: list = field(default_factory=list)
    index: int = -1  # place among its parent's children
    summary: bool = False  # read to the given depth only: role, name and extents, no states or children

    def find_all(self, predicate):
        out = [self] if predicate(self) else []
        for child in self.children:
            out += child.find_all(predicate)
        return out

    def showing(self):
        return "showing" in self.states and self.extents[2] > 0 and self.extents[3] > 0


@dataclass
class Control:
    design: DesignControl
    node: object  # Node, or None without accessibility
    rect: tuple  # left, top, width, height relative to the client area, logical pixels
    screen: tuple  # left, top, width, height on the screen, device pixels
    identified_by: str  # "name" (role and name), "place" (role and the design's place) or "design"
    factor: float = 1.0  # device pixels per AT-SPI unit

    def to_screen(self, extents):
        """AT-SPI extents (of this control's parts, say) in device pixels."""
        return tuple(round(v * self.factor) for v in extents)

    @property
    def role(self):
        return self.node.role if self.node else None

    @property
    def name(self):
        return self.node.name if self.node else None

    @property
    def states(self):
        return self.node.states if self.node else []

    def center(self):
        x, y, w, h = self.screen
        return (x + w // 2, y + h // 2)

    def text(self):
        """The caption of a label or button, the text of a box or combo."""
        if self.node is None:
            raise DriverError("controls cannot be read without accessibility")
        if self.design.kind == "text":
            return self.node.text or ""
        if self.design.kind == "combo":
            edits = [c for c in self.node.children if c.role == "text"]
            return (edits[0].text or "") if edits else ""
        return self.node.name

    def focused(self):
        if self.node is None:
            return False
        return bool(self.node.find_all(lambda n: "focused" in n.states))


@dataclass(frozen=True)
class DoubleClickRule:
    """How the program's Qt tells a double click from two clicks (Qt 6.4,
    QGuiApplicationPrivate::processMouseEvent): a press is the second of a double click
    when it is of the same button as the press before it, comes less than `interval`
    milliseconds after it by the display's event times, and the pointer has not moved more
    than `distance` logical pixels from that press on either axis in between. Keys do not
    count. As the style hints of the program's platform give them (style_hints)."""
    interval: int  # milliseconds
    distance: int  # logical pixels
    platform: str  # the Qt platform that gave them: "xcb", or "windows" under Wine


@dataclass
class Message:
    session: object
    xwindow: XWindow
    title: str
    prompt: str
    buttons: list

    def answer(self, button="Aceptar", timeout=DEFAULT_TIMEOUT):
        """Clicks the button (caption without its "&") and waits for the box to go."""
        s = self.session
        s.activate(self.xwindow)
        _, node = s._placed(self.title, xwindow=self.xwindow)
        found = node.find_all(lambda n: n.role == "push button" and n.name.replace("&", "") == button)
        if not found:
            raise DriverError(f"message box {self.prompt!r} has no button {button!r}: {self.buttons}")
        s._click_at(s._to_device(found[0].extents))
        s.wait_window_gone(self.xwindow, timeout)


# ---------------------------------------------------------------------------------------
# Processes

def _run(args, env, timeout=20, check=True):
    try:
        done = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        raise DriverError(f"{args[0]} did not finish within {timeout} s: {args}")
    if check and done.returncode != 0:
        raise DriverError(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")
    return done


def _read_line(stream, timeout, what):
    ready, _, _ = select.select([stream], [], [], timeout)
    if not ready:
        raise DriverError(f"no answer from {what} within {timeout} s")
    line = stream.readline()
    if not line:
        raise DriverError(f"{what} ended without answering")
    return line


def _stop_process(proc, group=False, grace=5.0):
    if proc is None or proc.poll() is not None:
        if proc is not None and group:
            _signal_group(proc.pid, signal.SIGKILL)
        return
    _signal_group(proc.pid, signal.SIGTERM) if group else proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        _signal_group(proc.pid, signal.SIGKILL) if group else proc.kill()
        proc.wait(grace)
    if group:
        _signal_group(proc.pid, signal.SIGKILL)


def _signal_group(pgid, sig):
    try:
        os.killpg(pgid, sig)
    except (ProcessLookupError, PermissionError):
        pass


class _AtspiClient:
    """The accessibility reader, in a process of its own (this file, --atspi-helper), so
    that every session talks to its own accessibility bus. One JSON line a request and
    one a reply, matched by their id."""

    def __init__(self, session):
        self.proc = session._spawn([SYSTEM_PYTHON, os.path.abspath(__file__), "--atspi-helper"], "atspi",
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=session._env)
        self.requests = 0
        self.pending = b""
        self.call({"op": "ping"}, timeout=60)

    def _reply_line(self, deadline):
        fd = self.proc.stdout.fileno()
        while b"\n" not in self.pending:
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                raise DriverError("no answer from the accessibility reader in time")
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                raise DriverError("the accessibility reader ended; see its log")
            self.pending += chunk
        line, _, self.pending = self.pending.partition(b"\n")
        return json.loads(line.decode("utf-8"))

    def call(self, request, timeout=DEFAULT_TIMEOUT):
        if self.proc.poll() is not None:
            raise DriverError("the accessibility reader has ended; see its log")
        self.requests += 1
        request = dict(request, id=self.requests)
        self.proc.stdin.write((json.dumps(request) + "\n").encode("utf-8"))
        self.proc.stdin.flush()
        deadline = time.monotonic() + timeout
        reply = self._reply_line(deadline)
        while reply.get("id") != request["id"]:  # a late answer to a request that timed out
            reply = self._reply_line(deadline)
        if "error" in reply:
            raise DriverError(f"accessibility reader: {reply['error']}")
        return reply["result"]

    def close(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(3)
        except Exception:
            pass
        _stop_process(self.proc)
        self.proc.stdout.close()


def _node(d):
    return Node(d["role"], d["name"], d.get("text"), d.get("states", []), tuple(d["extents"]),
                [_node(c) for c in d.get("children", [])], d.get("index", -1), "states" not in d)


_TREE_LINE = re.compile(r'^\s*(0x[0-9a-f]+) "(.*)": \((.*)\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)')


class MapWatch:
    """Notes every window mapped on the root window (xev), from its start to stop()."""

    def __init__(self, session):
        self._log = os.path.join(session.log_dir, f"maps-{time.monotonic_ns()}.log")
        with open(self._log, "wb") as out:
            self._proc = subprocess.Popen(["xev", "-root", "-event", "substructure"], stdout=out,
                                          stderr=subprocess.DEVNULL, env=session._env, start_new_session=True)
        # xev prints nothing before the first event: give it the time to select them.
        time.sleep(0.5)
        if self._proc.poll() is not None:
            raise DriverError("xev ended at once; is x11-utils installed?")

    def stop(self):
        time.sleep(0.2)
        _stop_process(self._proc)
        with open(self._log, encoding="utf-8", errors="replace") as f:
            text = f.read()
        return [int(m.group(1), 16) for m in re.finditer(r"^MapNotify event.*\n\s+event 0x[0-9a-f]+, window (0x[0-9a-f]+)",
                                                          text, re.M)]


class Session:
    def __init__(self, program, workdir=None, *, scale=1, screen=None, accessibility=True, env=None,
                 program_prefix=(), launch=True, timeout=DEFAULT_TIMEOUT, keep=False):
        self.program = os.path.abspath(program)
        self.scale = scale
        self.screen = screen or (int(1280 * scale), int(1024 * scale))
        self.accessibility = accessibility
        self.extra_env = dict(env or {})
        self.program_prefix = list(program_prefix)
        self.timeout = timeout
        self.keep = keep
        self._launch_on_enter = launch
        self._workdir_arg = workdir
        self.workdir = None
        self.display = None
        self.process = None
        self.scratch = None
        self.log_dir = None
        self._xvfb = self._dbus = self._openbox = None
        self._atspi = None
        self._env = None
        self._launches = 0
        self._others = []
        self._typeable = set()
        self.double_click_rule = None
        self._last_click = None  # (screen point, button, time.monotonic() when its xdotool returned)

    # -- life of the session ---------------------------------------------------------

    def __enter__(self):
        try:
            self.start()
            if self._launch_on_enter:
                self.launch()
        except BaseException:
            self.stop(failed=True)
            raise
        return self

    def __exit__(self, kind, value, tb):
        self.stop(failed=kind is not None)
        return False

    def start(self):
        self.scratch = tempfile.mkdtemp(prefix="quelvaro-e2e-")
        self.log_dir = os.path.join(self.scratch, "logs")
        home, runtime = os.path.join(self.scratch, "home"), os.path.join(self.scratch, "run")
        for d in (self.log_dir, home, runtime):
            os.makedirs(d, mode=0o700)
        if self._workdir_arg is None:
            self.workdir = os.path.join(self.scratch, "datos")
            os.makedirs(self.workdir)
        else:
            self.workdir = os.path.abspath(self._workdir_arg)

        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "DBUS_", "AT_SPI", "GTK_", "WAYLAND"))
               and k not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DESKTOP_SESSION")}
        env.update(HOME=home, XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   PYTHONDONTWRITEBYTECODE="1")
        env.setdefault("LANG", "C.UTF-8")

        self.display = self._start_xvfb(env)
        env["DISPLAY"] = self.display
        self._env = env
        self._start_dbus()
        if self.accessibility:
            self._atspi = _AtspiClient(self)
        self._start_openbox()
        self._map_spanish_keys()
        self.double_click_rule = self._read_double_click_rule()

    def stop(self, failed=False):
        if self.process is not None:
            _stop_process(self.process, group=True)
        for other in self._others:
            _stop_process(other, group=True)
        if self._atspi is not None:
            self._atspi.close()
            self._atspi = None
        _stop_process(self._openbox)
        _stop_process(self._dbus, group=True)
        _stop_process(self._xvfb)
        self._openbox = self._dbus = self._xvfb = None
        if self.scratch and os.path.isdir(self.scratch):
            if failed or self.keep:
                print(f"quelvaro_driver: logs and data kept in {self.scratch}", file=sys.stderr)
            else:
                shutil.rmtree(self.scratch, ignore_errors=True)

    def _spawn(self, args, log_name, stdout=None, **options):
        """Starts a process in a process group of its own; what it prints goes to a log
        (only its stderr when its stdout is a pipe)."""
        with open(os.path.join(self.log_dir, log_name + ".log"), "ab") as log:
            out, err = (log, subprocess.STDOUT) if stdout is None else (stdout, log)
            return subprocess.Popen(args, stdout=out, stderr=err, start_new_session=True, **options)

    def _start_xvfb(self, env):
        read_end, write_end = os.pipe()
        w, h = self.screen
        self._xvfb = self._spawn(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{w}x{h}x24", "-nolisten", "tcp", "-noreset",
             "-dpi", "96"], "xvfb", pass_fds=(write_end,), env=env)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            try:
                number = _read_line(pipe, 30, "Xvfb").strip()
            except DriverError:
                raise DriverError("Xvfb did not start: " + self._log_text("xvfb"))
        return ":" + number

    def _start_dbus(self):
        read_end, write_end = os.pipe()
        self._dbus = self._spawn(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", f"--print-address={write_end}"], "dbus",
            pass_fds=(write_end,), env=self._env)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            self._env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(pipe, 30, "dbus-daemon").strip()

    def _start_openbox(self):
        self._openbox = self._spawn(["openbox", "--sm-disable"], "openbox", env=self._env)

        def running():
            if self._openbox.poll() is not None:
                raise DriverError("openbox ended: " + self._log_text("openbox"))
            out = _run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self._env, check=False).stdout
            return "window id" in out
        wait_for(running, "openbox to manage the screen", self.timeout)

    def _map_spanish_keys(self):
        keymap = _run(["xmodmap", "-pke"], self._env).stdout
        spare = [int(m.group(1)) for m in re.finditer(r"^keycode\s+(\d+) =\s*$", keymap, re.M)
                 if int(m.group(1)) > 8]
        if len(spare) < len(SPANISH_KEYSYMS):
            raise DriverError(f"only {len(spare)} spare keycodes for {len(SPANISH_KEYSYMS)} pairs of letters")
        expressions = []
        for keycode, (lower, upper) in zip(spare, SPANISH_KEYSYMS):
            expressions += ["-e", f"keycode {keycode} = {lower} {upper}"]
            self._typeable.update((_KEYSYM_CHARS[lower], _KEYSYM_CHARS[upper]))
        _run(["xmodmap"] + expressions, self._env)

    def _read_double_click_rule(self):
        """How the program's Qt tells a double click, asked where the program gets it: of
        Qt on this display for the Linux program (style_hints), of the Windows system
        under the Wine that runs it for a Windows program (style_hints.exe), which is where
        its Qt takes them from."""
        if self.program.lower().endswith(".exe"):
            # The program's own variables too: the Wine prefix (WINEPREFIX) that it runs in
            # is the Windows system that answers.
            env, platform = dict(self._env, **self.extra_env), "windows"
            args = (self.program_prefix or ["wine"]) + [built_tool(*WINDOWS_STYLE_HINTS_TOOL)]
        else:
            # Qt takes its hints from the platform plugin, from the platform theme that the
            # QT_ and XDG_ variables choose and from the display; the program's other
            # variables (a preloaded shim, say) stay out.
            env = dict(self._env, QT_QPA_PLATFORM="xcb")
            env.update({k: v for k, v in self.extra_env.items() if k.startswith(("QT_", "XDG_"))})
            platform = env["QT_QPA_PLATFORM"].split(":")[0]
            args = [built_tool(*STYLE_HINTS_TOOL)]
        out = _run(args, env, timeout=60).stdout
        try:
            facts = json.loads(out)
            rule = DoubleClickRule(int(facts["mouse_double_click_interval"]), int(facts["mouse_double_click_distance"]),
                                   facts["platform"])
        except (ValueError, KeyError, TypeError) as e:
            raise DriverError(f"{' '.join(args)} printed {out!r}: {e}")
        if rule.platform != platform or rule.interval <= 0 or rule.distance < 0:
            raise DriverError(f"{' '.join(args)} gave {rule} for a program on {platform}")
        return rule

    def _log_text(self, name):
        try:
            with open(os.path.join(self.log_dir, name + ".log"), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    # -- the program ------------------------------------------------------------------

    def launch(self):
        """Starts the program in the working folder (again, after it has ended)."""
        if self.alive():
            raise DriverError("the program is already running")
        env = dict(self._env)
        env["QT_QPA_PLATFORM"] = "xcb"
        if self.accessibility:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        if self.scale != 1:
            env["QT_SCALE_FACTOR"] = str(self.scale)
        env.update(self.extra_env)
        self._launches += 1
        self.process = self._spawn(self.program_prefix + [self.program], f"program-{self._launches}",
                                   cwd=self.workdir, env=env)
        return self.process

    def alive(self):
        return self.process is not None and self.process.poll() is None

    def ended(self, grace=5):
        """True when the program has ended or ends within `grace` seconds. A program
        killed outright stops answering (its windows and its accessibility connection
        go) a moment before the system reports it gone: a query that failed just then is
        told apart from a real failure by this."""
        if self.process is None:
            return True
        try:
            self.process.wait(grace)
            return True
        except subprocess.TimeoutExpired:
            return False

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end by itself and returns its exit code."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise DriverError(f"the program was still running after {timeout:g} s")

    def kill(self, sig=signal.SIGKILL):
        if self.alive():
            os.killpg(self.process.pid, sig)
            self.process.wait(self.timeout)

    def program_log(self):
        return self._log_text(f"program-{self._launches}")

    def launch_another(self, workdir=None, env=None, program_prefix=(), program=None):
        """One more start of the program (or of `program`, a launcher say) on this display,
        left to the caller to wait for."""
        run_env = dict(self._env)
        run_env["QT_QPA_PLATFORM"] = "xcb"
        if self.accessibility:
            run_env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        run_env.update(self.extra_env)
        run_env.update(env or {})
        self._others.append(self._spawn(list(program_prefix) + [program or self.program], f"other-{len(self._others) + 1}",
                                        cwd=workdir or self.workdir, env=run_env))
        return self._others[-1]

    # -- X windows --------------------------------------------------------------------

    def _x(self, *args, check=True):
        return _run(list(args), self._env, check=check)

    def _window_info(self, wid):
        out = self._x("xwininfo", "-id", str(wid), check=False).stdout
        if "IsViewable" not in out:
            return None
        values = {}
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            m = re.search(rf"{key}:\s+(-?\d+)", out)
            values[key] = int(m.group(1))
        parent = self._x("xwininfo", "-children", "-id", str(wid), check=False).stdout
        m = re.search(r"Parent window id: (0x[0-9a-f]+)", parent)
        frame = int(m.group(1), 16) if m else wid
        root = re.search(r"Root window id: (0x[0-9a-f]+)", parent)
        if root and frame == int(root.group(1), 16):
            return None  # not managed by the window manager (yet)
        return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"],
                values["Height"], frame)

    def windows(self, title=None):
        """The program's mapped windows that the window manager manages, or those of one title."""
        # A window destroyed while the tree is walked makes xwininfo fail; the next walk
        # no longer meets it.
        for attempt in range(10):
            done = self._x("xwininfo", "-root", "-tree", check=False)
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
            info = self._window_info(wid)
            if info:
                found.append(XWindow(wid, m.group(2), *info))
        return found

    def wait_window(self, title, timeout=None, exclude=()):
        """Waits until a window of this title is mapped and managed; returns it."""
        def look():
            wins = [w for w in self.windows(title) if w.id not in exclude]
            if not wins and self.process is not None and self.process.poll() is not None:
                raise DriverError(f"the program ended ({self.process.returncode}) while waiting for {title!r}: "
                                  + self.program_log()[-2000:])
            return wins[0] if wins else None
        return wait_for(look, f"the window {title!r}", timeout or self.timeout)

    def wait_window_gone(self, window, timeout=None):
        if isinstance(window, XWindow):
            wait_for(lambda: self._window_info(window.id) is None, f"the window {window.title!r} to close",
                     timeout or self.timeout)
        else:
            wait_for(lambda: not self.windows(window), f"the window {window!r} to close", timeout or self.timeout)

    def _xwindow(self, window):
        return window if isinstance(window, XWindow) else self.wait_window(window)

    def activate(self, window):
        """Brings the window to the front with the keyboard focus, through the window manager."""
        xwin = self._xwindow(window)

        def active():
            out = self._x("xdotool", "getactivewindow", check=False).stdout.strip()
            return out.isdigit() and int(out) == xwin.id
        if not active():
            self._x("xdotool", "windowactivate", str(xwin.id), check=False)
            wait_for(active, f"the window {xwin.title!r} to become active", self.timeout)
        return xwin

    def active_window(self):
        out = self._x("xdotool", "getactivewindow", check=False).stdout.strip()
        return int(out) if out.isdigit() else None

    def minimize(self, window):
        """Sends the window to the task bar (iconic) and waits until it is no longer shown."""
        xwin = self._xwindow(window)
        self._x("xdotool", "windowminimize", str(xwin.id))
        wait_for(lambda: self._window_info(xwin.id) is None, f"the window {xwin.title!r} to be minimised", self.timeout)
        return xwin

    def window_pid(self, window):
        wid = window.id if isinstance(window, XWindow) else window
        out = self._x("xprop", "-id", str(wid), "_NET_WM_PID", check=False).stdout
        m = re.search(r"= (\d+)", out)
        return int(m.group(1)) if m else None

    def watch_maps(self):
        return MapWatch(self)

    def close_window(self, title, timeout=None):
        """Closes a window as its frame's close button does: the window manager is asked
        (_NET_CLOSE_WINDOW) to close this very window. Alt+F4 would go to whichever window
        has the focus, and a window just opened may take it after the key was aimed."""
        xwin = self.activate(title)
        self._x("wmctrl", "-i", "-c", str(xwin.id))
        self.wait_window_gone(xwin, timeout)

    def screenshot(self, title, path, settle=5):
        """The window with its frame, as a PNG; taken again until two pictures agree."""
        xwin = self.activate(title)
        w, h = self.screen
        self._x("xdotool", "mousemove", str(w - 1), str(h - 1))
        previous = None
        for _ in range(settle):
            time.sleep(0.3)
            self._x("import", "-window", str(xwin.frame), "-strip", "-define", "png:exclude-chunk=date,time",
                    "png:" + path)
            with open(path, "rb") as f:
                picture = f.read()
            if picture == previous:
                return path
            previous = picture
        return path

    # -- the accessibility tree ------------------------------------------------------

    def _require_atspi(self):
        if self._atspi is None:
            raise DriverError("this session runs without accessibility")
        if self.process is None:
            raise DriverError("the program has not been started")

    def tree(self, title, depth=3):
        """The accessibility tree of the program's window of this title, `depth` levels deep."""
        return self._find_top(title, depth)

    def _find_top(self, title, depth=3, path=()):
        """The window of this title in the accessibility tree, or the object at `path`
        (child indexes) below it; `depth` levels are read, the last one in summary."""
        self._require_atspi()
        result = self._atspi.call({"op": "tree", "pid": self.process.pid, "title": title, "depth": depth,
                                   "path": list(path)})
        if result is None:
            raise DriverError(f"the accessibility tree has no window {title!r}" +
                              (f" with an object at {list(path)}" if path else ""))
        return _node(result)

    def _to_device(self, extents):
        """AT-SPI extents in device pixels: Qt 6.4 reports logical pixels, so times the
        scale factor."""
        return tuple(round(v * self.scale) for v in extents)

    def _agree(self, xwin, top):
        """True when the accessibility tree puts the window where the display server has
        it, at its size (to within a device pixel of rounding at a scale factor)."""
        shown = (xwin.x, xwin.y, xwin.width, xwin.height)
        return all(abs(v - d) < max(1, self.scale) for v, d in zip(self._to_device(top.extents), shown))

    def _placed(self, title, depth=3, xwindow=None):
        """The window of this title (or `xwindow`, read again) and its accessibility tree,
        once the two agree on its place and size. A window just mapped can still be
        resized or moved, and the program's tree follows only once it has handled that:
        a place read while they differ is not where a click lands (on a loaded machine
        a message box was read at another size than its tree gave a moment later, and
        the click aimed at its button fell off the screen)."""
        def read():
            if xwindow is not None:
                info = self._window_info(xwindow.id)
                wins = [XWindow(xwindow.id, xwindow.title, *info)] if info else []
            else:
                wins = self.windows(title)
            if not wins:
                if self.process is not None and self.process.poll() is not None:
                    raise DriverError(f"the program ended ({self.process.returncode}) while waiting for {title!r}")
                return None
            top = self._find_top(title, depth)
            return next(((w, top) for w in wins if self._agree(w, top)), None)
        return self.wait_for(read, f"the window {title!r} and its accessibility tree to agree on its place and size")

    # -- controls ---------------------------------------------------------------------

    def controls(self, title):
        """Every control of the window's design, found in the running window."""
        design = DESIGNS[title]
        if self._atspi is None:
            xwin = self.wait_window(title)
            return {c.name: self._design_control(c, xwin) for c in design.controls}
        _, top = self._placed(title, depth=4)
        return {c.name: self._match(c, top) for c in design.controls}

    def control(self, title, name):
        design = DESIGNS[title].control(name)
        if self._atspi is None:
            return self._design_control(design, self.wait_window(title))
        _, top = self._placed(title, depth=1)
        found = self._match(design, top)
        # The window's children were read in summary; now the control itself, in full.
        found.node = self._find_top(title, depth=3, path=(found.node.index,))
        return found

    def _design_control(self, design, xwin):
        left, top, width, height = design.pixels()
        s = self.scale
        screen = (xwin.x + round(left * s), xwin.y + round(top * s), round(width * s), round(height * s))
        return Control(design, None, (left, top, width, height), screen, "design")

    def _match(self, design, top):
        role = ROLES[design.kind]
        candidates = [n for n in top.children if n.role == role]
        found = [n for n in candidates if design.text is not None and n.name == design.text]
        how = "name"
        if len(found) != 1:
            # A combo that holds a text is called by its text on Linux, and a caption set
            # at run time has no fixed name: find them by the place of the design.
            left, top_px, width, height = design.pixels()
            cx = top.extents[0] + left + width / 2
            cy = top.extents[1] + top_px + height / 2
            found = [n for n in candidates if n.extents[0] <= cx < n.extents[0] + n.extents[2]
                     and n.extents[1] <= cy < n.extents[1] + n.extents[3]]
            how = "place"
        if len(found) != 1:
            raise DriverError(f"{len(found)} {role} objects in {top.name!r} answer to {design.name} "
                              f"({design.text!r}); the window holds {[(n.role, n.name) for n in top.children]}")
        node = found[0]
        x, y, w, h = node.extents
        rect = (x - top.extents[0], y - top.extents[1], w, h)
        return Control(design, node, rect, self._to_device(node.extents), how, float(self.scale))

    def text(self, title, name):
        return self.control(title, name).text()

    def list_items(self, title, name):
        """The entries of a list box, as shown (a catalog list shows 25 characters each)."""
        c = self.control(title, name)
        if c.node is None:
            raise DriverError("lists cannot be read without accessibility")
        return [n.name for n in c.node.children if n.role == "list item"]

    def wait_for(self, predicate, what, timeout=None):
        """Calls predicate until it returns a true value. A query that fails while the
        program runs is asked again (under load the accessibility tree was once seen
        without the sales window for a moment, as the window changed after a sale); once
        the program has ended, or when the time is up, the failure is raised."""
        failed = []

        def attempt():
            try:
                return predicate()
            except DriverError as e:
                if not self.alive():
                    code = self.process.poll() if self.process is not None else None
                    raise DriverError(f"the program is not running (exit code {code}) while waiting for {what}: {e}")
                failed[:] = [e]
                return None
        try:
            return wait_for(attempt, what, timeout or self.timeout)
        except DriverError as e:
            if failed:
                raise DriverError(f"{e}; the last query failed: {failed[0]}") from failed[0]
            raise

    def _click_at(self, rect_or_point, button=1, count=1):
        """Every click of the driver comes here. A click of the same button as the last one
        and near it (DoubleClickRule) waits first until the program can no longer take the
        two for a double click; with `count` 2 it is one, both presses in one xdotool call.

        The wait runs from the return of the xdotool call of the last click: by then the
        X server has stamped its press (xdotool waits for the server's reply as it closes
        the display), and the next press is stamped after the next call starts, so the
        gap between the stamps that Qt compares is at least the time waited, less the
        clocks' granularity that DOUBLE_CLICK_MARGIN covers."""
        if len(rect_or_point) == 4:
            x, y, w, h = rect_or_point
            point = (x + w // 2, y + h // 2)
        else:
            point = tuple(rect_or_point)
        interval = self.double_click_rule.interval / 1000
        if self._last_click is not None:
            (last_x, last_y), last_button, last_end = self._last_click
            # The distance is in logical pixels; the points are device pixels.
            reach = self.double_click_rule.distance * self.scale
            if button == last_button and abs(point[0] - last_x) <= reach and abs(point[1] - last_y) <= reach:
                left = last_end + interval + DOUBLE_CLICK_MARGIN - time.monotonic()
                if left > 0:
                    time.sleep(left)
        # xdotool sleeps its --delay after each click, the last one too (100 ms unless
        # told): time in which nothing happens but that the rule would have to count.
        repeat = ["--repeat", str(count), "--delay", "10"] if count > 1 else ["--delay", "0"]
        started = time.monotonic()
        self._x("xdotool", "mousemove", str(point[0]), str(point[1]), "click", *repeat, str(button))
        ended = time.monotonic()
        self._last_click = (point, button, ended)
        if count > 1 and ended - started + DOUBLE_CLICK_MARGIN >= interval:
            # Both presses came within the call, but the call took so long that they may
            # have been the interval apart: the program may have seen two clicks.
            raise DriverError(f"a double click at {point} took {ended - started:.3f} s, too long to be sure "
                              f"that it came within the program's {interval:g} s")

    def _click_point(self, c):
        """Where a click on the control lands: its middle (a combo box: its text field)."""
        x, y, w, h = c.screen
        return (x + w // 3, y + h // 2) if c.design.kind == "combo" else c.center()

    def click_at(self, rect_or_point, button=1):
        """Clicks a point of the screen (device pixels), or the middle of a rectangle
        (x, y, width, height); no double click, as every click of the driver."""
        self._click_at(rect_or_point, button)

    def click(self, title, name, button=1):
        """Clicks the middle of a control (a combo box: its text field)."""
        self.activate(title)
        c = self.control(title, name)
        self._click_at(self._click_point(c), button)
        return c

    def double_click(self, title, name, button=1):
        """Double-clicks where click() clicks, both presses within the program's interval."""
        self.activate(title)
        c = self.control(title, name)
        self._click_at(self._click_point(c), button, count=2)
        return c

    def press(self, *keys):
        """Key presses to the focused window, as xdotool names them ("Return", "ctrl+a")."""
        self._x("xdotool", "key", "--delay", "30", *keys)

    def type_text(self, text, delay_ms=15):
        """Types the text through the keyboard into the focused window and returns at once;
        what the program makes of it is the caller's to wait for."""
        self._check_typeable(text)
        if text:
            self._x("xdotool", "type", "--delay", str(delay_ms), "--", text)

    def _check_typeable(self, text):
        for ch in text:
            if not (" " <= ch <= "~" or ch in self._typeable):
                raise DriverError(f"{ch!r} is not on the keyboard; add its keysyms to SPANISH_KEYSYMS")

    def type_into(self, title, name, text, replace=False):
        """Clicks a text box or combo, types the text after what it holds (instead of it,
        with replace) and waits until the control shows it."""
        self._check_typeable(text)
        c = self.click(title, name)
        if c.node is not None:
            self.wait_for(lambda: self.control(title, name).focused(), f"the focus in {name} of {title!r}")
        if replace:
            self.press("ctrl+a", "BackSpace")
            if c.node is not None:
                self.wait_for(lambda: self.control(title, name).text() == "", f"{name} of {title!r} to be empty")
            before = ""
        else:
            # The click put the cursor where it landed; the text goes after what is there.
            self.press("End")
            before = c.text() if c.node is not None else ""
        self.type_text(text)
        if c.node is not None:
            expected = before + text
            self.wait_for(lambda: self.control(title, name).text() == expected,
                          f"{name} of {title!r} to show {expected!r}")

    def _popup(self, title, name):
        c = self.control(title, name)
        lists = [n for n in c.node.children if n.role == "list" and n.showing()]
        return (c, lists[0]) if lists else None

    def pick(self, title, name, entry):
        """Opens a combo's drop-down list with its arrow and clicks the entry."""
        self._require_atspi()
        self.activate(title)
        c = self.control(title, name)
        x, y, w, h = c.screen
        arrow = max(1, round(8 * c.factor))
        self._click_at((x + w - arrow, y + h // 2))
        _, popup = self.wait_for(lambda: self._popup(title, name), f"the drop-down list of {name}")
        items = [n for n in popup.children if n.role == "list item" and n.name == entry]
        if not items:
            self.press("Escape")
            raise DriverError(f"the list of {name} has no entry {entry!r}: {[n.name for n in popup.children]}")
        item = items[0]
        px, py, pw, ph = popup.extents
        ix, iy, iw, ih = item.extents
        if iy < py or iy + ih > py + ph:
            self.press("Escape")
            raise DriverError(f"the entry {entry!r} of {name} is outside the visible part of its list")
        self._click_at(c.to_screen(item.extents))
        self.wait_for(lambda: self._popup(title, name) is None and self.text(title, name) == entry,
                      f"{name} of {title!r} to show the picked {entry!r}")

    def select_item(self, title, name, index):
        """Clicks entry `index` (from 0) of a list box and waits until it is selected."""
        self._require_atspi()
        self.activate(title)
        c = self.control(title, name)
        items = [n for n in c.node.children if n.role == "list item"]
        if not 0 <= index < len(items):
            raise DriverError(f"{name} of {title!r} has {len(items)} entries, no entry {index}")
        self._click_at(c.to_screen(items[index].extents))

        def selected():
            now = [n for n in self.control(title, name).node.children if n.role == "list item"]
            return index < len(now) and "selected" in now[index].states
        self.wait_for(selected, f"entry {index} of {name} to be selected")

    # -- message boxes ----------------------------------------------------------------

    def wait_message(self, title=APP_TITLE, timeout=None):
        """Waits for a message box of this title; returns its prompt and buttons."""
        xwin = self.wait_window(title, timeout)
        self._require_atspi()

        def read():
            try:
                top = self._find_top(title)
            except DriverError:
                return None
            labels = [n.name for n in top.find_all(lambda n: n.role == "label" and n.name)]
            buttons = [n.name for n in top.find_all(lambda n: n.role == "push button")]
            return (labels, buttons) if labels and buttons else None
        labels, buttons = self.wait_for(read, f"the contents of the message box {title!r}")
        return Message(self, xwin, title, "\n".join(labels), buttons)

    def answer_message(self, prompt=None, button="Aceptar", title=APP_TITLE, timeout=None):
        """Waits for a message box, checks its prompt when given, and answers it."""
        message = self.wait_message(title, timeout)
        if prompt is not None and message.prompt != prompt:
            raise MessageMismatch(f"message box {title!r} says {message.prompt!r}, expected {prompt!r}")
        message.answer(button, timeout or self.timeout)
        return message.prompt


# ---------------------------------------------------------------------------------------
# The accessibility reader (run as: quelvaro_driver.py --atspi-helper)

def _atspi_helper():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    def states(acc):
        return sorted(s.value_nick for s in acc.get_state_set().get_states())

    def text_of(acc):
        try:
            return Atspi.Text.get_text(acc, 0, -1)
        except Exception:  # no text interface after all
            return None

    def dump(acc, depth, index=-1):
        """Role, name and extents; with depth left, also states, text and children."""
        e = acc.get_extents(Atspi.CoordType.SCREEN)
        role = acc.get_role_name()
        out = {"role": role, "name": acc.get_name() or "", "extents": [e.x, e.y, e.width, e.height],
               "index": index}
        if depth > 0:
            out["states"] = states(acc)
            out["text"] = text_of(acc) if role == "text" else None
            out["children"] = [dump(acc.get_child_at_index(i), depth - 1, i) for i in range(acc.get_child_count())]
        return out

    def application(pid):
        desktop = Atspi.get_desktop(0)
        apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
        apps = [a for a in apps if a is not None]
        mine = [a for a in apps if a.get_process_id() == pid]
        if not mine:
            mine = [a for a in apps if a.get_name() == "quelvaro"]
        if not mine:
            return None
        app = mine[-1]
        app.set_cache_mask(Atspi.Cache.NONE)
        return app

    def tree(pid, title, depth, path):
        app = application(pid)
        if app is None:
            return None
        for i in range(app.get_child_count()):
            top = app.get_child_at_index(i)
            if top is not None and top.get_name() == title and "showing" in states(top):
                node, index = top, -1
                for index in path:
                    if not 0 <= index < node.get_child_count():
                        return None
                    node = node.get_child_at_index(index)
                return dump(node, depth, index)
        return None

    for line in sys.stdin:
        request = json.loads(line)
        try:
            if request["op"] == "ping":
                desktop = Atspi.get_desktop(0)
                result = desktop.get_child_count()
            elif request["op"] == "tree":
                result = tree(request["pid"], request["title"], request.get("depth", 3), request.get("path", []))
            else:
                raise ValueError("unknown request " + request["op"])
            reply = {"id": request.get("id"), "result": result}
        except Exception as e:  # the client reports it as a DriverError
            reply = {"id": request.get("id"), "error": f"{type(e).__name__}: {e}"}
        sys.stdout.write(json.dumps(reply) + "\n")
        sys.stdout.flush()


if __name__ == "__main__" and sys.argv[1:] == ["--atspi-helper"]:
    _atspi_helper()
