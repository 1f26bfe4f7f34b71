#!/usr/bin/python3
"""Three desks on one server, each the real program on a display of its own, in a data
folder of its own whose quelvaro.servidor names the test's database (through the test
cluster's Unix socket, no password).

Sales from every desk, one after another while the others still show the number they
loaded, then all three at once: the invoice numbers are unique and without gaps, each
desk is told the number its sale took, and the stock is exact. A client added on one
desk shows in another desk's list once it lists again, and in a third desk's sales
window once it refreshes. A list entry that another desk has since changed or deleted
is refused with the message of the server mode, and nothing is written over.

    test_desks.py --program PATH --datos PATH   (QUELVARO_PG_CLUSTER names the cluster)
"""

import contextlib
import os
import re
import subprocess
import tempfile
import threading
import unittest

import e2e_support
import pg_cluster
import quelvaro_driver as qd

DESKS = 3
CHANGED_ELSEWHERE = "Otro puesto cambió este registro o lo dio de baja. Vea la lista otra vez."
RENUMBERED = re.compile(r"Otro puesto registró antes la factura (\d+)\. Esta venta quedó registrada con el número (\d+)\.")

# The practice as it is brought in: two sales, so the next invoice is 3.
PRACTICE = {
    "clientes.dat": [("1", "Ana", "Baez", "Toby"), ("2", "Eva", "Castro", "Mishi"), ("3", "Luis", "Diaz", "Rex")],
    "productos.dat": [("P1", "Collar", "3", "100", "1"), ("P2", "Vacuna", "12.5", "60", "2")],
    "proveedores.dat": [("7", "4444", "Sur SA", "alimento")],
    "ventas.dat": [("1", "01/12/2026", "1", "Efectivo", "9"), ("2", "02/12/2026", "2", "Tarjeta", "25")],
    "detalleventas.dat": [("1", "Collar", "3"), ("2", "Vacuna", "2")],
}
STOCK = {"Collar": 100, "Vacuna": 60}


def lines_of(round_number, desk):
    """What a desk sells in a round: quantities that tell every sale apart."""
    return [("Collar", str(round_number * 10 + desk + 1)), ("Vacuna", str(desk + 1))]


