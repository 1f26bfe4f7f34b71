#!/usr/bin/python3
"""One data folder, one program. A second start on a folder in use by this user ends at
once with exit code 0, shows no window and changes no file, and the first program's
sales window comes to the front, restored from the task bar; the same folder reached
through a symbolic link, or through the desktop launcher, is the same folder. The first
program goes on selling with its own invoice numbers; another folder at the same time
gets a program of its own; a program killed outright leaves the folder free at once.
Another user who starts on a folder in use is told so in a message box, which names the
computer and since when, and writes nothing."""

import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import e2e_support
import quelvaro_driver as qd

HERE = os.path.dirname(os.path.abspath(__file__))
LAUNCHER = os.path.join(os.path.dirname(os.path.dirname(HERE)), "data", "quelvaro-escritorio")
LOCK_FILE = "quelvaro.lock"
# "Within a few seconds": a second start gives a holder that is still starting 5 s.
SECOND_START_LIMIT = 10
IN_USE = "Los datos de esta carpeta ya están abiertos en otro programa"


def fill_folder(folder):
    """Two clients, two products and two sales: the next invoice is 3."""
    qd.write_data_file(folder, "clientes.dat", [("1", "Ana", "Baez"), ("2", "Eva", "Castro")])
    qd.write_data_file(folder, "productos.dat", [("P1", "Collar", "3", "4", "1"), ("P2", "Vacuna", "12.5", "10", "2")])
    qd.write_data_file(folder, "proveedores.dat", [("7", "4444", "Sur SA", "alimento")])
    qd.write_data_file(folder, "ventas.dat", [("1", "01/12/2026", "2", "Efectivo", "9"),
                                              ("2", "02/12/2026", "1", "Tarjeta", "25")])
    qd.write_data_file(folder, "detalleventas.dat", [("1", "Collar", "3"), ("2", "Vacuna", "2")])
    # A copy of today: a start makes none, and the folder stays as it is while a second start looks.
    qd.write_fresh_copy(folder)


def snapshot(folder):
    """Every file of the folder and of its folders (the copies) with its bytes and its
    modification time, and every folder."""
    out = {}
    for root, dirs, names in os.walk(folder):
        for name in dirs:
            out[os.path.relpath(os.path.join(root, name), folder) + "/"] = None
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder)] = (f.read(), os.stat(path).st_mtime_ns)
    return out


def holder_pid(folder):
    """The process id that the holder wrote into the lock file, or None."""
    try:
        with open(os.path.join(folder, LOCK_FILE), encoding="utf-8") as f:
            for line in f:
                if line.startswith("pid="):
                    return int(line[4:])
    except (OSError, ValueError):
        pass
    return None


