#!/usr/bin/python3
"""The running program stopped dead (SIGKILL) at every point of its file work during
"Dar de alta", "Dar de baja el item señalado" answered Yes, a listing that reorders its
file and "Efectuar venta", and at a few random points of a session doing all of them;
then started again in the same folder. Every data file must then hold the records of
before the action or those of a completed step of it, never a lost, doubled or
half-written record, and never a sale in one file without the others; the started
program must show the invoice number that follows the last sale in its files, and
tell of a sale it undid.

The stop comes from crash_shim.so, preloaded into the unchanged program: it counts the
calls that change a file of the working folder and kills the process at the N-th. A
run without a stop counts the calls of the action; N then goes over every one of them,
and one past the last (the action done, the program killed after it).
"""

import os
import random
import signal
import unittest

import reliability_support as rs
from reliability_support import qd, rec, with_file
import e2e_support
from quelvaro_harness.runner import add_cases

TODAY = e2e_support.today()


def base_folder():
    return {
        "clientes.dat": rec("clientes.dat", "1", "Ana", "Baez", "Toby") + rec("clientes.dat", "2", "Eva", "Castro", "Mia")
        + rec("clientes.dat", "3", "Luis", "Diaz", "Rex"),
        "productos.dat": rec("productos.dat", "P1", "Collar", "3", "4", "1")
        + rec("productos.dat", "P2", "Gasa", "1.5", "20", "5") + rec("productos.dat", "P3", "Vacuna", "12.5", "10", "2"),
        # Out of name order: opening the suppliers window sorts it.
        "proveedores.dat": rec("proveedores.dat", "7", "4444", "Sur SA", "alimento")
        + rec("proveedores.dat", "8", "5555", "Norte SRL", "vacunas") + rec("proveedores.dat", "9", "6666", "Centro", "gasas"),
        "ventas.dat": rec("ventas.dat", "1", "01/12/2026", "2", "Efectivo", "9")
        + rec("ventas.dat", "2", "02/12/2026", "1", "Tarjeta", "25"),
        "detalleventas.dat": rec("detalleventas.dat", "1", "Collar", "3") + rec("detalleventas.dat", "2", "Vacuna", "2"),
    }


# ------------------------------------------------------------------- the four actions
# Each: what the user does before the click (no file changes), the click, what the
# program must have finished when the action is done, and the states it may leave.

def alta_prepare(s):
    s.click("Ventas", "cmdFormularioClientes")
    s.wait_window("Clientes")
    s.wait_for(lambda: len(s.list_items("Clientes", "List1")) == 3, "the clients listed")
    s.type_into("Clientes", "Text1(0)", "4")
    s.type_into("Clientes", "Text1(2)", "Aguirre")


def alta_act(s):
    s.click("Clientes", "cmdAltas")


def alta_done(s):
    return s.list_items("Clientes", "List1")[:1] == ["Aguirre".ljust(25)]


def alta_allowed(before):
    c = before["clientes.dat"]
    added = rs.appended(c, rec("clientes.dat", "4", "", "Aguirre"))  # as alta_prepare types it
    return [before, with_file(before, "clientes.dat", added),
            with_file(before, "clientes.dat", rs.exchange_sorted(added, rs.length_of("clientes.dat"), rs.NAME_FIELD["clientes.dat"]))]


def baja_prepare(s):
    s.click("Ventas", "cmdFormularioProd")
    s.wait_window("Productos")
    s.wait_for(lambda: len(s.list_items("Productos", "List1")) == 3, "the products listed")
    s.select_item("Productos", "List1", 1)


def baja_act(s):
    s.click("Productos", "cmdBajas")
    message = s.wait_message("Confirmación para eliminar producto")
    assert message.prompt == "Está seguro de eliminar Gasa", message.prompt
    try:
        message.answer("Sí")
    except qd.DriverError:
        if not s.ended():
            raise  # stopped while the box went away: the stop is what is checked


def baja_done(s):
    return len(s.list_items("Productos", "List1")) == 2


def baja_allowed(before):
    dropped = rs.rewritten(before["productos.dat"], rs.length_of("productos.dat"), 2)
    return [before, with_file(before, "productos.dat", dropped),
            with_file(before, "productos.dat", rs.exchange_sorted(dropped, rs.length_of("productos.dat"), rs.NAME_FIELD["productos.dat"]))]


def listing_prepare(s):
    pass


def listing_act(s):
    s.click("Ventas", "cmdProveedores")


def listing_done(s):
    return s.windows("Proveedores") and s.list_items("Proveedores", "List1")[:1] == ["Centro".ljust(25)]


def listing_allowed(before):
    p = before["proveedores.dat"]
    return [before, with_file(before, "proveedores.dat", rs.exchange_sorted(p, rs.length_of("proveedores.dat"), rs.NAME_FIELD["proveedores.dat"]))]


