#!/usr/bin/python3
"""Pictures of the five windows for the README and docs/using.md (`make screenshots`):
the program on a private display with a few clients, products and suppliers, a sale
being prepared in the sales window, a record chosen in each catalog window and the
newest invoice chosen in the invoices window; each window taken with its frame.

    /usr/bin/python3 tests/e2e/screenshots.py --program build/bin/quelvaro --out docs/screenshots
    /usr/bin/python3 tests/e2e/screenshots.py ... --scale 2 --windows Ventas   # only ventas-x2.png
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import quelvaro_driver as qd  # noqa: E402

CLIENTS = [
    ("C04", "Pilar", "Gómez", "Michi", "12/01/2024", "Control anual en marzo"),
    ("C01", "María José", "Zúñiga", "Toby", "03/05/2021", "Vacuna antirrábica al día"),
    ("C02", "Ana", "Benítez", "Ñata", "21/09/2022", "Gata persa"),
    ("C03", "Luis", "Fernández", "Rocky", "08/02/2023", "Alergia al pollo"),
]
PRODUCTS = [
    ("V001", "Vacuna triple felina", "12.5", "10", "8", "31/12/2026", "PR01"),
    ("A002", "Champú antipulgas", "3.75", "20", "5", "30/06/2027", "PR02"),
    ("C003", "Collar antiparasitario", "9.9", "6", "2", "", "PR02"),
    ("P004", "Pienso para cachorros", "18", "12", "4", "15/03/2027", "PR03"),
]
SUPPLIERS = [
    ("PR01", "0341 15512", "Laboratorios Peñalba", "Vacunas"),
    ("PR02", "011 455566", "Distribuidora Sur", "Antiparasitarios"),
    ("PR03", "0351 42211", "Alimentos Córdoba", "Alimento balanceado"),
]
EARLIER_SALES = [("1", "02/12/2026", "C02", "Efectivo", "25"), ("2", "05/12/2026", "C01", "Tarjeta", "7.5"),
                 ("3", "09/12/2026", "C03", "Débito", "19.8")]
# The lines of those sales, each adding up to its total at today's prices.
EARLIER_LINES = [("1", "Vacuna tri", "2"), ("2", "Champú ant", "2"), ("3", "Collar ant", "2")]
SALE = ("Gómez", "Tarjeta", [("Vacuna triple felina", "1"), ("Champú antipulgas", "2"),
                             ("Collar antiparasitario", "1")])
OPENERS = {"Clientes": "cmdFormularioClientes", "Productos": "cmdFormularioProd", "Proveedores": "cmdProveedores"}
WINDOWS = ["Ventas", "Clientes", "Productos", "Proveedores", "Facturas"]
CHOSEN = {"Clientes": 2, "Productos": 3, "Proveedores": 1}  # the list entry shown in the boxes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--scale", type=int, default=1)
    parser.add_argument("--windows", nargs="+", choices=WINDOWS, default=WINDOWS, help="the windows to take")
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)

    with qd.Session(options.program, launch=False, scale=options.scale) as s:
        qd.write_data_file(s.workdir, "clientes.dat", CLIENTS)
        qd.write_data_file(s.workdir, "productos.dat", PRODUCTS)
        qd.write_data_file(s.workdir, "proveedores.dat", SUPPLIERS)
        qd.write_data_file(s.workdir, "ventas.dat", EARLIER_SALES)
        qd.write_data_file(s.workdir, "detalleventas.dat", EARLIER_LINES)
        s.launch()
        s.wait_window("Ventas")
        for title, button in OPENERS.items():
            s.click("Ventas", button)
            s.wait_window(title)
            s.select_item(title, "List1", CHOSEN[title])

        client, payment, lines = SALE
        s.pick("Ventas", "cmbClientes", client)
        s.pick("Ventas", "cmbFormapago", payment)
        for i, (product, quantity) in enumerate(lines):
            s.pick("Ventas", f"cmbProductos({i})", product)
            s.type_into("Ventas", f"txtCantidad({i})", quantity)
        s.click("Ventas", "cmdCalcularcosto")
        s.wait_for(lambda: s.text("Ventas", "lblTotal") == "29.9", "the total of the sale")

        # The invoices window with the newest invoice and its lines.
        s.click("Ventas", "cmdFacturas")
        s.wait_window("Facturas")
        s.select_row("Facturas", "lstFacturas", 0)
        s.wait_for(lambda: s.table_rows("Facturas", "lstLineas"), "the lines of the invoice")

        suffix = "" if options.scale == 1 else f"-x{options.scale}"
        for title in options.windows:
            path = os.path.join(options.out, f"{title.lower()}{suffix}.png")
            s.screenshot(title, path)
            print(path)


if __name__ == "__main__":
    main()
