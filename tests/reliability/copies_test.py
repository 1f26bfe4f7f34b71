#!/usr/bin/python3
"""The copies that the running program makes of its data by itself: at its end, a copy
byte for byte with its manifest, in its folder of copies and in each further place of
"quelvaro.copias"; at a start whose last copy is more than a day old, one more while the
sales window is in use; a stop at any call of the copy at close (crash_shim.so, counting
the calls below the data folder too) leaving the data files untouched and either a whole
copy or none that checks, the next copy taking away what was left; a further place that
is not there never holding up the end and told once at the next start; a full disk at
the end (a small tmpfs) giving no copy, the data untouched and a message; and
"quelvaro-datos copias" and "restaurar": a copy brought back byte for byte, a damaged one
found and refused, and no restore while the program runs in the folder.
"""

import datetime
import os
import shutil
import signal
import subprocess
import unittest

import reliability_support as rs
from reliability_support import qd, rec
import e2e_support
from quelvaro_harness.runner import Checked, add_cases, check

TODAY = e2e_support.today()
NOTICE = "no llegó a su lugar"


def base_folder():
    return {
        "clientes.dat": rec("clientes.dat", "1", "Ana", "Baez", "Toby") + rec("clientes.dat", "2", "Eva", "Castro", "Mia"),
        "productos.dat": rec("productos.dat", "P1", "Collar", "3", "40", "1") + rec("productos.dat", "P2", "Vacuna", "12.5", "10", "2"),
        "proveedores.dat": rec("proveedores.dat", "7", "4444", "Sur SA", "alimento"),
        "ventas.dat": rec("ventas.dat", "1", "01/12/2026", "2", "Efectivo", "9") + rec("ventas.dat", "2", "02/12/2026", "1", "Tarjeta", "25"),
        "detalleventas.dat": rec("detalleventas.dat", "1", "Collar", "3") + rec("detalleventas.dat", "2", "Vacuna", "2"),
    }


def put_folder(folder, state, copy_age=None, places=()):
    """The data files of `state` in `folder`, its copies gone but for one made
    `copy_age` ago (none when None), and "quelvaro.copias" naming `places`."""
    shutil.rmtree(os.path.join(folder, qd.COPIES), ignore_errors=True)
    for name in os.listdir(folder):
        if name not in ("quelvaro.lock",) and os.path.isfile(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    for name, data in state.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    if copy_age is not None:
        qd.write_fresh_copy(folder, datetime.datetime.now() - copy_age)
    if places:
        with open(os.path.join(folder, "quelvaro.copias"), "w", encoding="utf-8") as f:
            f.write("# las copias, también aquí\n" + "\n".join(places) + "\n")


def sell(s, invoice):
    """A sale of two Vacunas to Baez; waits for the invoice number that follows."""
    s.pick("Ventas", "cmbClientes", "Baez")
    s.type_into("Ventas", "txtCantidad(0)", "2", replace=True)
    s.type_into("Ventas", "cmbProductos(0)", "Vacuna", replace=True)
    s.click("Ventas", "cmdVender")
    s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == str(invoice + 1), f"the sale of invoice {invoice}")


def start(s, invoice="3", notice=False):
    s.launch()
    s.wait_window("Ventas")
    if notice:
        m = s.wait_message(qd.APP_TITLE)
        print(f"  told at start: {m.prompt!r}")
        m.answer("Aceptar")
        return m.prompt
    s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == invoice, f"the invoice number {invoice}")
    return None


def close(s):
    s.close_window("Ventas")
    return s.wait_exit()


def new_copies(place, before):
    """The whole copies of `place` that are not among `before` (names)."""
    return {n: m for n, m in qd.whole_copies(place).items() if n not in before}


def unfinished(place):
    return [n for n, m in qd.copies_in(place).items() if m is None or not qd.checks(os.path.join(place, n), m)]


