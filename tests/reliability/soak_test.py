#!/usr/bin/python3
"""Long random sessions of the running program, each stopped dead (SIGKILL) at a random
call that changes a file, then started again in the same folder and judged as the stop
test judges it (crash_test.py): every data file holds the records of before the action
that was cut short or those of a completed step of it, a sale is all or nothing, the
started program shows the invoice number that follows the last sale in its files, and
no journal is left.

A session comes from a seed: the seed picks its first folder (clients, products,
suppliers and sales, out of name order, with names given twice), and then, start after
start, the call to stop at and the actions up to it: windows opened and closed, "Dar de
alta", "Modificar", "Dar de baja el item señalado" answered Yes or No, "Ver la lista",
the stock check and sales of one to three lines. Each start goes on from the folder the
last stop and its restart left. Between two actions the files must be what a model of
the action says, so each stop is judged against the states of the one action it cut
short. Stop J of session S is replayed with `--seed S --stops J`.

`--workers N` runs N sessions side by side (seeds S to S+N-1), each on a display of
its own, and shares the stops among them.
"""

import argparse
import json
import os
import random
import signal
import subprocess
import sys
import threading
import time
import unittest

import reliability_support as rs
from reliability_support import qd, rec, with_file
import e2e_support
from crash_test import Run, partial_sales

TODAY = e2e_support.today()
MAX_GAP = 24       # each start stops at a call from 1 to this
MAX_ACTIONS = 40   # a start that gets that far without its stop is killed after it


class Catalog:
    def __init__(self, title, file, opener, name_box, relists_after_modify, delete_title):
        self.title, self.file, self.opener, self.length = title, file, opener, rs.length_of(file)
        self.name_box = name_box
        self.relists_after_modify, self.delete_title = relists_after_modify, delete_title

    def names(self, state):
        return rs.name_entries(state.get(self.file, b""), self.file)

    def sorted(self, state):
        return with_file(state, self.file, rs.exchange_sorted(state[self.file], self.length, rs.NAME_FIELD[self.file]))


CATALOGS = (
    Catalog("Clientes", "clientes.dat", "cmdFormularioClientes", 2, True, "Confirmación para eliminar cliente"),
    Catalog("Productos", "productos.dat", "cmdFormularioProd", 1, False, "Confirmación para eliminar producto"),
    Catalog("Proveedores", "proveedores.dat", "cmdProveedores", 2, False, "Confirmación para eliminar proveedor"),
)
BY_TITLE = {c.title: c for c in CATALOGS}
MAX_RECORDS = 8  # every entry of a list and of a combo stays in sight

SURNAMES = ("Baez", "Castro", "Diaz", "Aguirre", "Zapata", "Luna", "Moreno", "Ibarra", "Ortiz", "Rivas")
PRODUCTS = ("Collar", "Gasa", "Vacuna", "Pipeta", "Alimento", "Correa", "Shampoo", "Jeringa")
COMPANIES = ("Sur SA", "Norte SRL", "Centro", "Oeste", "Delta SA", "Austral")
# Prices that add up exactly in binary, so that any total reads the same in the model.
PRICES = ("0.5", "1.5", "2.25", "3", "4", "12.5", "20")


def base_folder(rng):
    """A folder of a few records of each kind, in no particular order."""
    def code():
        return str(rng.randint(1, 999))

    clients = b"".join(rec("clientes.dat", str(k), rng.choice(("Ana", "Eva", "Luis")), rng.choice(SURNAMES), "Toby")
                       for k in range(1, rng.randint(2, 5) + 1))
    products = b"".join(rec("productos.dat", f"P{k}", rng.choice(PRODUCTS), rng.choice(PRICES), str(rng.randint(0, 30)),
                            str(rng.randint(0, 9))) for k in range(1, rng.randint(2, 5) + 1))
    suppliers = b"".join(rec("proveedores.dat", code(), code(), rng.choice(COMPANIES), "varios")
                         for _ in range(rng.randint(2, 4)))
    sales, lines = b"", b""
    for n in range(1, rng.randint(0, 3) + 1):
        sales += rec("ventas.dat", str(n), "01/12/2026", "1", "Efectivo", "9")
        lines += rec("detalleventas.dat", str(n), "Collar", "3")
    state = {"clientes.dat": clients, "productos.dat": products, "proveedores.dat": suppliers,
             "ventas.dat": sales, "detalleventas.dat": lines}
    if rng.random() < 0.25:
        # The sales files each ending in part of a record, which the next append covers.
        state = partial_sales(state)
    return state


