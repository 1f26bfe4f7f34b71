#!/usr/bin/python3
"""The Windows program as a Windows user gets it, under Wine: the installer (make
windows-installer) run silently; the program started as its Start-menu entry starts it,
in Documents\\Quelvaro, quiet on its first start, then a sale through the mouse and the
keyboard with the five files compared byte for byte, and a second start that hands over
to the first; the captions and message box titles measured in the Windows build; an
upgrade over an older version that keeps the data; a silent uninstall that leaves them;
a copy of the data at the program's end, and quelvaro-datos.exe bringing it back; the
installer's pages, page by page, as a user clicks through them, and the program that its
last page starts. Each test runs in a fresh Wine prefix that reports Windows 10 and
has Wine's own fonts and none of the host's (wine_prefix.py), on a private Xvfb with
openbox (tests/e2e/quelvaro_driver.py). Wine gives no accessibility tree, so the
program's controls are found at the places of their design and a sale's end is seen in
the files. The driver asks the Windows build's style_hints.exe
(QUELVARO_WINDOWS_STYLE_HINTS) under the test's Wine how the program tells a double
click; desktop_probe.exe tells what a Windows program finds there: the fonts, and the
installer's windows, with their texts and places. The resources of quelvaro.exe and the
folder's notices are read from the files, and the PDFs that the Windows build writes
with pdftotext.

    /usr/bin/python3 tests/windows/gui_test.py --installer <quelvaro-V-instalador.exe>
        --older-installer <quelvaro-0.9.0-instalador.exe> --bundle <quelvaro-V-windows>
        --ui-tests <windows_ui_tests.exe> --desktop-probe <desktop_probe.exe> --pictures <folder>
"""

import json
import os
import pty
import re
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import zipfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)
import e2e_support  # noqa: E402
import quelvaro_driver as qd  # noqa: E402
import unittest  # noqa: E402
from pe_file import PeFile  # noqa: E402
from wine_prefix import WINE_FONTS, WinePrefix, make_template, read_shortcut  # noqa: E402

CLIENTS = [
    ("C01", "María José", "Zúñiga", "Toby", "03/05/2021", "Vacuna antirrábica al día"),
    ("C02", "Ana", "Benítez", "Ñata", "21/09/2022", "Gata persa"),
]
PRODUCTS = [
    ("V001", "Vacuna triple felina", "12.5", "10", "8", "31/12/2026", "PR01"),
    ("A002", "Champú antipulgas", "3.75", "20", "5", "", "PR02"),
]
SUPPLIERS = [("PR01", "0341 15512", "Laboratorios Peñalba", "Vacunas")]
EARLIER_SALES = [("1", "02/12/2026", "C02", "Efectivo", "25")]

# Each list is sorted: the clients by surname (Benítez, Zúñiga), the products by detail
# (Champú, Vacuna); payment keeps its order (Efectivo, Tarjeta, Débito) and shows
# "Efectivo" as a text with no entry picked. A combo with the focus moves one entry down
# with each Down key, from before the first, and reports it as picked.
SALE_KEYS = {"cmbClientes": 2, "cmbFormapago": 2, "cmbProductos(0)": 2, "cmbProductos(1)": 1}
SALE_QUANTITIES = {"txtCantidad(0)": "3", "txtCantidad(1)": "2"}
SALE_CODE, SALE_PAYMENT, SALE_TOTAL = "C01", "Tarjeta", "45"

DATA_FILES = ("clientes.dat", "productos.dat", "proveedores.dat", "ventas.dat", "detalleventas.dat")
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quelvaro"
UNINSTALLER = "Desinstalar Quelvaro.exe"
# The sales window's buttons that open the catalog windows, and those windows' titles.
CATALOGS = (("cmdFormularioProd", "Productos"), ("cmdFormularioClientes", "Clientes"),
            ("cmdProveedores", "Proveedores"))
# The Windows build's share of the Qt windows' tests (tests/windows/gui/CMakeLists.txt):
# DejaVu Sans, the fallback, is not there to measure without the host's fonts.
UI_TESTS = ("ApplicationFontTest.*:ApplicationStyleTest.*:*BuiltInCopy*:*TextFit*LiberationSans*:*RunTimeCaption*LiberationSans*:"
            "*MessageBox*:*TitleBar*")


# Each program's description in its version information (as windres prints it, in
# Windows-1252), and what its manifest asks for beyond asInvoker and Windows 10.
PROGRAM_DESCRIPTIONS = {
    "quelvaro.exe": "Quelvaro, el mostrador de una cl\\355nica veterinaria",
    "quelvaro-datos.exe": "Quelvaro, los datos en un servidor PostgreSQL: preparar, importar y exportar",
}
PROGRAM_MANIFESTS = {
    "quelvaro.exe": [">PerMonitorV2</dpiAwareness>"],
    "quelvaro-datos.exe": [">UTF-8</activeCodePage>"],
}

# The installer's pages as a user clicks through them: each page's name (for its
# picture), a text that only it shows, and the button that takes it on. The page of the
# files being copied goes on by itself.
INSTALLER_PAGES = (
    ("bienvenida", "Bienvenido al Asistente de Instalación de Quelvaro", "Siguiente >"),
    ("componentes", "Selección de componentes", "Instalar"),
    ("final", "Completando el Asistente de Instalación de Quelvaro", "Terminar"),
)
# A control drawn with a font is at least a line of text high (13 pixels in Tahoma 8 pt);
# without a font a dialog measured in dialog units shrinks to a pixel.
LINE_HEIGHT_AT_LEAST = 8
# A text drawn stands out from its control's background by this much grey at least
# (black or the grey of a disabled caption on white or on a button's face).
INK = 64

