#!/usr/bin/python3
"""The first day at the front desk, on an empty folder, with the mouse and the keyboard:
the start-up messages, two clients, two products and a supplier typed into their
windows, a sale of two lines priced and recorded in the sales window, the stock check;
then the five data files compared byte for byte with the records they must hold."""

import e2e_support
import quelvaro_driver as qd
import unittest

# Typed into Text1(0) to Text1(n) of each catalog window, in this order. Each second
# entry sorts before the first, so the files must be re-sorted on disk by name.
CLIENTS = [
    ("C01", "María José", "Zúñiga", "Toby", "03/05/2021", "Vacuna antirrábica al día"),
    ("C02", "Ana", "Benítez", "Ñata", "", "Gata persa"),
]
PRODUCTS = [
    ("V001", "Vacuna triple felina", "12.5", "10", "8", "31/12/2026", "PR01"),
    ("A002", "Champú antipulgas", "3.75", "20", "5", "", "PR02"),
]
# A 15-character telephone (the field keeps 10) and a 25-character product (it keeps 20).
SUPPLIER = ("PR01", "0341 155 123456", "Laboratorios Peñalba", "Vacunas y antiparasitario")

# The sale: Zúñiga pays by card; line 0 and line 1.
SALE_CLIENT, SALE_CODE, SALE_PAYMENT = "Zúñiga", "C01", "Tarjeta"
SALE_LINES = [("Vacuna triple felina", "3"), ("Champú antipulgas", "2")]
# What "Calcular costo" shows: unit prices as stored (10 characters), subtotals, total.
SHOWN_UNIT_PRICES = ["12.5      ", "3.75      "]
SHOWN_SUBTOTALS = ["37.5", "7.5"] + ["0"] * 8
SHOWN_TOTAL = "45"


def add_records(test, s, title, rows_typed, expected_lists):
    """Types each row into the window's boxes, "Dar de alta", and checks the listing."""
    for row, expected in zip(rows_typed, expected_lists):
        for i, value in enumerate(row):
            if value:
                s.type_into(title, f"Text1({i})", value)
        s.click(title, "cmdAltas")
        listed = s.wait_for(lambda: len(s.list_items(title, "List1")) == len(expected)
                            and s.list_items(title, "List1"), f"the list of {title} to show {len(expected)} entries")
        test.assertEqual(listed, [name.ljust(25) for name in expected])
        for i in range(len(row)):
            test.assertEqual(s.text(title, f"Text1({i})"), "", f"Text1({i}) of {title} after an addition")


