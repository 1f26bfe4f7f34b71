#!/usr/bin/python3
"""The program runs until its last window is closed, whichever that is: closing the
sales window leaves the catalog and invoices windows open and working, and the program ends, with
exit code 0, only when the last of them is closed too."""

import e2e_support
import quelvaro_driver as qd
import unittest

# The button of the sales window that opens each catalog window.
OPENERS = {"Clientes": "cmdFormularioClientes", "Productos": "cmdFormularioProd", "Proveedores": "cmdProveedores",
           "Facturas": "cmdFacturas"}
# A box of each window that takes what is typed.
BOXES = {"Ventas": "txtCantidad(0)", "Facturas": "txtBuscar"}

# Catalog windows opened from the sales window, then every window closed in this order.
CASES = [
    ("products window left open", ["Productos"], ["Ventas", "Productos"]),
    ("two catalog windows left open", ["Clientes", "Proveedores"], ["Ventas", "Proveedores", "Clientes"]),
    ("catalog window closed before the sales window", ["Productos"], ["Productos", "Ventas"]),
    ("invoices window left open", ["Facturas", "Clientes"], ["Ventas", "Clientes", "Facturas"]),
]


def fill_folder(folder):
    """One record in each catalog file, so that no window reports a missing file."""
    qd.write_data_file(folder, "clientes.dat", [("C01", "Ana", "Benítez", "Ñata", "", "")])
    qd.write_data_file(folder, "productos.dat", [("A002", "Champú antipulgas", "3.75", "20", "5", "", "PR02")])
    qd.write_data_file(folder, "proveedores.dat", [("PR01", "0341 155 1", "Laboratorios Peñalba", "Vacunas")])


class LastWindow(unittest.TestCase):
    def test_program_ends_with_its_last_window(self):
        with qd.Session(e2e_support.PROGRAM, launch=False) as s:
            fill_folder(s.workdir)
            for case, opened, closing_order in CASES:
                with self.subTest(case=case):
                    s.launch()
                    try:
                        s.wait_window("Ventas")
                        for title in opened:
                            s.click("Ventas", OPENERS[title])
                            s.wait_window(title)
                        for n, title in enumerate(closing_order):
                            s.close_window(title)
                            remaining = closing_order[n + 1:]
                            for other in remaining:
                                # The windows left open still take input.
                                box = BOXES.get(other, "Text1(0)")
                                s.type_into(other, box, "x", replace=True)
                            if remaining:
                                self.assertTrue(s.alive(), f"the program ended when {title} was closed")
                        self.assertEqual(s.wait_exit(), 0)
                    finally:
                        s.kill()

if __name__ == "__main__":
    e2e_support.main()
