#!/usr/bin/python3
"""Drives the built quelvaro program on a private X display, as the front desk uses it.

Start the program in a folder, wait for its windows and message boxes, click the
controls by their design names, type, pick combo and list entries, answer messages,
close windows, take pictures and read the data files back. Everything goes through the
real display server: mouse and key events from xdotool, windows found with xwininfo,
controls found and read through the accessibility tree (AT-SPI) of the running program.
Nothing in the program is made for tests.

This module is the API; the harness behind it is the package quelvaro_harness beside
it, one job a module (its __init__ lists them).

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
            combo); list_items(title, name) -> [str]; table_rows(title, name) -> [[str]]
            (the rows of a table in view, each its cells' texts); table_columns(title,
            name) -> [str]; select_row(title, table_name, index); press(keys...) (xdotool
            key names);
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

Copies (module functions): COPIES (the folder of copies), write_fresh_copy(folder, moment=None)
  -> path: a whole copy of the folder's data files, so that a start owes no copy;
  copies_in(place) -> {name: manifest or None}, whole_copies(place) -> {name: manifest}
  (only those whose files check), read_manifest(path), files_of(path) -> {name: bytes},
  checks(path, manifest).

Double clicks (module data): DoubleClickRule(interval, distance, platform), the rule of
  Qt 6.4's QGuiApplicationPrivate::processMouseEvent; DOUBLE_CLICK_MARGIN (seconds).

Designs (module data): DESIGNS[title] -> Design (window name, client size in twips,
  controls: DesignControl(name, kind, text, left, top, width, height, record_field, max_length, columns),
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

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from quelvaro_harness.copies import (COPIES, checks, copies_in, files_of, read_manifest,  # noqa: E402
                                     whole_copies, write_fresh_copy)
from quelvaro_harness.common import (APP_TITLE, DEFAULT_TIMEOUT, SYSTEM_PYTHON, DriverError,  # noqa: E402
                                     MessageMismatch, wait_for)
from quelvaro_harness.atspi import Node  # noqa: E402
from quelvaro_harness.designs import DESIGNS, ROLES, TWIPS_PER_PIXEL, Design, DesignControl  # noqa: E402
from quelvaro_harness.display import MapWatch, XWindow  # noqa: E402
from quelvaro_harness.input import DOUBLE_CLICK_MARGIN, SPANISH_KEYSYMS, DoubleClickRule  # noqa: E402
from quelvaro_harness.records import (DATA_FILES, NAME_FIELDS, fixed, read_data_file, record,  # noqa: E402
                                      record_length, records, write_data_file)
from quelvaro_harness.session import Control, Message, Session  # noqa: E402
from quelvaro_harness.tools import (FACTS_TOOL, STYLE_HINTS_TOOL, WINDOWS_STYLE_HINTS_TOOL,  # noqa: E402
                                    built_tool)
from quelvaro_harness.users import UNPRIVILEGED_USER, as_unprivileged_user, unprivileged_user  # noqa: E402

__all__ = ["APP_TITLE", "DEFAULT_TIMEOUT", "SYSTEM_PYTHON", "TWIPS_PER_PIXEL", "SPANISH_KEYSYMS",
           "DOUBLE_CLICK_MARGIN", "DriverError", "MessageMismatch", "wait_for", "FACTS_TOOL",
           "STYLE_HINTS_TOOL", "WINDOWS_STYLE_HINTS_TOOL", "built_tool", "DATA_FILES", "NAME_FIELDS",
           "record_length", "fixed", "record", "write_data_file", "read_data_file", "records",
           "UNPRIVILEGED_USER", "unprivileged_user", "as_unprivileged_user", "DesignControl", "Design",
           "DESIGNS", "ROLES", "XWindow", "Node", "Control", "DoubleClickRule", "Message", "MapWatch",
           "Session", "COPIES", "checks", "copies_in", "files_of", "read_manifest", "whole_copies",
           "write_fresh_copy"]