class FirstSale(unittest.TestCase):
    def test_first_day_at_the_front_desk(self):
        with qd.Session(e2e_support.PROGRAM) as s:
            day = e2e_support.today()
            # First start on an empty folder: both lists report their file missing.
            s.answer_message("Error al abrir la base de datos de clientes")
            s.answer_message("Error al abrir la base de datos de productos")
            s.wait_window("Ventas")
            self.assertEqual(s.text("Ventas", "lblNumfactura"), "1")
            self.assertEqual(s.text("Ventas", "cmbFormapago"), "Efectivo")
            fecha = s.text("Ventas", "lblFecha")
            self.assertIn(fecha, {day, e2e_support.today()})
            self.assertEqual(qd.read_data_file(s.workdir, "ventas.dat"), b"")
            for missing in ("clientes.dat", "productos.dat", "proveedores.dat", "detalleventas.dat"):
                self.assertIsNone(qd.read_data_file(s.workdir, missing), missing)

            # Clients: the window finds no file, the first addition creates it.
            s.click("Ventas", "cmdFormularioClientes")
            s.answer_message("Error al abrir la base de datos")
            s.wait_window("Clientes")
            add_records(self, s, "Clientes", CLIENTS, [["Zúñiga"], ["Benítez", "Zúñiga"]])

            # Products: no message; the listing leaves an empty file behind.
            s.click("Ventas", "cmdFormularioProd")
            s.wait_window("Productos")
            self.assertEqual(s.list_items("Productos", "List1"), [])
            self.assertEqual(qd.read_data_file(s.workdir, "productos.dat"), b"")
            add_records(self, s, "Productos", PRODUCTS,
                        [["Vacuna triple felina"], ["Champú antipulgas", "Vacuna triple felina"]])

            # A supplier; the window is closed again afterwards.
            s.click("Ventas", "cmdProveedores")
            s.answer_message("Error al abrir la base de datos")
            s.wait_window("Proveedores")
            add_records(self, s, "Proveedores", [SUPPLIER], [["Laboratorios Peñalba"]])
            s.select_item("Proveedores", "List1", 0)
            self.assertEqual(s.text("Proveedores", "Text1(1)"), "0341 155 1")
            self.assertEqual(s.text("Proveedores", "Text1(3)"), "Vacunas y antiparasi")
            s.close_window("Proveedores")

            # The sale, after "Actualizar" has read the new clients and products.
            s.click("Ventas", "cmdRefresh")
            s.pick("Ventas", "cmbClientes", SALE_CLIENT)
            self.assertEqual(s.text("Ventas", "cmbCodigoCliente"), SALE_CODE.ljust(10))
            s.pick("Ventas", "cmbFormapago", SALE_PAYMENT)
            for i, (product, quantity) in enumerate(SALE_LINES):
                s.pick("Ventas", f"cmbProductos({i})", product)
                s.type_into("Ventas", f"txtCantidad({i})", quantity)
            s.click("Ventas", "cmdCalcularcosto")
            s.wait_for(lambda: s.text("Ventas", "lblTotal"), "a total")
            shown = s.controls("Ventas")
            self.assertEqual(shown["lblTotal"].text(), SHOWN_TOTAL)
            self.assertEqual([shown[f"lblUnitario({i})"].text() for i in range(2)], SHOWN_UNIT_PRICES)
            self.assertEqual([shown[f"lblSubtotal({i})"].text() for i in range(10)], SHOWN_SUBTOTALS)

            s.click("Ventas", "cmdVender")
            s.wait_for(lambda: s.text("Ventas", "lblNumfactura") != "1", "the refresh after the sale")
            after = s.controls("Ventas")
            self.assertEqual(after["lblNumfactura"].text(), "2")
            self.assertEqual(after["lblTotal"].text(), "")
            self.assertEqual(after["cmbFormapago"].text(), "Efectivo")
            for name in ("cmbClientes", "cmbCodigoCliente", "txtCantidad(0)", "cmbProductos(0)", "lblUnitario(0)",
                         "lblSubtotal(0)", "txtCantidad(1)", "cmbProductos(1)"):
                self.assertEqual(after[name].text(), "", name)

            # The stock check in the products window, still open: the vaccine fell to 7,
            # under its minimum of 8; the shampoo's 18 stays above its 5.
            s.click("Productos", "cmdStock")
            s.answer_message("El stock de Vacuna triple felina es menor que el stock mínimo",
                             title="Comprobando stock...")
            s.answer_message("Comprobación finalizada.")

            expected = {
                "clientes.dat": [CLIENTS[1], CLIENTS[0]],
                "productos.dat": [("A002", "Champú antipulgas", "3.75", "18", "5", "", "PR02"),
                                  ("V001", "Vacuna triple felina", "12.5", "7", "8", "31/12/2026", "PR01")],
                "proveedores.dat": [("PR01", "0341 155 1", "Laboratorios Peñalba", "Vacunas y antiparasi")],
                "ventas.dat": [("1", fecha, SALE_CODE, SALE_PAYMENT, SHOWN_TOTAL)],
                "detalleventas.dat": [("1", "Vacuna tri", "3"), ("1", "Champú ant", "2")],
            }
            for file_name, rows in expected.items():
                with self.subTest(file=file_name):
                    wanted = b"".join(qd.record(file_name, *row) for row in rows)
                    self.assertEqual(qd.read_data_file(s.workdir, file_name), wanted)


if __name__ == "__main__":
    e2e_support.main()