def venta_prepare(s):
    s.pick("Ventas", "cmbClientes", "Baez")
    s.type_into("Ventas", "txtCantidad(0)", "2")
    s.type_into("Ventas", "cmbProductos(0)", "Vacuna")
    s.type_into("Ventas", "txtCantidad(1)", "3")
    s.type_into("Ventas", "cmbProductos(1)", "Collar")


def venta_act(s):
    s.click("Ventas", "cmdVender")


def venta_done(s):
    return s.text("Ventas", "lblNumfactura") == "4"


def venta_allowed(before):
    done = dict(before)
    done["ventas.dat"] = rs.appended(before["ventas.dat"], rec("ventas.dat", "3", TODAY, "1", "Efectivo", "34"))
    done["detalleventas.dat"] = rs.appended(rs.appended(before["detalleventas.dat"], rec("detalleventas.dat", "3", "Vacuna", "2")),
                                            rec("detalleventas.dat", "3", "Collar", "3"))
    done["productos.dat"] = rs.stock_taken_off(before["productos.dat"], {"Collar": 3, "Vacuna": 2})
    return [before, done]


def partial_sales(state):
    """The sales files each ending in less than half a record, which the next append covers."""
    out = dict(state)
    out["ventas.dat"] += rec("ventas.dat", "9", "09/12/2026", "2", "Efectivo", "99")[:20]
    out["detalleventas.dat"] += rec("detalleventas.dat", "9", "Gasa", "1")[:13]
    return out


ACTIONS = {
    "Dar de alta (clientes)": (alta_prepare, alta_act, alta_done, alta_allowed),
    "Dar de baja, Sí (productos)": (baja_prepare, baja_act, baja_done, baja_allowed),
    "Listado que reordena (proveedores)": (listing_prepare, listing_act, listing_done, listing_allowed),
    "Efectuar venta": (venta_prepare, venta_act, venta_done, venta_allowed),
}

# ------------------------------------------------------------------------------ runs

class Run:
    def __init__(self, session, shim):
        self.s = session
        self.shim = shim
        self.log = os.path.join(session.scratch, "stops.log")

    def calls(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log) as f:
            return [line.split() for line in f if line.strip()]

    def start(self, state, stop_at=None):
        """A fresh folder in `state`, the program started in it up to its sales window."""
        rs.write_state(self.s.workdir, state)
        if os.path.exists(self.log):
            os.remove(self.log)
        self.s.extra_env = {"LD_PRELOAD": self.shim, "QUELVARO_STOP_LOG": self.log}
        if stop_at:
            self.s.extra_env["QUELVARO_STOP_AT"] = str(stop_at)
        self.s.launch()
        self.s.wait_window("Ventas")
        self.s.wait_for(lambda: self.s.text("Ventas", "lblNumfactura") == rs.next_invoice(state), "the sales window")

    def restart_and_check(self, allowed, what):
        """Starts the program again in the stopped folder; returns the damage found."""
        s = self.s
        at_stop = rs.folder_state(s.workdir)
        journal = os.path.exists(os.path.join(s.workdir, "ventas.jnl"))
        s.extra_env = {}
        s.launch()
        s.wait_window("Ventas")
        if journal:
            s.answer_message("La última venta no llegó a registrarse por completo y se deshizo. "
                             "Revise si hay que hacerla de nuevo.")
        after = rs.folder_state(s.workdir)
        problems = []
        differences = rs.folder_differences(after, allowed)
        if differences:
            problems.append(differences)
        expected = rs.next_invoice(after)
        try:
            s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == expected, "the next invoice number", 10)
        except qd.DriverError:
            problems.append(f"the restarted program shows invoice {s.text('Ventas', 'lblNumfactura')!r}, "
                            f"its files say {expected!r}")
        if os.path.exists(os.path.join(s.workdir, "ventas.jnl")):
            problems.append("the journal is still there after the start")
        if not journal and at_stop != after:
            problems.append("the start changed the files though no sale was half done")
        s.kill()
        for p in problems:
            print(f"  DAMAGE after a stop {what}: {p}")
        return len(problems), journal


def count_calls(run, state, prepare, act, done):
    run.start(state)
    prepare(run.s)
    before = len(run.calls())
    act(run.s)
    run.s.wait_for(lambda: done(run.s), "the action to end")
    calls = run.calls()
    run.s.kill()
    return before, calls


def stop_during(run, name, state, prepare, act, done, allowed, stop_at, first_of_action):
    """One stop: returns (damaged files, a description)."""
    s = run.s
    run.start(state, stop_at)
    prepare(s)
    calls_before = len(run.calls())
    if calls_before >= stop_at:
        raise AssertionError(f"{name}: the stop at {stop_at} came before the action ({calls_before} calls)")
    act(s)
    try:
        code = s.wait_exit(20)
    except qd.DriverError:
        raise AssertionError(f"{name}: the program did not stop at call {stop_at}")
    if code != -signal.SIGKILL:
        raise AssertionError(f"{name}: the program ended with {code}, not by the stop")
    last = run.calls()[-1]
    where = f"at call {stop_at - first_of_action + 1} of {name} (before {last[1]} {last[2]})"
    return run.restart_and_check(allowed, where)