# The compiler's runtime DLLs, linked by Debian: their export tables keep Debian's time.
COMPILER_RUNTIME = ("libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll")
CHECKOUT = os.path.normpath(os.path.join(HERE, "..", ".."))


def commit_date():
    """SOURCE_DATE_EPOCH as the build takes it: the environment's, or the commit's date."""
    done = subprocess.run([os.path.join(CHECKOUT, "tools", "with-source-date-epoch.sh"), "printenv",
                           "SOURCE_DATE_EPOCH"], capture_output=True, text=True, check=True)
    return int(done.stdout)


def version_of(installer):
    m = re.fullmatch(r"quelvaro-(.+)-instalador\.exe", os.path.basename(installer))
    if not m:
        raise ValueError(f"{installer} is not named quelvaro-<version>-instalador.exe")
    return m.group(1)


def files_under(folder):
    """{path relative to folder: bytes} of every file below it."""
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def console_output(args, env, cwd, timeout=120):
    """(exit code, text) of a program run with a pseudo-terminal as its standard input,
    output and error, where Wine gives it a console of its own that writes to that
    terminal in the terminal's UTF-8 (its conhost draws with escape sequences, which are
    taken out, a move to the right standing for blanks, and breaks lines at the
    terminal's width, which are joined again)."""
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.chdir(cwd)
            os.execvpe(args[0], args, env)
        finally:
            os._exit(127)
    output, deadline = b"", time.monotonic() + timeout
    while True:
        ready, _, _ = select.select([fd], [], [], max(0, deadline - time.monotonic()))
        if not ready:
            os.kill(pid, 9)
            raise AssertionError(f"{' '.join(args)} did not end within {timeout} s: {output!r}")
        try:
            data = os.read(fd, 4096)
        except OSError:  # the terminal's other end closed
            break
        if not data:
            break
        output += data
    os.close(fd)
    _, status = os.waitpid(pid, 0)
    text = re.sub(rb"\x1b\[(\d*)C", lambda m: b" " * int(m.group(1) or 1), output)  # the cursor moved on: blanks
    text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", text).replace(b"\r", b"").replace(b"\n", b"")
    return os.waitstatus_to_exitcode(status), text.decode("utf-8", "replace")


def screen_gray(s, rect, picture):
    """The grey values (0 to 255) of a rectangle (x, y, width, height) of the session's
    screen, in device pixels."""
    x, y, w, h = rect
    s._x("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8", "gray:" + picture)
    with open(picture, "rb") as f:
        return f.read()


def has_ink(gray):
    """Whether anything is drawn on the rectangle's background (its commonest grey)."""
    if not gray:
        return False
    background = max(set(gray), key=gray.count)
    return any(abs(g - background) >= INK for g in gray)


def windows_in(tree):
    """Every window of desktop_probe's tree, the top one first."""
    yield tree
    for child in tree["children"]:
        yield from windows_in(child)


def caption(window):
    """A control's text as it shows: without the "&" that marks its access key."""
    return window["text"].replace("&", "")


def host_font_families(folder=None):
    """The font families that fontconfig finds on this machine, or in one folder."""
    if folder is None:
        listed = subprocess.run(["fc-list", ":", "family"], capture_output=True, text=True, check=True).stdout
    else:
        listed = subprocess.run(["fc-scan", "--format", "%{family}\\n", folder], capture_output=True, text=True,
                                check=True).stdout
    return {name.strip() for line in listed.splitlines() for name in line.split(",") if name.strip()}


def write_sample_data(folder, in_name_order=False):
    """The sample data; in_name_order puts the clients and products in the order that a
    catalog window sorts its file into as it opens (by surname, by detail), so that
    opening them leaves every file as it is."""
    clients, products = CLIENTS, PRODUCTS
    if in_name_order:
        clients, products = sorted(CLIENTS, key=lambda c: c[2]), sorted(PRODUCTS, key=lambda p: p[1])
    qd.write_data_file(folder, "clientes.dat", clients)
    qd.write_data_file(folder, "productos.dat", products)
    qd.write_data_file(folder, "proveedores.dat", SUPPLIERS)
    qd.write_data_file(folder, "ventas.dat", EARLIER_SALES)
    qd.write_data_file(folder, "detalleventas.dat", [])
    # A copy of today: a start copies nothing beside what the test does.
    qd.write_fresh_copy(folder)


