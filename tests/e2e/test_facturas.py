#!/usr/bin/python3
"""The invoices window of the running program, reached from the sales window's button
"Facturas": the sales listed newest first, an invoice found by typing part of its
client's surname, its lines, saved as a PDF under the practice's header, the day's
takings and the products running out of date, the sales exported as a CSV file through
the system's dialog, and no data file touched."""

import datetime
import os
import subprocess

import e2e_support
import quelvaro_driver as qd
import unittest


def day(offset):
    return (datetime.date.today() + datetime.timedelta(days=offset)).strftime("%d/%m/%Y")


CLIENTS = [("C01", "Ana", "Zúñiga", "Toby", "", ""), ("C02", "Luis", "Benítez", "Ñata", "", "")]
PRODUCTS = [("V001", "Vacuna triple felina", "12.5", "7", "8", day(10), "PR01"),
            ("A002", "Champú antipulgas", "3.75", "18", "5", "", "PR02"),
            ("D003", "Desparasitante", "4", "0", "1", day(-1), "PR02"),
            ("S004", "Suero", "9", "2", "1", "12/2026", "PR01")]
SALES = [("1", day(-1), "C02", "Efectivo", "7.5"), ("2", day(0), "C01", "Tarjeta", "45"),
         ("3", day(0), "C09", "Efectivo", "4")]
LINES = [("1", "Champú ant", "2"), ("2", "Vacuna tri", "3"), ("2", "Champú ant", "2"), ("3", "Desparasit", "1")]
HEADER = "Clínica Veterinaria Peñalba\r\nAv. Sáenz 1234, Rosario\r\n"


def save_through_dialog(s, title, path):
    """Names the file in the system's dialog for a file to save, as the user types it."""
    s.wait_window(title)
    s.press("ctrl+a")
    s.type_text(path)
    s.press("Return")


def data_folder_files(folder):
    """The files of the data folder and their bytes; the folder of copies is the program's own."""
    return {name: qd.read_data_file(folder, name) for name in os.listdir(folder)
            if os.path.isfile(os.path.join(folder, name))}


class Facturas(unittest.TestCase):
    def test_an_invoice_found_its_day_closed_and_its_sales_exported(self):
        with qd.Session(e2e_support.PROGRAM, launch=False) as s:
            for name, rows in (("clientes.dat", CLIENTS), ("productos.dat", PRODUCTS), ("ventas.dat", SALES),
                               ("detalleventas.dat", LINES)):
                qd.write_data_file(s.workdir, name, rows)
            with open(os.path.join(s.workdir, "quelvaro.encabezado"), "wb") as f:
                f.write(HEADER.encode("utf-8"))
            before = data_folder_files(s.workdir)
            s.launch()
            s.wait_window("Ventas")
            s.click("Ventas", "cmdFacturas")
            s.wait_window("Facturas")
            self.assertEqual(s.table_rows("Facturas", "lstFacturas"),
                             [["3", day(0), "C09", "Efectivo", "4"], ["2", day(0), "Zúñiga", "Tarjeta", "45"],
                              ["1", day(-1), "Benítez", "Efectivo", "7.5"]])
            self.assertEqual(s.table_rows("Facturas", "lstCierre"),
                             [["Efectivo", "1", "4"], ["Tarjeta", "1", "45"], ["Débito", "0", "0"], ["Total", "2", "49"]])
            self.assertEqual(s.text("Facturas", "lblCierre"), f"2 ventas el {day(0)}: facturas 2 a 3.")
            self.assertEqual(s.table_rows("Facturas", "lstVencimientos"),
                             [[day(-1), "Desparasitante", "0", "hace 1 día"],
                              [day(10), "Vacuna triple felina", "7", "en 10 días"]])
            self.assertEqual(s.table_rows("Facturas", "lstSinFecha"), [["12/2026", "Suero", "2"]])

            # Found by part of the surname, accents and all, as it is typed.
            s.type_into("Facturas", "txtBuscar", "zúñ")
            s.wait_for(lambda: len(s.table_rows("Facturas", "lstFacturas")) == 1, "the search to narrow the list")
            self.assertEqual(s.table_rows("Facturas", "lstFacturas"), [["2", day(0), "Zúñiga", "Tarjeta", "45"]])
            s.select_row("Facturas", "lstFacturas", 0)
            s.wait_for(lambda: s.table_rows("Facturas", "lstLineas"), "the lines of the invoice")
            self.assertEqual(s.table_rows("Facturas", "lstLineas"),
                             [["3", "Vacuna tri", "12.5", "37.5"], ["2", "Champú ant", "3.75", "7.5"]])
            self.assertEqual(s.text("Facturas", "lblLineas"), "")

            # Saved as a PDF on an 80 mm roll, under the practice's header, as the dialog offers it.
            s.pick("Facturas", "cmbPapel", "Rollo de 80 mm")
            s.click("Facturas", "cmdGuardarPdf")
            pdf = os.path.join(s.scratch, "factura-2.pdf")
            save_through_dialog(s, "Guardar PDF", pdf)
            s.answer_message(f"El PDF quedó guardado en «{pdf}».")
            text = subprocess.run(["pdftotext", "-layout", pdf, "-"], check=True, capture_output=True,
                                  text=True).stdout
            for shown in ("Clínica Veterinaria Peñalba", "Av. Sáenz 1234, Rosario", "Factura Nº 2", "Zúñiga (C01)",
                          "Tarjeta", "Vacuna tri", "37.5", "Champú ant", "45"):
                self.assertIn(shown, text)

            # The sales of yesterday and today, through the system's dialog for a file.
            s.type_into("Facturas", "txtDesde", day(-1), replace=True)
            s.click("Facturas", "cmdExportar")
            path = os.path.join(s.scratch, "ventas.csv")
            save_through_dialog(s, "Exportar CSV", path)
            s.answer_message(f"Se exportaron 3 ventas con 4 líneas, del {day(-1)} al {day(0)}, a «{path}».")
            with open(path, "rb") as f:
                data = f.read()
            self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
            rows = [line.split(";") for line in data[3:].decode("utf-8").split("\r\n")]
            self.assertEqual(rows[-1], [""])
            self.assertEqual(rows[0][:3], ["Registro", "Factura", "Fecha"])
            self.assertEqual(rows[3], ["Venta", "2", day(0), "C01", "Zúñiga", "Tarjeta", "45", "", "", "", ""])
            self.assertEqual(rows[4], ["Línea", "2", day(0), "", "", "", "", "3", "Vacuna tri", "12,5", "37,5"])
            self.assertEqual(len(rows), 1 + 3 + 4 + 1)

            after = data_folder_files(s.workdir)
            after.pop("quelvaro.lock", None)
            before.pop("quelvaro.lock", None)
            self.assertEqual(after, before, "the invoices window changed the data folder")


if __name__ == "__main__":
    e2e_support.main()