def datos(*args, cwd):
    r = subprocess.run([e2e_support.OPTIONS.datos, *args], cwd=cwd, capture_output=True, text=True, timeout=120)
    print(f"  quelvaro-datos {' '.join(args)}: {r.returncode}\n{r.stdout}{r.stderr}", end="")
    return r


def failing_places(folder):
    """The places that the state file holds as failing and not told of today."""
    path = os.path.join(folder, qd.COPIES, "estado.txt")
    if not os.path.exists(path):
        return []
    today = int(datetime.date.today().strftime("%Y%m%d"))
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")[1:]
    return [fields[0] for fields in (line.split("\t") for line in lines if line)
            if len(fields) == 7 and fields[2] != "0" and int(fields[6]) != today]


# ------------------------------------------------------------------------- cases

def case_at_close(s):
    """The end's copy: the files byte for byte, with a manifest, here and in each place."""
    memoria = os.path.join(s.workdir, "memoria")
    red = os.path.join(s.scratch, "red")
    put_folder(s.workdir, base_folder(), datetime.timedelta(hours=2), ["memoria", red])
    os.makedirs(memoria)
    os.makedirs(red)
    place = os.path.join(s.workdir, qd.COPIES)
    before = set(qd.copies_in(place))
    start(s)
    sell(s, 3)
    check(close(s) == 0, "the program ends with exit code 0")
    data = qd.files_of(s.workdir)
    made = new_copies(place, before)
    check(len(made) == 1, f"one copy more in the folder of copies: {sorted(made)}")
    for name, manifest in made.items():
        check(qd.files_of(os.path.join(place, name)) == data, "the copy is the data files byte for byte")
        check(manifest["sequence"] == 2, "it follows the copy before it")
        check(set(manifest["files"]) == set(rs._Files.names("data")), "its manifest names the five files")
        for other in (memoria, red):
            copies = qd.whole_copies(other)
            check(list(copies) == [name], f"{other} holds the same copy: {sorted(copies)}")
            check(qd.files_of(os.path.join(other, name)) == data, f"{other}: the data files byte for byte")
    for other in (place, memoria, red):
        check(not unfinished(other), f"nothing unfinished in {other}")


def case_at_start(s):
    """A start whose last copy is two days old copies once the sales window is there."""
    put_folder(s.workdir, base_folder(), datetime.timedelta(days=2))
    place = os.path.join(s.workdir, qd.COPIES)
    before = set(qd.copies_in(place))
    start(s)
    made = qd.wait_for(lambda: new_copies(place, before), "the copy at start", 30)
    check(len(made) == 1, f"one copy at start: {sorted(made)}")
    check(all(qd.files_of(os.path.join(place, n)) == base_folder() for n in made), "the copy is the data files")
    sell(s, 3)  # and the window works on
    check(s.alive(), "the program runs on")
    s.kill()