# ------------------------------------------------------------------------- the actions
# Each action: a description, the states it may leave (the last: the action done), the
# user's part, and what shows on screen once it has ended.

class Stopped(Exception):
    """The program is gone: the stop came."""


class Action:
    def __init__(self, what, allowed, perform, shown):
        self.what, self.allowed, self.perform, self.shown = what, allowed, perform, shown


class Soak:
    def __init__(self, session, rng):
        self.s = session
        self.rng = rng
        self.open = {}  # title -> the list entries the window shows

    # -- waiting ----------------------------------------------------------------------

    def until(self, predicate, what, timeout=20):
        def look():
            if not self.s.alive():
                raise Stopped()
            return predicate()
        try:
            return qd.wait_for(look, what, timeout)
        except qd.DriverError:
            if self.s.ended():
                raise Stopped()
            raise

    def shows_list(self, title, entries):
        return lambda: self.s.list_items(title, "List1") == entries

    def box_empty(self, title, box):
        return lambda: self.s.text(title, f"Text1({box})") == ""

    # -- choosing ---------------------------------------------------------------------

    def choose(self, state):
        rng = self.rng
        options = [(3, self.sale)]
        for c in CATALOGS:
            if c.title not in self.open:
                options.append((2, lambda st, c=c: self.open_window(st, c)))
                continue
            n = rs.count(state[c.file], c.length)
            options += [(1, lambda st, c=c: self.close(st, c)), (1, lambda st, c=c: self.listing(st, c))]
            if n < MAX_RECORDS:
                options.append((3, lambda st, c=c: self.alta(st, c)))
            if n > 0:
                options += [(2, lambda st, c=c: self.modificar(st, c)), (2, lambda st, c=c: self.baja(st, c, True)),
                            (1, lambda st, c=c: self.baja(st, c, False))]
            if c.title == "Productos":
                options.append((1, self.stock))
        total = sum(w for w, _ in options)
        pick = rng.uniform(0, total)
        for weight, make in options:
            pick -= weight
            if pick <= 0:
                return make(state)
        return options[-1][1](state)

    # -- the catalog windows ----------------------------------------------------------

    def listed(self, c, state):
        """Once a listing has run: the window shows the file as it now is."""
        self.open[c.title] = c.names(state)

    def open_window(self, state, c):
        done = c.sorted(state)

        def perform():
            self.s.click("Ventas", c.opener)
            self.until(lambda: self.s.windows(c.title), f"the {c.title} window")
            self.listed(c, done)
        return Action(f"open {c.title}", [state, done], perform, self.shows_list(c.title, c.names(done)))

    def close(self, state, c):
        def perform():
            self.s.close_window(c.title)
            del self.open[c.title]
        return Action(f"close {c.title}", [state], perform, lambda: not self.s.windows(c.title))

    def listing(self, state, c):
        done = c.sorted(state)

        def perform():
            self.s.click(c.title, "cmdVerlista")
            self.listed(c, done)
        return Action(f"Ver la lista ({c.title})", [state, done], perform, self.shows_list(c.title, c.names(done)))

    def new_fields(self, c):
        rng = self.rng
        code = str(rng.randint(10, 999))
        if c.title == "Clientes":
            return [code, rng.choice(("Ana", "Eva", "Luis", "Sol")), rng.choice(SURNAMES), "Mia"]
        if c.title == "Productos":
            return [code, rng.choice(PRODUCTS), rng.choice(PRICES), str(rng.randint(0, 30)), str(rng.randint(0, 9))]
        return [code, str(rng.randint(1000, 9999)), rng.choice(COMPANIES), "gasas"]

    def alta(self, state, c):
        fields = self.new_fields(c)
        added = with_file(state, c.file, rs.appended(state[c.file], rec(c.file, *fields)))
        done = c.sorted(added)

        def perform():
            for box, text in enumerate(fields):
                self.s.type_into(c.title, f"Text1({box})", text, replace=True)
            self.s.click(c.title, "cmdAltas")
            self.listed(c, done)
        return Action(f"Dar de alta {fields[c.name_box]!r} ({c.title})", [state, added, done], perform,
                      self.shows_list(c.title, c.names(done)))

    def modificar(self, state, c):
        entries = self.open[c.title]
        index = self.rng.randrange(len(entries))
        name = self.rng.choice(CATALOG_NAMES[c.title])
        record = rs.read_record(state[c.file], index + 1, c.length)
        offset, width = rs.NAME_FIELD[c.file]
        changed = with_file(state, c.file,
                            rs.write_record(state[c.file], index + 1, record[:offset] + qd.fixed(name, width)
                                            + record[offset + width:]))
        allowed = [state, changed] + ([c.sorted(changed)] if c.relists_after_modify else [])

        def perform():
            self.s.select_item(c.title, "List1", index)
            self.until(lambda: self.s.text(c.title, f"Text1({c.name_box})") != "", "the record in the boxes")
            self.s.type_into(c.title, f"Text1({c.name_box})", name, replace=True)
            self.s.click(c.title, "cmdModificar")
            if c.relists_after_modify:
                self.listed(c, allowed[-1])
        empty = self.box_empty(c.title, c.name_box)
        relisted = self.shows_list(c.title, c.names(allowed[-1])) if c.relists_after_modify else lambda: True
        return Action(f"Modificar entry {index} to {name!r} ({c.title})", allowed, perform,
                      lambda: empty() and relisted())

    def baja(self, state, c, yes):
        entries = self.open[c.title]
        index = self.rng.randrange(len(entries))
        copied = with_file(state, c.file, rs.rewritten(state[c.file], c.length, index + 1 if yes else 0))
        done = c.sorted(copied)

        def perform():
            self.s.select_item(c.title, "List1", index)
            self.until(lambda: self.s.text(c.title, f"Text1({c.name_box})") != "", "the record in the boxes")
            self.s.click(c.title, "cmdBajas")
            message = self.s.wait_message(c.delete_title)
            message.answer("Sí" if yes else "No")
            self.listed(c, done)
        lst, empty = self.shows_list(c.title, c.names(done)), self.box_empty(c.title, c.name_box)
        return Action(f"Dar de baja entry {index}, {'Sí' if yes else 'No'} ({c.title})", [state, copied, done], perform,
                      lambda: empty() and lst())

    def stock(self, state):
        data, length = state["productos.dat"], rs.length_of("productos.dat")
        low = 0
        for k in range(1, rs.count(data, length) + 1):
            r = rs.read_record(data, k, length)
            if rs.parse_number(product(r, "StockMinimo")) > rs.parse_number(product(r, "Stock")):
                low += 1

        def perform():
            self.s.click("Productos", "cmdStock")
            for _ in range(low):
                self.s.answer_message(title="Comprobando stock...")
            self.s.answer_message("Comprobación finalizada.")
        return Action(f"stock check ({low} low)", [state], perform, lambda: True)

    # -- a sale -----------------------------------------------------------------------

    def sale(self, state):
        rng = self.rng
        clients = all_records(state["clientes.dat"], "clientes.dat")
        surnames = [rs.field_text(r, "clientes.dat", "Apellido").strip() for r in clients]
        unique = [(s, rs.field_text(r, "clientes.dat", "Codigo").strip())
                  for s, r in zip(surnames, clients) if surnames.count(s) == 1 and s]
        products = state["productos.dat"]
        records = all_records(products, "productos.dat")
        names = sorted({product(r, "Detalle").strip() for r in records} - {""})
        if not unique or not names:
            # No client to tell apart by surname or nothing to sell: a listing instead.
            return self.listing(state, BY_TITLE["Productos"]) if "Productos" in self.open else \
                self.open_window(state, BY_TITLE["Clientes" if "Clientes" not in self.open else "Productos"])
        surname, code = rng.choice(unique)
        lines = [(rng.choice(names), str(rng.randint(1, 4))) for _ in range(rng.randint(1, 3))]

        invoice = rs.next_invoice(state)
        price_of = {}
        for r in records:
            price_of[product(r, "Detalle").strip()] = rs.parse_number(product(r, "Precio"))
        total = 0.0
        for name, quantity in lines:
            total += rs.parse_number(rs.format_number(price_of[name] * float(quantity)))
        done = dict(state)
        done["ventas.dat"] = rs.appended(state["ventas.dat"],
                                         rec("ventas.dat", invoice, TODAY, code, "Efectivo", rs.format_number(total)))
        details = state["detalleventas.dat"]
        for name, quantity in lines:
            details = rs.appended(details, rec("detalleventas.dat", invoice, name, quantity))
        done["detalleventas.dat"] = details
        for name, quantity in lines:
            products = rs.stock_taken_off(products, {name: float(quantity)})
        done["productos.dat"] = products

        def perform():
            s = self.s
            # The sales window reads the lists again, as the front desk does after a change.
            s.click("Ventas", "cmdRefresh")
            self.until(lambda: s.text("Ventas", "lblNumfactura") == invoice, "the invoice number")
            s.pick("Ventas", "cmbClientes", surname)
            for i, (name, quantity) in enumerate(lines):
                s.type_into("Ventas", f"txtCantidad({i})", quantity, replace=True)
                s.type_into("Ventas", f"cmbProductos({i})", name, replace=True)
            s.click("Ventas", "cmdVender")
        following = rs.next_invoice(done)
        return Action(f"Efectuar venta {invoice} to {surname!r}: {lines}", [state, done], perform,
                      lambda: self.s.text("Ventas", "lblNumfactura") == following)