def datos(folder, *args):
    """Runs quelvaro-datos in a desk's folder; its output, or the test fails."""
    r = subprocess.run([e2e_support.OPTIONS.datos, *args], cwd=folder, capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise AssertionError(f"quelvaro-datos {' '.join(args)}: {r.returncode}: {r.stderr}")
    return r.stdout


class Desks(unittest.TestCase):
    def setUp(self):
        stack = contextlib.ExitStack()
        self.addCleanup(stack.close)
        self.scratch = stack.enter_context(tempfile.TemporaryDirectory(prefix="quelvaro-desks-"))
        self.db = stack.enter_context(pg_cluster.Database())
        # The practice's folder brought in by the real tool, run from a folder of its own.
        setup = os.path.join(self.scratch, "preparacion")
        practice = os.path.join(setup, "practica")
        os.makedirs(practice)
        self.db.write_settings(setup, owner=True)
        for name, rows in PRACTICE.items():
            qd.write_data_file(practice, name, rows)
        datos(setup, "importar", practice)
        self.folders, self.desks = [], []
        for i in range(DESKS):
            folder = os.path.join(self.scratch, f"puesto{i + 1}")
            os.makedirs(folder)
            self.db.write_settings(folder)
            self.folders.append(folder)
            self.desks.append(stack.enter_context(qd.Session(e2e_support.PROGRAM, workdir=folder)))
        for s in self.desks:
            s.wait_window("Ventas")

    # -- what the server holds ------------------------------------------------------

    def exported(self):
        """The five files as `quelvaro-datos exportar` writes them, decoded."""
        to = tempfile.mkdtemp(dir=self.scratch, prefix="copia-")
        os.rmdir(to)
        datos(self.folders[0], "exportar", to)
        return {name: qd.records(qd.read_data_file(to, name) or b"", name) for name in PRACTICE}

    def invoice_numbers(self):
        """The sales' invoice numbers as the server's view decodes them, in record order."""
        return [n.strip() for n in self.db.sql("SELECT numfactura FROM ventas_texto ORDER BY pos").splitlines()]

    # -- a desk's sales window --------------------------------------------------------

    def fill_sale(self, s, lines):
        for i, (product, quantity) in enumerate(lines):
            s.pick("Ventas", f"cmbProductos({i})", product)
            s.type_into("Ventas", f"txtCantidad({i})", quantity)

    def outcome(self, s, shown):
        """After "Efectuar venta" on a window that showed invoice `shown`: the number the
        sale took, and whether the desk was told that it was renumbered (the message is
        answered). A sale that kept its number refreshes the window in silence."""
        def look():
            if s.windows(qd.APP_TITLE):
                return "told"
            return "silent" if s.text("Ventas", "lblNumfactura") != shown else None
        if s.wait_for(look, "the sale to end") == "silent":
            return int(shown), False
        prompt = s.wait_message().prompt
        m = RENUMBERED.fullmatch(prompt)
        self.assertIsNotNone(m, f"a sale's message: {prompt!r}")
        self.assertEqual(m.group(1), shown)
        s.answer_message(prompt)
        s.wait_for(lambda: s.text("Ventas", "lblNumfactura") != shown, "the refresh after the sale")
        return int(m.group(2)), True

    def test_sales_catalog_changes_and_stale_entries(self):
        sold = {}  # invoice -> the lines of the sale

        # All three loaded the practice: the next invoice is 3 on each.
        for s in self.desks:
            self.assertEqual(s.text("Ventas", "lblNumfactura"), "3")

        # One after another, each still showing the 3 it loaded: the first keeps it, each
        # next one takes the next free number and is told so.
        for i, s in enumerate(self.desks):
            self.fill_sale(s, lines_of(0, i))
            s.click("Ventas", "cmdVender")
            number, told = self.outcome(s, "3")
            self.assertEqual((number, told), (3 + i, i > 0), f"desk {i + 1}")
            sold[number] = lines_of(0, i)

        # All three at once, after a refresh: one sale keeps the number shown, the others
        # take the two after it, each desk told its own.
        for s in self.desks:
            s.click("Ventas", "cmdRefresh")
            s.wait_for(lambda s=s: s.text("Ventas", "lblNumfactura") == "6", "the refresh to show invoice 6")
        for i, s in enumerate(self.desks):
            self.fill_sale(s, lines_of(1, i))
        start, failures = threading.Barrier(DESKS), []

        def sell(s):
            try:
                start.wait(60)
                s.click("Ventas", "cmdVender")
            except Exception as e:  # reported below, with the desk
                failures.append((s.workdir, e))
        threads = [threading.Thread(target=sell, args=(s,)) for s in self.desks]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(failures, [])
        outcomes = [self.outcome(s, "6") for s in self.desks]
        print(f"  at once: invoice and renumbering of each desk {outcomes}", flush=True)
        self.assertEqual(sorted(n for n, _ in outcomes), [6, 7, 8])
        self.assertEqual([n for n, told in outcomes if not told], [6])
        for i, (number, _) in enumerate(outcomes):
            sold[number] = lines_of(1, i)

        # Unique, gap-free numbers, each sale's lines under its own number, exact stock.
        self.assertEqual(self.invoice_numbers(), [str(n) for n in range(1, 9)])
        data = self.exported()
        self.assertEqual([v["NumFactura"].strip() for v in data["ventas.dat"]], [str(n) for n in range(1, 9)])
        lines = {}
        for line in data["detalleventas.dat"][2:]:
            lines.setdefault(int(line["NumFactura"]), []).append((line["Producto"].strip(), line["Cantidad"].strip()))
        self.assertEqual(lines, sold)
        left = dict(STOCK)
        for sale in sold.values():
            for product, quantity in sale:
                left[product] -= int(quantity)
        self.assertEqual({p["Detalle"].strip(): int(p["Stock"]) for p in data["productos.dat"]}, left)

        # A client added on desk 1: desk 2's open list shows it once listed again, desk 3's
        # sales window once refreshed.
        one, two, three = self.desks
        for s in (one, two):
            s.click("Ventas", "cmdFormularioClientes")
            s.wait_window("Clientes")
            s.wait_for(lambda s=s: len(s.list_items("Clientes", "List1")) == 3, "the three clients")
        one.type_into("Clientes", "Text1(0)", "4")
        one.type_into("Clientes", "Text1(1)", "Rosa")
        one.type_into("Clientes", "Text1(2)", "Zapata")
        one.click("Clientes", "cmdAltas")
        names = [n.ljust(25) for n in ("Baez", "Castro", "Diaz", "Zapata")]
        one.wait_for(lambda: one.list_items("Clientes", "List1") == names, "desk 1 to list the new client")
        self.assertEqual(two.list_items("Clientes", "List1"), names[:3])
        two.click("Clientes", "cmdVerlista")
        two.wait_for(lambda: two.list_items("Clientes", "List1") == names, "desk 2 to list the new client")
        three.click("Ventas", "cmdRefresh")
        three.pick("Ventas", "cmbClientes", "Zapata")
        self.assertEqual(three.text("Ventas", "cmbCodigoCliente"), "4".ljust(10))

        # A modification on desk 1 of the entry that desk 2 has selected: desk 2's own
        # modification is refused, and desk 1's stands.
        two.select_item("Clientes", "List1", 1)
        self.assertEqual(two.text("Clientes", "Text1(3)"), "Mishi")
        one.select_item("Clientes", "List1", 1)
        one.type_into("Clientes", "Text1(3)", "Michi", replace=True)
        one.click("Clientes", "cmdModificar")
        one.wait_for(lambda: one.text("Clientes", "Text1(3)") == "", "desk 1's modification")
        two.type_into("Clientes", "Text1(3)", "Pelusa", replace=True)
        two.click("Clientes", "cmdModificar")
        two.answer_message(CHANGED_ELSEWHERE)
        clients = {c["Apellido"].strip(): c for c in self.exported()["clientes.dat"]}
        self.assertEqual(clients["Castro"]["Animal"].strip(), "Michi")
        self.assertEqual(sorted(clients), ["Baez", "Castro", "Diaz", "Zapata"])

        # A deletion on desk 1 of the entry that desk 2 has selected: Zapata moves into
        # Diaz's place, and desk 2's deletion of that entry is refused, Zapata kept.
        two.click("Clientes", "cmdVerlista")
        two.wait_for(lambda: two.list_items("Clientes", "List1") == names, "desk 2 to list again")
        two.select_item("Clientes", "List1", 2)
        self.assertEqual(two.text("Clientes", "Text1(2)"), "Diaz")
        one.click("Clientes", "cmdVerlista")
        one.wait_for(lambda: one.list_items("Clientes", "List1") == names, "desk 1 to list again")
        one.select_item("Clientes", "List1", 2)
        one.click("Clientes", "cmdBajas")
        one.answer_message("Está seguro de eliminar Diaz,Luis", button="Sí", title="Confirmación para eliminar cliente")
        left_names = [n.ljust(25) for n in ("Baez", "Castro", "Zapata")]
        one.wait_for(lambda: one.list_items("Clientes", "List1") == left_names, "desk 1's deletion")
        two.click("Clientes", "cmdBajas")
        two.answer_message(CHANGED_ELSEWHERE)
        self.assertEqual(sorted(c["Apellido"].strip() for c in self.exported()["clientes.dat"]),
                         ["Baez", "Castro", "Zapata"])
        self.assertEqual(two.list_items("Clientes", "List1"), names)
        two.click("Clientes", "cmdVerlista")
        two.wait_for(lambda: two.list_items("Clientes", "List1") == left_names, "desk 2 to list again")

        # The server mode leaves the desks' folders as they were: the settings, and the
        # folder guard's lock while the program runs.
        for folder in self.folders:
            self.assertEqual(sorted(os.listdir(folder)), ["quelvaro.lock", "quelvaro.servidor"])


if __name__ == "__main__":
    e2e_support.main(extra_options=[("--datos", {"required": True})])