def case_stops_at_close(s):
    """The end's copy stopped at each of its calls: the data files untouched, a whole copy
    or none that checks, and the next end leaving a whole copy and nothing unfinished."""
    log = os.path.join(s.scratch, "stops.log")
    memoria = os.path.join(s.workdir, "memoria")
    place = os.path.join(s.workdir, qd.COPIES)
    state = base_folder()

    def prepare():
        put_folder(s.workdir, state, datetime.timedelta(hours=2), ["memoria"])
        shutil.rmtree(memoria, ignore_errors=True)
        os.makedirs(memoria)
        if os.path.exists(log):
            os.remove(log)
        return {name: qd.files_of(os.path.join(place, name)) for name in qd.copies_in(place)}

    def calls():
        with open(log) as f:
            return [line.split() for line in f if line.strip()]

    shim = {"LD_PRELOAD": os.path.abspath(e2e_support.OPTIONS.shim), "QUELVARO_STOP_LOG": log, "QUELVARO_STOP_BELOW": "1"}
    prepare()
    s.extra_env = dict(shim)
    start(s)
    first = len(calls())
    check(close(s) == 0, "the program ends without a stop")
    copy_calls = calls()[first:]
    print(f"the copy at close: {len(copy_calls)} calls: " + ", ".join(f"{c[1]} {c[2]}" for c in copy_calls))
    check(len(copy_calls) > 20, "the copy at close changes files below the folder")
    for n in range(first + 1, first + len(copy_calls) + 1):
        kept = prepare()
        s.extra_env = dict(shim, QUELVARO_STOP_AT=str(n))
        start(s)
        check(len(calls()) < n, f"stop {n}: no stop before the end")
        code = close(s)
        what = f"stopped at call {n - first} ({' '.join(calls()[-1][1:])})"
        check(code == -signal.SIGKILL, f"{what}: ended by the stop, not with {code}")
        check(qd.files_of(s.workdir) == state, f"{what}: the data files untouched")
        for name, files in kept.items():
            check(qd.files_of(os.path.join(place, name)) == files, f"{what}: the copy made before unchanged")
        for where in (place, memoria):
            new = new_copies(where, kept)
            check(len(new) <= 1 and all(qd.files_of(os.path.join(where, c)) == state for c in new),
                  f"{what}: in {where} a whole copy of the files or none: {sorted(new)}")
        # The next start and end: told of the place that the stop left unreached, if any,
        # and the end's copy takes away what the stop left.
        told = failing_places(s.workdir)
        s.extra_env = {}
        prompt = start(s, notice=bool(told))
        if told:
            check(NOTICE in prompt or "no llegaron" in prompt, f"{what}: the notice at the next start: {prompt!r}")
        check(close(s) == 0, f"{what}: the next end")
        for where in (place, memoria):
            check(not unfinished(where), f"{what}: nothing unfinished in {where} after the next end: {unfinished(where)}")
            check(len(new_copies(where, kept)) >= 1, f"{what}: a whole copy in {where} after the next end")


def case_place_not_there(s):
    """A place that is not there never holds up the end, and is told once at the next start."""
    missing = os.path.join(s.scratch, "memoria-sin-enchufar", "quelvaro")
    put_folder(s.workdir, base_folder(), datetime.timedelta(hours=2), [missing])
    start(s)
    check(close(s) == 0, "the end goes on without the place")
    check(qd.whole_copies(os.path.join(s.workdir, qd.COPIES)), "the folder's own copy is made")
    prompt = start(s, notice=True)
    for part in (NOTICE, f'"{missing}"', "no hay todavía ninguna copia", "no se encontró la carpeta",
                 "memoria USB o la unidad de red"):
        check(part in prompt, f"the notice says {part!r}")
    check(close(s) == 0, "the second end")
    start(s)
    check(rs.settled(s, "Ventas", "txtCantidad(0)") is not None and not s.windows(qd.APP_TITLE),
          "told once a day: no notice at a third start the same day")
    # Plugged in: the next end reaches it, and nothing is told after that.
    os.makedirs(missing)
    check(close(s) == 0, "the third end")
    check(len(qd.whole_copies(missing)) == 1, "the place has its copy once it is there")
    check(failing_places(s.workdir) == [], "nothing left to tell")