def all_records(data, name):
    """Every record of a data file, read padded from 1 to the count."""
    length = rs.length_of(name)
    return [rs.read_record(data, k, length) for k in range(1, rs.count(data, length) + 1)]


def product(record, field):
    return rs.field_text(record, "productos.dat", field)


ACTION_KINDS = ("Efectuar venta", "Dar de alta", "Modificar", "Dar de baja", "Ver la lista", "open", "close",
                "stock check", "the start", "after the last action")
CATALOG_NAMES = {"Clientes": SURNAMES, "Productos": PRODUCTS, "Proveedores": COMPANIES}


# ------------------------------------------------------------------------------ a stop

def one_stop(run, rng, state, stop_at):
    """The program started in `state`, the session's next actions up to the stop, and
    the start after it: a dict of results, the folder as the restarted program left it."""
    soak = Soak(run.s, rng)
    s = run.s
    result = {"stop_at": stop_at, "damaged": 0, "undone": 0, "mismatch": "", "actions": 0}
    try:
        run.start(state, stop_at)
        started = True
    except qd.DriverError:
        if not s.ended():
            raise
        # Stopped in the start itself, before the sales window (writing the lock file's
        # note): the data files must be as they were, and the next start must work.
        started = False
    action = Action("the start", [state], None, None)
    for k in range(MAX_ACTIONS if started else 0):
        action = soak.choose(state)
        result["actions"] = k + 1
        try:
            action.perform()
            soak.until(lambda: rs.folder_state(s.workdir) == action.allowed[-1], "the files of the action done", 20)
            soak.until(action.shown, "the action's end on screen", 20)
        except Stopped:
            break
        except (qd.DriverError, AssertionError) as e:
            if s.ended():
                break
            now = rs.folder_state(s.workdir)
            if now != action.allowed[-1]:
                result["mismatch"] = (f"{action.what}: the files are not what the action leaves:\n"
                                      + rs.folder_differences(now, [action.allowed[-1]]))
            else:
                result["mismatch"] = f"{action.what}: {e}"
            s.kill()
            return result
        state = action.allowed[-1]
    else:
        if started:
            # No stop in all those actions: killed after the last of them.
            s.kill()
            action = Action("after the last action", [state], None, None)
    code = s.wait_exit(20)
    if code != -signal.SIGKILL:
        result["mismatch"] = f"the program ended with {code}, not by the stop"
        return result
    calls = run.calls()
    last = calls[-1] if calls else ["", "", ""]
    result["action"] = action.what
    result["where"] = f"at call {stop_at}, action {result['actions']}: {action.what} (before {last[1]} {last[2]})"
    result["damaged"], result["undone"] = run.restart_and_check(action.allowed, result["where"])
    result["after"] = rs.folder_state(s.workdir)
    return result