class Stops(unittest.TestCase):  # its tests: add_cases, below
    """The cases on one display, each program started afresh in the session's folder."""

    @classmethod
    def setUpClass(cls):
        cls.session = qd.Session(e2e_support.PROGRAM, launch=False)
        cls.session.__enter__()
        cls.run_ = Run(cls.session, os.path.abspath(e2e_support.OPTIONS.shim))

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def setUp(self):
        self.addCleanup(self.session.kill)  # a case that failed may leave the program running

    def judge(self, stops, damaged, undone_sales, sale):
        print(f"stops: {stops}, damaged files: {damaged} (sales undone at the next start: {undone_sales})")
        self.assertEqual(damaged, 0, "a stop left damaged files")
        if sale:
            self.assertGreater(undone_sales, 0, "no stop fell inside a sale's journal, so the undo at start was never tried")

    def stop_everywhere(self, name, start, sale=False):
        """The action stopped at each of its calls in turn, and killed once it is done."""
        prepare, act, done, allowed_of = ACTIONS[name]
        run, s = self.run_, self.session
        stops = damaged = undone_sales = 0
        first, calls = count_calls(run, start, prepare, act, done)
        action_calls = calls[first:]
        print(f"{name}: {len(action_calls)} calls: " + ", ".join(f"{c[1]} {c[2]}" for c in action_calls))
        self.assertTrue(action_calls, f"{name} changed no file")
        allowed = allowed_of(start)
        for n in range(first + 1, len(calls) + 1):
            d, journal = stop_during(run, name, start, prepare, act, done, allowed, n, first + 1)
            stops += 1
            damaged += d
            undone_sales += journal
        # One past the last call: the action done, then the program killed.
        run.start(start)
        prepare(s)
        act(s)
        s.wait_for(lambda: done(s), "the action to end")
        s.kill()
        d, _ = run.restart_and_check([allowed[-1]], f"after {name} ended")
        stops += 1
        damaged += d
        self.judge(stops, damaged, undone_sales, sale)

    def stop_at_random(self):
        run = self.run_
        # A fixed seed unless one is given: every run stops at the same points, and the seed
        # printed with a failure replays it.
        seed = e2e_support.OPTIONS.seed if e2e_support.OPTIONS.seed is not None else 20261222
        rng = random.Random(seed)
        stops = damaged = undone_sales = 0
        base = base_folder()
        # A session of all four actions, one after another, stopped at random points of it.
        order = list(ACTIONS.values())
        states, state = [], base
        for _, _, _, allowed_of in order:
            variants = allowed_of(state)
            states += variants
            state = variants[-1]

        def prepare_all(s):
            pass

        def act_all(s):
            for prepare, act, done, _ in order:
                prepare(s)
                act(s)
                s.wait_for(lambda: done(s), "the action to end")

        first, calls = count_calls(run, base, prepare_all, act_all, lambda s: True)
        picks = sorted(rng.sample(range(first + 1, len(calls) + 1), min(6, len(calls) - first)))
        print(f"random stops (seed {seed}) among the {len(calls) - first} calls of the four actions in a row: {picks}")
        for n in picks:
            s_ = run.s
            run.start(base, n)
            for prepare, act, done, _ in order:
                if not s_.alive():
                    break
                try:
                    prepare(s_)
                    act(s_)
                    s_.wait_for(lambda: done(s_) or not s_.alive(), "the action to end")
                except (qd.DriverError, AssertionError):
                    if not s_.ended():
                        raise
            code = s_.wait_exit(20)
            self.assertEqual(code, -signal.SIGKILL, f"random stop {n}: the program ended with {code}")
            d, journal = run.restart_and_check(states, f"at call {n} of the session")
            stops += 1
            damaged += d
            undone_sales += journal
        self.judge(stops, damaged, undone_sales, sale=True)


# The cases (CTest runs each as a test of its own): one for each action, the sale again
# over files that end in half records, and the session of all four. A case with a sale
# must have undone one at a start.
add_cases(Stops, {
    "alta": ("Dar de alta (clientes)",
             lambda test: test.stop_everywhere("Dar de alta (clientes)", base_folder())),
    "baja": ("Dar de baja, Sí (productos)",
             lambda test: test.stop_everywhere("Dar de baja, Sí (productos)", base_folder())),
    "listado": ("Listado que reordena (proveedores)",
                lambda test: test.stop_everywhere("Listado que reordena (proveedores)", base_folder())),
    "venta": ("Efectuar venta", lambda test: test.stop_everywhere("Efectuar venta", base_folder(), sale=True)),
    "venta_a_medias": ("Efectuar venta (ventas con un registro a medias)",
                       lambda test: test.stop_everywhere("Efectuar venta", partial_sales(base_folder()), sale=True)),
    "sesion": ("las cuatro acciones seguidas, paradas al azar", lambda test: test.stop_at_random()),
})


if __name__ == "__main__":
    e2e_support.main([("--shim", {"help": "the stop shim (crash_shim.so)"}),
                      ("--seed", {"type": int, "default": None})])