class InstalledProgram(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        o = e2e_support.OPTIONS
        cls.installer, cls.older_installer = os.path.abspath(o.installer), os.path.abspath(o.older_installer)
        cls.bundle, cls.ui_tests = os.path.abspath(o.bundle), os.path.abspath(o.ui_tests)
        cls.version = version_of(cls.installer)
        cls.scratch = tempfile.mkdtemp(prefix="quelvaro-windows-")
        cls.template = make_template(os.path.join(cls.scratch, "template"))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def setUp(self):
        # Each test's time, printed before its verdict: these are slow, and their times
        # are worth a look when one grows.
        started = time.monotonic()
        self.addCleanup(lambda: sys.stderr.write(f"({time.monotonic() - started:.0f} s) "))
        folder = tempfile.mkdtemp(prefix=self._testMethodName[:20] + "-", dir=self.scratch)
        self.wine = WinePrefix(self.template, folder)
        self.wine.__enter__()
        self.addCleanup(self.wine.__exit__)
        self.install_dir = self.wine.profile("AppData", "Local", "Programs", "Quelvaro")
        self.data_dir = self.wine.profile("Documents", "Quelvaro")
        self.start_menu = self.wine.profile("AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                                            "Quelvaro.lnk")
        self.desktop = self.wine.profile("Desktop", "Quelvaro.lnk")
        # Where the tests start things from: never the data folder.
        self.elsewhere = os.path.join(folder, "elsewhere")
        os.makedirs(self.elsewhere)

    # -- helpers ----------------------------------------------------------------------

    def install(self, installer):
        code, output = self.wine.run(installer, "/S", check=False)
        self.assertEqual(code, 0, f"the silent install of {installer}: {output}")

    def session(self, program=None, env=None):
        """The display for the program. Unless another program is given, it starts as its
        Start-menu entry starts it: the shortcut's target, with its arguments (none), in
        its "Iniciar en" folder. (Wine's start opens a shortcut too, but does not wait for
        what it started.)"""
        program_env = dict(self.wine.env, QT_QPA_PLATFORM="windows", **(env or {}))
        workdir = self.elsewhere
        if program is None:
            shortcut = read_shortcut(self.start_menu)
            self.assertEqual(shortcut.get("arguments", ""), "")
            program, workdir = self.wine.unix(shortcut["target"]), self.wine.unix(shortcut["working_dir"])
        return qd.Session(program, workdir=workdir, accessibility=False, env=program_env, program_prefix=["wine"],
                          launch=False, timeout=60)

    def wait_loaded(self, s):
        """Until the sales window has loaded its data, which it does once it stands on the
        screen: the date label, empty in the window's design, then shows the day (Wine
        gives no accessibility tree to read it from, so it is seen in the screen's
        pixels). A click or a key before that could reach a combo still empty."""
        s.wait_window("Ventas")
        rect = s.control("Ventas", "lblFecha").screen
        picture = os.path.join(self.wine.folder, "lblFecha.gray")
        s.wait_for(lambda: min(screen_gray(s, rect, picture), default=255) < 128, "the sales window's date")

    def assert_starts_quietly(self, s):
        """The sales window, loaded, then each catalog window opened from it and closed
        again, with no message box. A message box is modal to the whole program: while
        one were up, the sales window's buttons would open nothing and no window would
        close."""
        self.wait_loaded(s)
        for button, title in CATALOGS:
            s.click("Ventas", button)
            s.wait_window(title)
            self.assertEqual(s.windows(qd.APP_TITLE), [], f"a message box with the {title} window")
            s.close_window(title)
        self.assertEqual(s.windows(qd.APP_TITLE), [], "a message box at start")

    def assert_installed_as_the_bundle(self):
        installed = files_under(self.install_dir)
        self.assertIn(UNINSTALLER, installed)
        del installed[UNINSTALLER]
        bundle = files_under(self.bundle)
        self.assertEqual(sorted(installed), sorted(bundle))
        self.assertEqual([name for name in bundle if installed[name] != bundle[name]], [], "files that differ")

    def desk_of_an_absent_server(self):
        """(folder, port): a desk folder whose quelvaro.servidor names a port of this
        machine where nothing listens."""
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            port = s.getsockname()[1]  # closed again: nothing listens there
        folder = os.path.join(self.elsewhere, "puesto")
        os.makedirs(folder)
        with open(os.path.join(folder, "quelvaro.servidor"), "w", encoding="utf-8") as f:
            f.write(f"host=127.0.0.1 port={port} dbname=quelvaro user=recepcion\n")
        return folder, port

    def uninstall_entry(self):
        return self.wine.registry_key(UNINSTALL_KEY)

    def probe(self, *args):
        """What desktop_probe.exe prints, read as JSON, or None when it finds nothing. Its
        arguments reach it as UTF-8, which Wine takes them for under a UTF-8 locale."""
        done = subprocess.run(["wine", e2e_support.OPTIONS.desktop_probe, *args], env=dict(self.wine.env, LANG="C.UTF-8"),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120, cwd=self.elsewhere)
        if done.returncode == 1:
            return None
        self.assertEqual(done.returncode, 0, done.stderr)
        return json.loads(done.stdout)

    def assert_page_drawn(self, s, xwindow, tree, page):
        """The page shows its own text, and every text of it stands inside the window's
        client area in a control at least a line high, and is drawn there: its pixels show it."""
        texts = [w for w in windows_in(tree) if w is not tree and w["visible"] and w["class"] in ("Static", "Button")
                 and caption(w).strip() and not w["text"].startswith("\uffff")]  # an icon's resource number
        self.assertIn(page, [caption(w) for w in texts], "the page's own text")
        picture = os.path.join(self.wine.folder, "control.gray")
        for w in texts:
            with self.subTest(control=caption(w)[:40]):
                self.assertGreaterEqual(min(w["width"], w["height"]), LINE_HEIGHT_AT_LEAST, w)
                self.assertGreaterEqual(w["x"], xwindow.x, w)
                self.assertGreaterEqual(w["y"], xwindow.y, w)
                self.assertLessEqual(w["x"] + w["width"], xwindow.x + xwindow.width, w)
                self.assertLessEqual(w["y"] + w["height"], xwindow.y + xwindow.height, w)
                rect = (w["x"], w["y"], w["width"], w["height"])
                self.assertTrue(has_ink(screen_gray(s, rect, picture)), f"nothing drawn of {caption(w)!r}")

    # -- the tests --------------------------------------------------------------------

    def test_a_silent_install(self):
        self.install(self.installer)
        self.assert_installed_as_the_bundle()

        program = self.wine.windows_path("AppData", "Local", "Programs", "Quelvaro", "quelvaro.exe")
        data = self.wine.windows_path("Documents", "Quelvaro")
        for link in (self.start_menu, self.desktop):
            with self.subTest(shortcut=link):
                shortcut = read_shortcut(link)
                self.assertEqual(shortcut.get("target"), program)
                self.assertEqual(shortcut.get("working_dir"), data, "the shortcut's \"Iniciar en\"")

        entry = self.uninstall_entry()
        self.assertIsNotNone(entry, "no entry in the uninstall list")
        self.assertEqual(entry["DisplayName"], "Quelvaro")
        self.assertEqual(entry["DisplayVersion"], self.version)
        self.assertEqual(entry["Publisher"], "Quelvaro team")
        self.assertEqual(entry["InstallLocation"], self.wine.windows_path("AppData", "Local", "Programs", "Quelvaro"))
        uninstaller = f'"{entry["InstallLocation"]}\\{UNINSTALLER}"'
        self.assertEqual(entry["UninstallString"], uninstaller)
        self.assertEqual(entry["QuietUninstallString"], uninstaller + " /S")
        self.assertEqual(entry["DisplayIcon"], f'"{program}",0')
        size = sum(len(b) for b in files_under(self.bundle).values())
        self.assertEqual(entry["EstimatedSize"], (size + 1023) // 1024)

        # A new data folder holds the five data files, empty.
        self.assertEqual(files_under(self.data_dir), {name: b"" for name in DATA_FILES})

    def test_b_the_start_menu_entry_and_a_sale(self):
        self.install(self.installer)
        with self.session() as s:
            s.launch()
            self.assert_starts_quietly(s)
            after = files_under(self.data_dir)
            self.assertEqual(sorted(after), sorted([*DATA_FILES, "quelvaro.lock"]))
            self.assertEqual({name: after[name] for name in DATA_FILES}, {name: b"" for name in DATA_FILES},
                             "the first start changed a data file")
            s.close_window("Ventas")
            self.assertEqual(s.wait_exit(30), 0)

            write_sample_data(self.data_dir)
            day = e2e_support.today()
            s.launch()
            self.wait_loaded(s)
            for combo, downs in SALE_KEYS.items():
                s.click("Ventas", combo)
                s.press(*["Down"] * downs)
            for box, quantity in SALE_QUANTITIES.items():
                s.type_into("Ventas", box, quantity)
            s.click("Ventas", "cmdCalcularcosto")
            os.makedirs(e2e_support.OPTIONS.pictures, exist_ok=True)
            s.screenshot("Ventas", os.path.join(e2e_support.OPTIONS.pictures, "ventas-windows.png"))

            before = qd.read_data_file(self.data_dir, "ventas.dat")
            s.click("Ventas", "cmdVender")
            s.wait_for(lambda: qd.read_data_file(self.data_dir, "ventas.dat") != before
                       and qd.read_data_file(self.data_dir, "ventas.jnl") is None, "the sale in ventas.dat")

            fecha = qd.records(qd.read_data_file(self.data_dir, "ventas.dat"), "ventas.dat")[-1]["Fecha"]
            self.assertIn(fecha, {day, e2e_support.today()})
            expected = {
                "clientes.dat": CLIENTS,
                "productos.dat": [("V001", "Vacuna triple felina", "12.5", "7", "8", "31/12/2026", "PR01"),
                                  ("A002", "Champú antipulgas", "3.75", "18", "5", "", "PR02")],
                "proveedores.dat": SUPPLIERS,
                "ventas.dat": EARLIER_SALES + [("2", fecha, SALE_CODE, SALE_PAYMENT, SALE_TOTAL)],
                "detalleventas.dat": [("2", "Vacuna tri", "3"), ("2", "Champú ant", "2")],
            }
            for file_name, rows in expected.items():
                with self.subTest(file=file_name):
                    wanted = b"".join(qd.record(file_name, *row) for row in rows)
                    self.assertEqual(qd.read_data_file(self.data_dir, file_name), wanted)
            self.assertEqual(s.windows(qd.APP_TITLE), [], "a message box after the sale")

            # The invoices window opens from its button and reads the sales, telling nothing.
            s.click("Ventas", "cmdFacturas")
            s.wait_window("Facturas")
            s.screenshot("Facturas", os.path.join(e2e_support.OPTIONS.pictures, "facturas-windows.png"))
            self.assertEqual(s.windows(qd.APP_TITLE), [], "a message box from the invoices window")
            s.close_window("Facturas")
            self.assertEqual({name: qd.read_data_file(self.data_dir, name) for name in expected},
                             {name: b"".join(qd.record(name, *row) for row in rows) for name, rows in expected.items()})

            # A second start from the same entry hands over to the first (a named pipe on
            # Windows) and ends, opening nothing and writing nothing.
            ventas = s.minimize("Ventas")
            files_before = files_under(self.data_dir)
            second = s.launch_another(program_prefix=["wine"])
            self.assertEqual(second.wait(30), 0, "exit code of a second start")
            s.wait_for(lambda: s.active_window() == ventas.id, "the first program's sales window to be active")
            self.assertEqual([w.id for w in s.windows("Ventas")], [ventas.id])
            self.assertEqual(s.windows(qd.APP_TITLE), [], "a message box after the second start")
            self.assertEqual(files_under(self.data_dir), files_before)
            self.assertEqual(sorted(n for n in files_before if os.sep not in n), sorted([*expected, "quelvaro.lock"]))

    def test_c_captions_and_message_box_titles_in_the_windows_build(self):
        self.install(self.installer)
        # Beside the installed program: its DLLs, plugins and qt.conf are the ones measured.
        folder = os.path.dirname(self.ui_tests)
        for name in ("windows_ui_tests.exe", "Qt6Test.dll"):
            shutil.copy(os.path.join(folder, name), self.install_dir)
        with self.session(os.path.join(self.install_dir, "windows_ui_tests.exe"),
                          env={"GTEST_FILTER": UI_TESTS, "QUELVARO_TEST_SYSTEM_FONTS": "none"}) as s:
            s.launch()
            code = s.wait_exit(600)
            log = s.program_log()
        self.assertEqual(code, 0, log[-6000:])
        self.assertIn("[  PASSED  ]", log)
        for suite in ("ApplicationFontTest", "ApplicationStyleTest", "Windows/TextFitTest", "Windows/RunTimeCaptionTest",
                      "Titles/MessageBoxTitleTest", "MessageBoxTitleListTest", "DesktopTitleBarTest"):
            self.assertIn(f" from {suite} (", log, f"no test of {suite} ran")

    def test_d_an_upgrade_keeps_the_data(self):
        self.install(self.older_installer)
        self.assertEqual(self.uninstall_entry()["DisplayVersion"], version_of(self.older_installer))
        self.assertTrue(os.path.exists(os.path.join(self.install_dir, "solo-0.9.0.txt")))
        write_sample_data(self.data_dir, in_name_order=True)
        data = files_under(self.data_dir)

        self.install(self.installer)
        self.assertEqual(self.uninstall_entry()["DisplayVersion"], self.version)
        self.assert_installed_as_the_bundle()  # the older version's own file is gone
        self.assertEqual(files_under(self.data_dir), data)
        self.assertEqual(read_shortcut(self.start_menu).get("working_dir"), self.wine.windows_path("Documents", "Quelvaro"))
        with self.session() as s:
            s.launch()
            self.assert_starts_quietly(s)
        data_after = files_under(self.data_dir)
        data_after.pop("quelvaro.lock", None)
        self.assertEqual(data_after, data, "the upgraded program changed the data")

    def test_e_a_silent_uninstall_leaves_the_data(self):
        self.install(self.installer)
        write_sample_data(self.data_dir)
        data = files_under(self.data_dir)
        # As "Aplicaciones y características" runs it: the uninstaller copies itself to the
        # temporary folder, starts that copy and ends; the copy removes the program.
        command = self.uninstall_entry()["QuietUninstallString"]
        m = re.fullmatch(r'"([^"]+)" /S', command)
        self.assertIsNotNone(m, command)
        self.wine.run(m.group(1), "/S")
        qd.wait_for(lambda: self.uninstall_entry() is None, "the uninstall entry to go", timeout=120)

        self.assertFalse(os.path.exists(self.install_dir), f"left: {sorted(files_under(self.install_dir))}"
                         if os.path.exists(self.install_dir) else "")
        self.assertFalse(os.path.exists(self.start_menu))
        self.assertFalse(os.path.exists(self.desktop))
        self.assertEqual(files_under(self.data_dir), data)


    def test_f_quelvaro_datos_beside_the_program(self):
        """quelvaro-datos.exe runs from the installed folder with its DLLs (Qt6Core,
        libpq) and, in a folder whose quelvaro.servidor names a server that is not
        there, reaches libpq's connection attempt and tells its reason in Spanish."""
        self.install(self.installer)
        folder, port = self.desk_of_an_absent_server()
        program = os.path.join(self.install_dir, "quelvaro-datos.exe")
        code, output = self.wine.run(program, "preparar", cwd=folder, check=False)
        self.assertEqual(code, 1, output)
        self.assertIn("conectar con el servidor de datos", output)
        self.assertIn(str(port), output)
        # With no quelvaro.servidor it says what it needs, and ends the same way.
        code, output = self.wine.run(program, "preparar", cwd=self.elsewhere, check=False)
        self.assertEqual(code, 1, output)
        self.assertIn('no hay un archivo "quelvaro.servidor" en esta carpeta', output)


    def test_g_quelvaro_datos_speaks_spanish_in_a_console_and_in_a_file(self):
        """quelvaro-datos.exe's accents, and those of the folder it is given ("C:/Clínica"
        as a Spanish Windows user types it), whether its output is a console (cmd.exe's
        or PowerShell's window; here Wine's console on a terminal), a file that cmd.exe
        redirects it to, or a pipe: each is UTF-8 on this side. And libpq's own words
        about a file of a folder with an accent come through whole: the program's narrow
        calls are UTF-8 (its manifest)."""
        self.install(self.installer)
        desk, port = self.desk_of_an_absent_server()
        os.makedirs(os.path.join(self.wine.prefix, "drive_c", "Clínica"))
        program = os.path.join(self.install_dir, "quelvaro-datos.exe")
        missing = 'C:/Clínica/nada'
        # The terminal's character set is the locale's: UTF-8 here, whatever runs the test.
        env = dict(self.wine.env, LANG="C.UTF-8")
        env.pop("LC_ALL", None)
        env.pop("LC_CTYPE", None)

        code, text = console_output(["wine", program, "importar", missing], env, desk)
        self.assertEqual(code, 1, text)
        self.assertIn(f'"{missing}"', text)
        code, text = console_output(["wine", program], env, desk)
        self.assertEqual(code, 2, text)
        self.assertIn("en una base de datos vacía", text)

        done = subprocess.run(["wine", program, "importar", missing], env=env, cwd=desk, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertEqual(done.stdout, b"")
        self.assertIn(f'"{missing}"'.encode("utf-8"), done.stderr)
        self.assertTrue(done.stderr.startswith(b"quelvaro-datos: ") and done.stderr.endswith(b".\r\n"), done.stderr)

        out = self.wine.windows_path("salida.txt")
        installed = self.wine.windows_path("AppData", "Local", "Programs", "Quelvaro", "quelvaro-datos.exe")
        code, said = self.wine.run("cmd", "/c", installed, "importar", missing, ">", out, "2>&1", cwd=desk, check=False)
        self.assertEqual(code, 1, said)
        with open(self.wine.unix(out), "rb") as f:
            written = f.read()
        self.assertIn(f'"{missing}"'.encode("utf-8"), written)
        written.decode("utf-8")  # all of it

        # The folder that is there is taken: the program goes on to the server, which is
        # not there.
        done = subprocess.run(["wine", program, "importar", "C:/Clínica"], env=env, cwd=desk, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertNotIn(b"no se pudo entrar en la carpeta", done.stderr)
        self.assertIn(str(port).encode(), done.stderr)

        # libpq reads PGSERVICEFILE through the narrow getenv and names it in its refusal.
        with open(os.path.join(desk, "quelvaro.servidor"), "w", encoding="utf-8") as f:
            f.write("service=clinica\n")
        done = subprocess.run(["wine", program, "preparar"], env=dict(env, PGSERVICEFILE="C:/Clínica/servicios.conf"),
                              cwd=desk, stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        self.assertEqual(done.returncode, 1, done.stderr)
        self.assertIn('service file "C:/Clínica/servicios.conf" not found'.encode("utf-8"), done.stderr)

    def test_h_pdfs_written_and_printed_in_the_windows_build(self):
        """Beside the installed program, with its DLLs (Qt6PrintSupport.dll among them)
        and no font of the host: an invoice of ten lines written as a PDF on A4 (over a
        file of that name), A5 and an 80 mm roll, the day's close printed to a file on the
        roll, a read-only file left as it was (tests/windows/gui/printing_test.cpp), in a
        folder with an accent. Read back here, each page is of its paper, shows its texts
        inside it, in the program's own font, embedded."""
        self.install(self.installer)
        self.assertIn("Qt6PrintSupport.dll", os.listdir(self.install_dir))
        folder = "C:\\Facturas de la clínica"
        os.makedirs(self.wine.unix(folder))
        for name in ("windows_ui_tests.exe", "Qt6Test.dll"):
            shutil.copy(os.path.join(os.path.dirname(self.ui_tests), name), self.install_dir)
        with self.session(os.path.join(self.install_dir, "windows_ui_tests.exe"),
                          env={"GTEST_FILTER": "WindowsPdfTest.*", "QUELVARO_TEST_PDF_FOLDER": folder}) as s:
            s.launch()
            code = s.wait_exit(600)
            log = s.program_log()
        self.assertEqual(code, 0, log[-6000:])
        self.assertIn("[  PASSED  ] 3 tests.", log)

        papers = {"factura-A4.pdf": (210, 297), "factura-A5.pdf": (148, 210), "factura-80mm.pdf": (80, None),
                  "cierre-impreso.pdf": (80, None)}
        self.assertEqual(sorted(os.listdir(self.wine.unix(folder))), sorted(papers))
        for name, (width, height) in papers.items():
            with self.subTest(pdf=name):
                path = os.path.join(self.wine.unix(folder), name)
                text = " ".join(poppler("pdftotext", "-layout", path, "-").split())
                if name.startswith("factura"):
                    for wanted in ("Clínica Veterinaria San Antón", "Factura Nº 1234", "Cliente: Zúñiga Peñalba",
                                   "Peine de púas metálicas", "Ñandú", "Total 1234.5", "(caja de 3)"):
                        self.assertIn(wanted, text)
                else:
                    self.assertIn("Cierre del día 03/01/2027", text)
                    self.assertIn("Efectivo 7 310.5", text)
                pages = re.findall(r'<page width="([\d.]+)" height="([\d.]+)">(.*?)</page>',
                                   poppler("pdftotext", "-bbox", path, "-"), re.S)
                self.assertEqual(len(pages), 1)
                page_width, page_height, words = float(pages[0][0]), float(pages[0][1]), pages[0][2]
                self.assertAlmostEqual(page_width * 25.4 / 72, width, delta=0.2)
                if height:
                    self.assertAlmostEqual(page_height * 25.4 / 72, height, delta=0.2)
                for x_max, y_max in re.findall(r'xMax="([\d.]+)" yMax="([\d.]+)"', words):
                    self.assertLessEqual(float(x_max), page_width)
                    self.assertLessEqual(float(y_max), page_height)
                fonts = poppler("pdffonts", path).splitlines()[2:]
                self.assertTrue(fonts)
                for line in fonts:
                    fields = line.split()
                    # Qt names the font by its PostScript name on Linux, by its full one on Windows.
                    self.assertIn(fields[0].split("+")[-1], ("LiberationSans", "LiberationSansRegular"), line)
                    self.assertEqual(fields[-5], "yes", f"not embedded: {line}")

    def test_h_a_copy_at_the_end_and_its_restore(self):
        """The installed program copies its data as it ends, into Documents\\Quelvaro\\copias,
        byte for byte with its manifest; the installed quelvaro-datos.exe refuses to
        restore while the program runs, lists the copy as checked, and brings it back byte
        for byte."""
        self.install(self.installer)
        write_sample_data(self.data_dir)
        place = os.path.join(self.data_dir, qd.COPIES)
        before = set(qd.copies_in(place))
        program = os.path.join(self.install_dir, "quelvaro-datos.exe")
        with self.session() as s:
            s.launch()
            self.wait_loaded(s)
            s.close_window("Ventas")
            self.assertEqual(s.wait_exit(60), 0)
            made = [n for n in qd.whole_copies(place) if n not in before]
            self.assertEqual(len(made), 1, sorted(qd.copies_in(place)))
            copied = qd.files_of(os.path.join(place, made[0]))
            self.assertEqual(copied, qd.files_of(self.data_dir))
            qd.write_data_file(self.data_dir, "ventas.dat", [])  # changed after the copy
            changed = qd.files_of(self.data_dir)
            s.launch()
            self.wait_loaded(s)
            code, output = self.wine.run(program, "restaurar", made[0], cwd=self.data_dir, check=False)
            self.assertEqual(code, 1, output)
            self.assertIn("ya están abiertos en otro programa", output)
            self.assertEqual(qd.files_of(self.data_dir), changed)
            s.kill()
        code, output = self.wine.run(program, "copias", cwd=self.data_dir, check=False)
        self.assertEqual(code, 0, output)
        self.assertIn(f"  {made[0]}  hecha el ", output)
        self.assertEqual(output.count("comprobada"), 2, output)
        code, output = self.wine.run(program, "restaurar", made[0], cwd=self.data_dir, check=False)
        self.assertEqual(code, 0, output)
        self.assertIn("Se restauró la copia", output)
        self.assertEqual(qd.files_of(self.data_dir), copied)

    def test_i_the_installer_s_pages_as_a_user_clicks_through_them(self):
        """The installer run as a user runs it, not silently: each page drawn whole in
        the prefix's fonts (a picture of each goes to --pictures), "Instalar" installing
        the folder and the shortcuts, and "Terminar", with "Abrir Quelvaro" ticked as it
        is at first, starting the program in its data folder, quietly."""
        title = f"Instalación de Quelvaro {self.version}"
        pictures = e2e_support.OPTIONS.pictures
        os.makedirs(pictures, exist_ok=True)
        with self.session(self.installer) as s:
            s.launch()
            xwindow = s.wait_window(title)
            for number, (name, text, button) in enumerate(INSTALLER_PAGES, 1):
                def shown():
                    tree = self.probe("window", title)
                    return tree if tree and text in [caption(w) for w in windows_in(tree) if w["visible"]] else None
                s.wait_for(shown, f"the installer's page {name!r}")
                s.screenshot(xwindow, os.path.join(pictures, f"instalador-{number}-{name}.png"))
                tree = shown()
                self.assert_page_drawn(s, xwindow, tree, text)
                buttons = [w for w in windows_in(tree) if w["class"] == "Button" and w["visible"] and caption(w) == button]
                self.assertEqual(len(buttons), 1, f"the button {button!r}: {tree}")
                b = buttons[0]
                s.click_at((b["x"], b["y"], b["width"], b["height"]))
            self.assertEqual(s.wait_exit(60), 0, "the installer's exit code")

            s.wait_for(lambda: s.windows("Ventas"), "the program that the last page starts")
            self.wait_loaded(s)
            self.assertEqual(s.windows(qd.APP_TITLE), [], "a message box at start")
            self.assertIn("quelvaro.lock", files_under(self.data_dir), "the program did not start in its data folder")
            s.close_window("Ventas")
        self.assert_installed_as_the_bundle()
        for link in (self.start_menu, self.desktop):
            with self.subTest(shortcut=link):
                self.assertEqual(read_shortcut(link).get("working_dir"), self.wine.windows_path("Documents", "Quelvaro"))

    def test_j_the_prefix_s_fonts(self):
        """A Windows program in the test's prefix finds Wine's own fonts and none of the
        host's: each face that Windows names for the title bars, menus, status bars,
        message boxes and dialogs is there, so that each draws, and is measured, in
        its own font."""
        fonts = self.probe("fonts")
        families = set(fonts["families"])
        for role, face in fonts["system"].items():
            with self.subTest(role=role):
                self.assertIn(face, families)
        host = host_font_families() - host_font_families(WINE_FONTS)
        self.assertTrue(host, "the host has no fonts to keep out")
        self.assertEqual(sorted(families & host), [], "the host's fonts in the prefix")


def poppler(*args):
    """What a tool of poppler-utils prints."""
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout


class ProgramFiles(unittest.TestCase):
    """What the folder ships, read from its files."""

    @classmethod
    def setUpClass(cls):
        cls.bundle = os.path.abspath(e2e_support.OPTIONS.bundle)
        cls.version = version_of(e2e_support.OPTIONS.installer)

    def resources(self, program="quelvaro.exe"):
        done = subprocess.run(["x86_64-w64-mingw32-windres", "-i", os.path.join(self.bundle, program),
                               "-O", "rc"], capture_output=True, text=True, encoding="latin-1", check=True)
        return done.stdout

    def test_version_information_in_spanish(self):
        """Each program's own, of the same version."""
        for program, description in PROGRAM_DESCRIPTIONS.items():
            with self.subTest(program=program):
                rc = self.resources(program)
                block = re.search(r'BLOCK "0C0A04B0"\s*BEGIN(.*?)END', rc, re.S)
                self.assertIsNotNone(block, "no Spanish (0C0A) string table")
                values = dict(re.findall(r'VALUE "(\w+)", L?"([^"]*)"', block.group(1)))
                self.assertEqual(values.get("ProductName"), "Quelvaro")
                self.assertEqual(values.get("ProductVersion"), self.version)
                self.assertEqual(values.get("FileVersion"), self.version)
                self.assertEqual(values.get("OriginalFilename"), program)
                self.assertEqual(values.get("InternalName"), program.removesuffix(".exe"))
                self.assertEqual(values.get("FileDescription"), description)
                major, minor, patch = self.version.split(".")
                self.assertRegex(rc, rf"FILEVERSION {major}, {minor}, {patch}, 0")
                self.assertRegex(rc, r'VALUE "Translation", 0xc0a, 1200')

    def test_manifest(self):
        for program, settings in PROGRAM_MANIFESTS.items():
            with self.subTest(program=program):
                manifest = re.search(r"1 24 /\* RT_MANIFEST \*/\s*BEGIN(.*?)\nEND", self.resources(program), re.S)
                self.assertIsNotNone(manifest, "no application manifest")
                text = manifest.group(1)
                self.assertIn('requestedExecutionLevel level=""asInvoker""', text)
                self.assertIn('supportedOS Id=""{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}""', text)  # Windows 10 and 11
                for setting in settings:
                    self.assertIn(setting, text)

    def test_icon_sizes(self):
        rc = self.resources()
        group = re.search(r"RT_GROUP_ICON \*/\s*BEGIN(.*?)END", rc, re.S)
        self.assertIsNotNone(group, "no icon")
        # "width height colors pad" as octal escapes; 0 stands for 256.
        sizes = sorted(int(w, 8) or 256 for w in re.findall(r'"\\(\d{3})\\\d{3}\\000\\000"', group.group(1)))
        self.assertEqual(sizes, [16, 32, 48, 256])

    def test_the_zip_holds_the_folder(self):
        """The portable form: the folder itself, byte for byte, under its own name, with
        the server mode's quelvaro-datos.exe, libpq.dll and PostgreSQL's notice."""
        name = os.path.basename(self.bundle)
        with zipfile.ZipFile(self.bundle + ".zip") as z:
            zipped = {info.filename: z.read(info) for info in z.infolist() if not info.is_dir()}
        folder = {f"{name}/{path.replace(os.sep, '/')}": data for path, data in files_under(self.bundle).items()}
        self.assertEqual(sorted(zipped), sorted(folder))
        self.assertEqual([path for path in folder if zipped[path] != folder[path]], [], "files that differ")
        for shipped in ("quelvaro.exe", "quelvaro-datos.exe", "libpq.dll", "LEEME.txt", "LICENCIAS.txt",
                        "licencias/PostgreSQL.txt"):
            self.assertIn(f"{name}/{shipped}", zipped)

    def test_the_zip_holds_nothing_of_the_machine_or_the_moment(self):
        """The zip's entries in sorted order, each with the commit's time (in UTC; a zip
        keeps it to two seconds), the mode of its kind (a folder, a program or DLL, another
        file) and no extra fields (owners, times of access and change)."""
        with zipfile.ZipFile(self.bundle + ".zip") as z:
            entries = z.infolist()
        names = [info.filename for info in entries]
        self.assertEqual(names, sorted(names))
        year, month, day, hour, minute, second = time.gmtime(commit_date())[:6]
        stamp = (year, month, day, hour, minute, second - second % 2)
        for info in entries:
            with self.subTest(entry=info.filename):
                self.assertEqual(info.date_time, stamp)
                self.assertEqual(info.extra, b"")
                mode = 0o40755 if info.is_dir() else 0o100755 if info.filename.endswith((".exe", ".dll")) else 0o100644
                self.assertEqual(info.external_attr >> 16, mode)

    def test_each_program_and_dll_bears_the_commit_s_date(self):
        """Each program's and DLL's header bears the commit's date (strip's
        SOURCE_DATE_EPOCH); the export tables of those linked here bear no time at all
        (ld's --no-insert-timestamp)."""
        epoch = commit_date()
        for name, data in files_under(self.bundle).items():
            if not name.endswith((".exe", ".dll")):
                continue
            pe = PeFile(data)
            with self.subTest(file=name, time="header"):
                self.assertEqual(pe.timestamp, epoch)
            if os.path.basename(name) not in COMPILER_RUNTIME:
                with self.subTest(file=name, time="exports"):
                    self.assertIn(pe.export_timestamp, (None, 0))

    def test_notices_name_every_program_and_dll(self):
        with open(os.path.join(self.bundle, "LICENCIAS.txt"), encoding="utf-8") as f:
            notices = f.read().replace("\r\n", "\n")
        shipped = [os.path.relpath(os.path.join(root, n), self.bundle).replace("/", "\\")
                   for root, _, names in os.walk(self.bundle) for n in names if n.endswith((".exe", ".dll"))]
        self.assertIn("quelvaro.exe", shipped)
        for name in shipped:
            self.assertIn(name, notices, f"{name} is not in LICENCIAS.txt")
        for named in re.findall(r"licencias\\[\w\\.-]+\.txt", notices):
            self.assertTrue(os.path.isfile(os.path.join(self.bundle, *named.split("\\"))), named)
        for text in ("LEEME.txt", "LICENCIAS.txt"):
            with open(os.path.join(self.bundle, text), "rb") as f:
                content = f.read()
            self.assertNotIn(b"\n", content.replace(b"\r\n", b""), f"{text} has a line end that Notepad of old misses")
        with open(os.path.join(self.bundle, "licencias", "Liberation-Sans.txt"), encoding="utf-8") as f:
            self.assertIn("SIL OPEN FONT LICENSE Version 1.1", f.read())
        with open(os.path.join(self.bundle, "licencias", "comunes", "LGPL-3.txt"), encoding="utf-8") as f:
            self.assertIn("GNU LESSER GENERAL PUBLIC LICENSE", f.read())
        if os.path.exists(os.path.join(self.bundle, "libpq.dll")):
            self.assertTrue(os.path.isfile(os.path.join(self.bundle, "licencias", "PostgreSQL.txt")))


if __name__ == "__main__":
    e2e_support.main([("--installer", {"required": True}), ("--older-installer", {"required": True}),
                      ("--bundle", {"required": True}), ("--ui-tests", {"required": True}),
                      ("--desktop-probe", {"required": True}),
                      ("--pictures", {"required": True})])