def case_restore(s):
    """quelvaro-datos: the copies listed and checked, one brought back byte for byte, none
    while the program runs, a damaged one found and refused."""
    put_folder(s.workdir, base_folder(), datetime.timedelta(hours=3))
    place = os.path.join(s.workdir, qd.COPIES)
    start(s)
    sell(s, 3)
    check(close(s) == 0, "the first end")
    first = new_copies(place, set())
    first = max(first, key=lambda n: first[n]["sequence"])
    kept = qd.files_of(s.workdir)
    start(s, "4")
    sell(s, 4)
    while_running = qd.files_of(s.workdir)
    r = datos("restaurar", first, cwd=s.workdir)
    check(r.returncode == 1 and "ya están abiertos en otro programa" in r.stderr, "refused while the program runs")
    check(qd.files_of(s.workdir) == while_running, "nothing restored while the program runs")
    check(close(s) == 0, "the second end")
    later = qd.files_of(s.workdir)
    r = datos("copias", cwd=s.workdir)
    check(r.returncode == 0 and r.stdout.count("comprobada") == 3, "copias lists the three copies as checked")
    r = datos("restaurar", first, cwd=s.workdir)
    check(r.returncode == 0 and "Se restauró la copia" in r.stdout, "the copy is restored")
    check(qd.files_of(s.workdir) == kept, "the data files are the copy's byte for byte")
    before = [n for n, m in qd.whole_copies(place).items() if qd.files_of(os.path.join(place, n)) == later]
    check(len(before) == 2, f"the files as they were kept as a copy of their own: {before}")
    start(s, "4")  # the program reads the restored files
    check(close(s) == 0, "the end after the restore")
    # A damaged copy is found and refused.
    with open(os.path.join(place, first, "ventas.dat"), "r+b") as f:
        f.seek(3)
        f.write(b"X")
    r = datos("copias", cwd=s.workdir)
    check(r.returncode == 1 and f"DAÑADA: el archivo \"copias/{first}/ventas.dat\" no es el que se copió" in r.stdout,
          "copias finds the damaged copy")
    now = qd.files_of(s.workdir)
    r = datos("restaurar", first, cwd=s.workdir)
    check(r.returncode == 1 and "está dañada" in r.stderr, "restaurar refuses it")
    check(qd.files_of(s.workdir) == now, "a refused restore changes nothing")


def case_full_disk(s):
    """The end's copy on a full disk: no copy, the data files untouched, the user told."""
    put_folder(s.workdir, base_folder(), datetime.timedelta(hours=2))
    place = os.path.join(s.workdir, qd.COPIES)
    before = set(qd.copies_in(place))
    start(s)
    rs.fill(s.workdir)
    s.close_window("Ventas")
    m = s.wait_message(qd.APP_TITLE)
    print(f"  told: {m.prompt}")
    check(m.prompt.startswith("No se pudo hacer la copia de seguridad de los datos") and
          "no queda espacio en el disco" in m.prompt and "Los datos no cambiaron." in m.prompt,
          f"the message says the copy failed on a full disk: {m.prompt!r}")
    m.answer("Aceptar")
    check(s.wait_exit() == 0, "the program ends once told")
    check(qd.files_of(s.workdir) == base_folder(), "the data files untouched")
    check(set(qd.copies_in(place)) == before, f"no copy, nor any part of one: {sorted(qd.copies_in(place))}")


class Copies(Checked):
    """Each case in a session of its own."""

    def run_case(self, case, workdir=None):
        with qd.Session(e2e_support.PROGRAM, workdir=workdir, launch=False) as s:
            case(s)

    def run_on_full_disk(self):
        outsider = rs.Outsider()
        try:
            point, why = rs.mount_tmpfs("256k")
            if point is None:
                self.skipTest(why)
            try:
                outsider.hold(point)
                self.run_case(case_full_disk, workdir=point)
            finally:
                rs.unmount_tmpfs(point)
        finally:
            outsider.end()


CASES = {
    "al_cerrar": case_at_close,
    "al_empezar": case_at_start,
    "paradas_al_cerrar": case_stops_at_close,
    "lugar_que_no_esta": case_place_not_there,
    "restaurar": case_restore,
}
add_cases(Copies, {name: (case.__doc__, lambda test, case=case: test.run_case(case)) for name, case in CASES.items()})
add_cases(Copies, {"disco_lleno": (case_full_disk.__doc__, lambda test: test.run_on_full_disk())})


if __name__ == "__main__":
    e2e_support.main([("--shim", {}), ("--datos", {})])