def run_session(args, seed, stops):
    """Session `seed`: a folder from the seed, then `stops` stops one after another, each
    start going on from the folder the last one left (a fresh folder after damage)."""
    results = []
    rng = random.Random(seed)
    state = base_folder(rng)
    with qd.Session(args.program, launch=False, timeout=15) as s:
        run = Run(s, os.path.abspath(args.shim))
        for j in range(1, stops + 1):
            r = one_stop(run, rng, state, rng.randint(1, MAX_GAP))
            r.update(session=seed, stop=j)
            state = r.pop("after", None) if not (r["damaged"] or r["mismatch"]) else base_folder(rng)
            results.append(r)
            verdict = "DAMAGED" if r["damaged"] else ("WENT WRONG: " + r["mismatch"] if r["mismatch"] else "ok")
            print(f"session {seed}, stop {j}: call {r['stop_at']} of action {r['actions']}"
                  f"{' (sale undone at the start)' if r['undone'] else ''}: {verdict}", flush=True)
    return results


def soak(args):
    """The stops of `args` (seed, stops, workers, program, shim) in their sessions; the
    lines that tell what went wrong, none when every stop was judged whole."""
    first = args.seed if args.seed is not None else int(time.time())
    workers = max(1, min(args.workers, args.stops))
    shares = [args.stops // workers + (k < args.stops % workers) for k in range(workers)]
    print(f"soak: {args.stops} stops in {workers} session(s), seeds {first} to {first + workers - 1}", flush=True)
    started = time.time()
    results = []
    if workers == 1:
        results = run_session(args, first, args.stops)
    else:
        def follow(k):
            command = [sys.executable, os.path.abspath(__file__), "--program", args.program, "--shim", args.shim,
                       "--seed", str(first + k), "--stops", str(shares[k]), "--one-session"]
            with subprocess.Popen(command, stdout=subprocess.PIPE, text=True) as worker:
                for line in worker.stdout:
                    if line.startswith("RESULTS "):
                        results.extend(json.loads(line[len("RESULTS "):]))
                    else:
                        print(line, end="", flush=True)
        threads = [threading.Thread(target=follow, args=(k,)) for k in range(workers)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()

    judged = [r for r in results if not r["mismatch"]]
    damaged = [r for r in results if r["damaged"]]
    wrong = [r for r in results if r["mismatch"]]
    print(f"soak: {len(judged)} stops judged, damaged files: {sum(r['damaged'] for r in results)}, "
          f"sales undone at the next start: {sum(r['undone'] for r in results)}, "
          f"{sum(r['actions'] for r in results)} actions, {time.time() - started:.0f} s")
    kinds = {}
    for r in judged:
        kind = next((k for k in ACTION_KINDS if r.get("action", "").startswith(k)), "other")
        kinds[kind] = kinds.get(kind, 0) + 1
    print("soak: stops by action: " + ", ".join(f"{k} {n}" for k, n in sorted(kinds.items(), key=lambda x: -x[1])))
    problems = [f"WENT WRONG before its stop: session {r['session']}, stop {r['stop']}: {r['mismatch']}" for r in wrong]
    problems += [f"DAMAGED: session {r['session']}, stop {r['stop']}: {r['where']}" for r in damaged]
    if problems:
        problems.append("replay with --seed SESSION --stops STOP")
    elif len(results) != args.stops:
        problems.append(f"{args.stops - len(results)} stops gave no result (a session ended early)")
    return problems


class Sessions(unittest.TestCase):
    def test_stops(self):
        """every stop of the sessions leaves the files whole, and the next start shows them"""
        problems = soak(e2e_support.OPTIONS)
        self.assertEqual(problems, [], "\n".join(problems))


OPTIONS = [
    ("--shim", {"help": "the stop shim (crash_shim.so)"}),
    ("--seed", {"type": int, "default": None, "help": "the first session's seed (default: from the clock)"}),
    ("--stops", {"type": int, "default": 1000, "help": "stops in all"}),
    ("--workers", {"type": int, "default": 1, "help": "sessions side by side, each on a display of its own"}),
]


if __name__ == "__main__":
    if "--one-session" in sys.argv:
        # One of the sessions of soak() with --workers: its results go back as a line.
        parser = argparse.ArgumentParser()
        parser.add_argument("--program", required=True)
        parser.add_argument("--one-session", action="store_true")
        for name, settings in OPTIONS:
            parser.add_argument(name, **settings)
        args = parser.parse_args()
        print("RESULTS " + json.dumps(run_session(args, args.seed, args.stops)), flush=True)
    else:
        e2e_support.main(OPTIONS)