class OneProgram(unittest.TestCase):
    def second_start(self, s, first_ventas, **launch):
        """Starts the program again while the first holds the folder, its sales window
        minimised: checks everything a second start must do and not do."""
        s.minimize(first_ventas)
        before = snapshot(s.workdir)
        watch = s.watch_maps()
        started = time.monotonic()
        second = s.launch_another(**launch)
        try:
            code = second.wait(SECOND_START_LIMIT)
        except subprocess.TimeoutExpired:
            self.fail(f"a second start was still running after {SECOND_START_LIMIT} s")
        print(f"  second start ended after {time.monotonic() - started:.2f} s", flush=True)
        mapped = watch.stop()
        self.assertEqual(code, 0, "exit code of a second start")
        s.wait_for(lambda: s.active_window() == first_ventas.id, "the first program's sales window to be active")
        # Only the first program's sales window came back on the screen (in its frame).
        self.assertEqual(set(mapped) - {first_ventas.id, first_ventas.frame}, set(), "windows mapped")
        self.assertEqual(snapshot(s.workdir), before)

    def test_a_second_start_brings_the_first_forward(self):
        with qd.Session(e2e_support.PROGRAM, launch=False) as s:
            fill_folder(s.workdir)
            s.launch()
            ventas = s.wait_window("Ventas")
            s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == "3", "the invoice number 3")
            with self.subTest("started again in the folder"):
                self.second_start(s, ventas)
            with self.subTest("started through a symbolic link to the folder"):
                link = os.path.join(s.scratch, "enlace")
                os.symlink(s.workdir, link)
                self.second_start(s, ventas, workdir=link)

            with self.subTest("the first program still sells with its invoice number"):
                s.pick("Ventas", "cmbClientes", "Baez")
                s.type_into("Ventas", "txtCantidad(0)", "2", replace=True)
                s.type_into("Ventas", "cmbProductos(0)", "Vacuna", replace=True)
                s.click("Ventas", "cmdVender")
                s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == "4", "the sale recorded")
                sales = qd.records(qd.read_data_file(s.workdir, "ventas.dat"), "ventas.dat")
                self.assertEqual([r["NumFactura"].strip() for r in sales], ["1", "2", "3"])

            with self.subTest("another folder at the same time has its own program"):
                other_folder = os.path.join(s.scratch, "otra")
                os.makedirs(other_folder)
                fill_folder(other_folder)
                other = s.launch_another(workdir=other_folder)
                s.wait_for(lambda: [w for w in s.windows("Ventas") if s.window_pid(w) == other.pid],
                           "the sales window of the program on the other folder")
                self.assertEqual(holder_pid(other_folder), other.pid)
                self.assertIsNone(other.poll())
                other.kill()
                other.wait(10)

            with self.subTest("killed outright, the folder is free at once"):
                self.assertEqual(holder_pid(s.workdir), s.process.pid)
                s.kill()
                s.launch()
                s.wait_window("Ventas")
                s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == "4", "the invoice number 4")
                self.assertEqual(s.windows(qd.APP_TITLE), [], "a message box at the new start")
                self.assertEqual(holder_pid(s.workdir), s.process.pid)

    def test_a_second_click_on_the_menu_entry_brings_the_first_forward(self):
        with qd.Session(e2e_support.PROGRAM, launch=False) as s:
            bin_dir, home = os.path.join(s.scratch, "bin"), os.path.join(s.scratch, "casa")
            os.makedirs(bin_dir)
            shutil.copy(LAUNCHER, os.path.join(bin_dir, "quelvaro-escritorio"))
            os.symlink(os.path.abspath(e2e_support.PROGRAM), os.path.join(bin_dir, "quelvaro"))
            launcher = os.path.join(bin_dir, "quelvaro-escritorio")
            data = os.path.join(home, "Quelvaro")
            os.makedirs(data)
            fill_folder(data)
            # HOME through a symbolic link, as some homes are: the folder is the same.
            os.symlink(home, os.path.join(s.scratch, "casa-enlace"))
            first = s.launch_another(program=launcher, env={"HOME": home}, workdir="/")
            ventas = s.wait_window("Ventas")
            # The launcher hands its process over to the program (exec).
            self.assertEqual(s.window_pid(ventas), first.pid)
            s.workdir = data
            self.second_start(s, ventas, program=launcher, env={"HOME": os.path.join(s.scratch, "casa-enlace")},
                              workdir="/")
            self.assertIsNone(first.poll())

    def test_another_user_is_told_and_writes_nothing(self):
        if os.geteuid() != 0:
            self.skipTest("only root can start the program as another user")
        folder = tempfile.mkdtemp(prefix="quelvaro-compartida-")
        os.chmod(folder, 0o755)
        holder = None
        try:
            fill_folder(folder)
            env = {k: v for k, v in os.environ.items() if not k.startswith(("QT_", "DISPLAY", "WAYLAND"))}
            env["QT_QPA_PLATFORM"] = "offscreen"
            holder = subprocess.Popen([os.path.abspath(e2e_support.PROGRAM)], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, start_new_session=True)
            qd.wait_for(lambda: holder_pid(folder) == holder.pid, "the first program to hold the folder")
            before = snapshot(folder)
            variable, tool = qd.STYLE_HINTS_TOOL  # the driver's session asks it how the program takes clicks
            files = {"e2e/test_one_program.py": os.path.abspath(__file__),
                     "e2e/e2e_support.py": os.path.join(HERE, "e2e_support.py"),
                     "e2e/quelvaro_driver.py": os.path.join(HERE, "quelvaro_driver.py"),
                     "quelvaro": e2e_support.PROGRAM, tool: qd.built_tool(variable, tool)}
            code = qd.as_unprivileged_user(files, ["{copy}/e2e/test_one_program.py", "--other-user-part", folder,
                                                   "--program", "{copy}/quelvaro", "--host", socket.gethostname()],
                                           env={variable: "{copy}/" + tool})
            self.assertEqual(code, 0, f"the start as {qd.UNPRIVILEGED_USER} (see its output above)")
            self.assertIsNone(holder.poll(), "the first program is still running")
            self.assertEqual(snapshot(folder), before)
        finally:
            if holder is not None:
                holder.kill()
                holder.wait(10)
            shutil.rmtree(folder, ignore_errors=True)


def other_user_part(program, folder, host):
    """As the other user: the start on the folder in use shows the message and ends."""
    failures = []
    with qd.Session(program, workdir=folder) as s:
        message = s.wait_message(qd.APP_TITLE)
        print("  told:", message.prompt.replace("\n", " | "))
        for part in (IN_USE, f'en el equipo "{host}"', "desde el ", os.path.realpath(folder)):
            if part not in message.prompt:
                failures.append(f"the message does not say {part!r}")
        if s.windows("Ventas"):
            failures.append("a sales window is shown")
        message.answer("Aceptar")
        code = s.wait_exit(10)
        if code != 1:
            failures.append(f"exit code {code}, not 1")
    for f in failures:
        print("  FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    if "--other-user-part" in sys.argv:
        parser = argparse.ArgumentParser()
        parser.add_argument("--other-user-part", required=True)
        parser.add_argument("--program", required=True)
        parser.add_argument("--host", required=True)
        options = parser.parse_args()
        sys.exit(other_user_part(options.program, options.other_user_part, options.host))
    e2e_support.main()
