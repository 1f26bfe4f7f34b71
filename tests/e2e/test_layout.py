#!/usr/bin/python3
"""The windows as the display server and the accessibility tree of the running
program show them, at a scale factor (--scale, default 1): each window's client area has
the size of its design, every control of the design stands where its twips put it (read
back from the running window, compared with the twips divided by 15), wholly inside the
client area, with the Spanish name that a screen reader announces. --pictures DIR also
saves a picture of each window there, for a human look."""

import collections
import os
import sys

import e2e_support
import quelvaro_driver as qd
import unittest

OPENERS = {"Clientes": "cmdFormularioClientes", "Productos": "cmdFormularioProd", "Proveedores": "cmdProveedores",
           "Facturas": "cmdFacturas"}


def fill_folder(folder):
    qd.write_data_file(folder, "clientes.dat", [("C02", "Ana", "Benítez", "Ñata", "", ""),
                                                ("C01", "María José", "Zúñiga", "Toby", "03/05/2021", "")])
    qd.write_data_file(folder, "productos.dat", [("A002", "Champú antipulgas", "3.75", "20", "5", "", "PR02"),
                                                 ("V001", "Vacuna triple felina", "12.5", "10", "8", "", "PR01")])
    qd.write_data_file(folder, "proveedores.dat", [("PR01", "0341 155 1", "Laboratorios Peñalba", "Vacunas")])
    qd.write_data_file(folder, "ventas.dat", [("1", "03/01/2027", "C01", "Tarjeta", "12.5")])
    qd.write_data_file(folder, "detalleventas.dat", [("1", "Vacuna tri", "1")])


class Layout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scale = e2e_support.OPTIONS.scale
        cls.session = qd.Session(e2e_support.PROGRAM, launch=False, scale=cls.scale)
        cls.session.__enter__()
        try:
            fill_folder(cls.session.workdir)
            cls.session.launch()
            cls.session.wait_window("Ventas")
            for title, button in OPENERS.items():
                cls.session.click("Ventas", button)
                cls.session.wait_window(title)
        except BaseException:
            cls.session.__exit__(*sys.exc_info())
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def test_client_areas_have_the_designed_size(self):
        s = self.session
        for title, design in qd.DESIGNS.items():
            width, height = design.client_pixels()
            with self.subTest(window=title):
                xwin = s.wait_window(title)
                self.assertEqual((xwin.width, xwin.height), (width * self.scale, height * self.scale),
                                 "X window, device pixels")
                top = s.tree(title, depth=0)
                self.assertEqual(top.extents[2:], (width, height), "accessibility tree, logical pixels")

    def test_every_control_stands_where_its_design_puts_it(self):
        s = self.session
        for title, design in qd.DESIGNS.items():
            found = s.controls(title)
            width, height = design.client_pixels()
            for c in design.controls:
                with self.subTest(window=title, control=c.name):
                    x, y, w, h = found[c.name].rect
                    self.assertEqual((x, y, w, h), tuple(v / 15 for v in (c.left, c.top, c.width, c.height)))
                    self.assertTrue(0 <= x and x + w <= width and 0 <= y and y + h <= height,
                                    "the control reaches out of the client area")

    def test_windows_hold_no_other_controls(self):
        s = self.session
        for title, design in qd.DESIGNS.items():
            with self.subTest(window=title):
                top = s.tree(title, depth=1)
                shown = collections.Counter(n.role for n in top.children if n.role in qd.ROLES.values())
                designed = collections.Counter(qd.ROLES[c.kind] for c in design.controls)
                self.assertEqual(shown, designed)

    def test_captions_and_spanish_names_are_announced(self):
        # Labels and buttons by their captions, boxes, lists and combos by their names.
        # A combo that holds a text is announced by that text on Linux (Qt's rule), so
        # the payment method, which the load sets to "Efectivo", is emptied first, and so
        # is the invoices window's paper, which its load sets to "A4".
        s = self.session
        s.type_into("Ventas", "cmbFormapago", "", replace=True)
        s.type_into("Facturas", "cmbPapel", "", replace=True)
        for title, design in qd.DESIGNS.items():
            found = s.controls(title)
            for c in design.controls:
                if c.text is None:
                    continue
                with self.subTest(window=title, control=c.name):
                    self.assertEqual(found[c.name].identified_by, "name")
                    self.assertEqual(found[c.name].name, c.text)

    def test_tables_show_their_columns_titles(self):
        s = self.session
        for title, design in qd.DESIGNS.items():
            for c in design.controls:
                if c.kind == "table":
                    with self.subTest(window=title, control=c.name):
                        self.assertEqual(s.table_columns(title, c.name), list(c.columns))

    def test_pictures(self):
        folder = e2e_support.OPTIONS.pictures
        if not folder:
            self.skipTest("no --pictures folder")
        os.makedirs(folder, exist_ok=True)
        for title in qd.DESIGNS:
            path = os.path.join(folder, f"{title.lower()}-x{self.scale:g}.png")
            self.session.screenshot(title, path)
            self.assertGreater(os.path.getsize(path), 0)


if __name__ == "__main__":
    e2e_support.main([("--scale", {"type": int, "default": 1}), ("--pictures", {"default": None})])
