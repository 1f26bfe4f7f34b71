"""A session: one program on a private display, with its window manager, accessibility
bus and keyboard, driven by the design names of its controls (quelvaro_driver documents
the API)."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
from dataclasses import dataclass

from .atspi import AtspiClient
from .common import APP_TITLE, DEFAULT_TIMEOUT, DriverError, MessageMismatch, wait_for
from .designs import DESIGNS, ROLES, DesignControl
from .display import Display, MapWatch, XWindow
from .input import Input, read_double_click_rule
from .processes import log_text, run, spawn, stop_process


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
        self._display = None  # Display: Xvfb, dbus, openbox and the X windows
        self._atspi = None  # AtspiClient
        self._input = None  # Input: xdotool, the keymap and the double-click rule
        self._env = None
        self._launches = 0
        self._others = []

    @property
    def double_click_rule(self):
        return self._input.rule if self._input is not None else None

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

        self._env = env
        self._display = Display(self.log_dir, env, self.screen, self.timeout)
        self.display = self._display.start_xvfb()
        self._display.start_dbus()
        if self.accessibility:
            self._atspi = AtspiClient(self._spawn, self._env)
        self._display.start_openbox()
        self._input = Input(self._env, self.scale)
        self._input.map_spanish_keys()
        self._input.rule = read_double_click_rule(self.program, self.program_prefix, self._env, self.extra_env)

    def stop(self, failed=False):
        if self.process is not None:
            stop_process(self.process, group=True)
        for other in self._others:
            stop_process(other, group=True)
        if self._atspi is not None:
            self._atspi.close()
            self._atspi = None
        if self._display is not None:
            self._display.stop()
        if self.scratch and os.path.isdir(self.scratch):
            if failed or self.keep:
                print(f"quelvaro_driver: logs and data kept in {self.scratch}", file=sys.stderr)
            else:
                shutil.rmtree(self.scratch, ignore_errors=True)

    def _spawn(self, args, log_name, stdout=None, **options):
        """Starts a process in a process group of its own; what it prints goes to a log
        (only its stderr when its stdout is a pipe)."""
        return spawn(self.log_dir, args, log_name, stdout, **options)

    def _log_text(self, name):
        return log_text(self.log_dir, name)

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
        return run(list(args), self._env, check=check)

    def _window_info(self, wid):
        return self._display.window_info(wid)

    def windows(self, title=None):
        """The program's mapped windows that the window manager manages, or those of one title."""
        return self._display.windows(title)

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
        return self._display.activate(self._xwindow(window))

    def active_window(self):
        return self._display.active_window()

    def minimize(self, window):
        """Sends the window to the task bar (iconic) and waits until it is no longer shown."""
        return self._display.minimize(self._xwindow(window))

    def window_pid(self, window):
        return self._display.window_pid(window.id if isinstance(window, XWindow) else window)

    def watch_maps(self):
        return MapWatch(self.log_dir, self._env)

    def close_window(self, title, timeout=None):
        """Closes a window as its frame's close button does: the window manager is asked
        (_NET_CLOSE_WINDOW) to close this very window. Alt+F4 would go to whichever window
        has the focus, and a window just opened may take it after the key was aimed."""
        xwin = self.activate(title)
        self._display.close(xwin)
        self.wait_window_gone(xwin, timeout)

    def screenshot(self, title, path, settle=5):
        """The window with its frame, as a PNG; taken again until two pictures agree."""
        return self._display.screenshot(self.activate(title), path, settle)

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
        found = self._atspi.tree(self.process.pid, title, depth, path)
        if found is None:
            raise DriverError(f"the accessibility tree has no window {title!r}" +
                              (f" with an object at {list(path)}" if path else ""))
        return found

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

    def _table_cells(self, c):
        """A table's cells, row by row from the top, each row's from the left; the column
        titles apart."""
        cells = [n for n in c.node.children if n.role == "table cell" and n.extents[3] > 0]
        rows = {}
        for cell in cells:
            rows.setdefault(cell.extents[1], []).append(cell)
        return [sorted(rows[y], key=lambda n: n.extents[0]) for y in sorted(rows)]

    def table_rows(self, title, name):
        """The rows of a table that are in view, each a list of its cells' texts."""
        c = self.control(title, name)
        if c.node is None:
            raise DriverError("tables cannot be read without accessibility")
        return [[cell.name for cell in row] for row in self._table_cells(c)]

    def table_columns(self, title, name):
        """The titles of a table's columns, as shown."""
        c = self.control(title, name)
        if c.node is None:
            raise DriverError("tables cannot be read without accessibility")
        headers = [n for n in c.node.children if n.role == "table column header"]
        return [n.name for n in sorted(headers, key=lambda n: n.extents[0])]

    def select_row(self, title, name, index):
        """Clicks row `index` (from 0, of those in view) of a table and waits until it is
        selected."""
        self._require_atspi()
        self.activate(title)
        c = self.control(title, name)
        rows = self._table_cells(c)
        if not 0 <= index < len(rows):
            raise DriverError(f"{name} of {title!r} shows {len(rows)} rows, no row {index}")
        self._click_at(c.to_screen(rows[index][0].extents))

        def selected():
            now = self._table_cells(self.control(title, name))
            return index < len(now) and "selected" in now[index][0].states
        self.wait_for(selected, f"row {index} of {name} to be selected")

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
        """Every click of the driver comes here (Input.click_at: no double click unless
        `count` is 2)."""
        self._input.click_at(rect_or_point, button, count)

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
        self._input.press(*keys)

    def type_text(self, text, delay_ms=15):
        """Types the text through the keyboard into the focused window and returns at once;
        what the program makes of it is the caller's to wait for."""
        self._input.type_text(text, delay_ms)

    def _check_typeable(self, text):
        self._input.check_typeable(text)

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

