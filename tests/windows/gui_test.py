#!/usr/bin/python3
"""The Windows program (make windows) under Wine on a private Xvfb with openbox: a picture
of the sales window into docs/screenshots/, a sale recorded through the mouse and the
keyboard, then the data files compared byte for byte with the records they must hold;
then a second start in the folder, which must bring the first forward and end.
Wine gives no accessibility tree, so controls are found at the places of their design and
the sale's end is seen in the files. Run inside tools/windows/with-wine.sh; the driver
asks the Windows build's style_hints.exe (QUELVARO_WINDOWS_STYLE_HINTS, else
build-windows/bin) under the same Wine how the program tells a double click.

    /usr/bin/python3 tests/windows/gui_test.py --program <bundle>/quelvaro.exe --out docs/screenshots
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import e2e_support  # noqa: E402
import quelvaro_driver as qd  # noqa: E402
import unittest  # noqa: E402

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


class WindowsProgram(unittest.TestCase):
    def test_a_sale_through_the_windows_program(self):
        with qd.Session(e2e_support.PROGRAM, accessibility=False, program_prefix=["wine"], launch=False,
                        env={"QT_QPA_PLATFORM": "windows"}, timeout=60) as s:
            qd.write_data_file(s.workdir, "clientes.dat", CLIENTS)
            qd.write_data_file(s.workdir, "productos.dat", PRODUCTS)
            qd.write_data_file(s.workdir, "proveedores.dat", SUPPLIERS)
            qd.write_data_file(s.workdir, "ventas.dat", EARLIER_SALES)
            day = e2e_support.today()
            s.launch()
            s.wait_window("Ventas")

            for combo, downs in SALE_KEYS.items():
                s.click("Ventas", combo)
                s.press(*["Down"] * downs)
            for box, quantity in SALE_QUANTITIES.items():
                s.type_into("Ventas", box, quantity)
            s.click("Ventas", "cmdCalcularcosto")
            os.makedirs(e2e_support.OPTIONS.out, exist_ok=True)
            s.screenshot("Ventas", os.path.join(e2e_support.OPTIONS.out, "ventas-windows.png"))

            before = qd.read_data_file(s.workdir, "ventas.dat")
            s.click("Ventas", "cmdVender")
            s.wait_for(lambda: qd.read_data_file(s.workdir, "ventas.dat") != before
                       and qd.read_data_file(s.workdir, "ventas.jnl") is None, "the sale in ventas.dat")

            fecha = qd.records(qd.read_data_file(s.workdir, "ventas.dat"), "ventas.dat")[-1]["Fecha"]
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
                    self.assertEqual(qd.read_data_file(s.workdir, file_name), wanted)
            self.assertEqual(s.windows(qd.APP_TITLE), [], "a message box after the sale")

            # A second start in the same folder hands over to the first (a named pipe on
            # Windows) and ends, opening nothing and writing nothing.
            ventas = s.minimize("Ventas")
            files_before = {name: qd.read_data_file(s.workdir, name) for name in expected}
            second = s.launch_another(program_prefix=["wine"], env={"QT_QPA_PLATFORM": "windows"})
            self.assertEqual(second.wait(30), 0, "exit code of a second start")
            s.wait_for(lambda: s.active_window() == ventas.id, "the first program's sales window to be active")
            self.assertEqual([w.id for w in s.windows("Ventas")], [ventas.id])
            self.assertEqual(s.windows(qd.APP_TITLE), [], "a message box after the second start")
            self.assertEqual({name: qd.read_data_file(s.workdir, name) for name in expected}, files_before)
            self.assertEqual(sorted(os.listdir(s.workdir)), sorted([*expected, "quelvaro.lock"]))


if __name__ == "__main__":
    e2e_support.main([("--out", {"required": True})])
