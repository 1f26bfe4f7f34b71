#!/usr/bin/python3
"""The driver's clicks as the program takes them: a click right after another on the same
spot, with keys typed between them, is a click of its own and leaves what was typed; a
double click the test asks for is one, and selects the word under it."""

import sys

import e2e_support
import quelvaro_driver as qd
import unittest

# Text boxes of the sales window and of a catalog window.
BOXES = [("Ventas", "txtCantidad(0)"), ("Clientes", "Text1(2)")]


class Clicks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = qd.Session(e2e_support.PROGRAM, launch=False)
        s = cls.session
        s.__enter__()
        try:
            for name in ("clientes.dat", "productos.dat", "proveedores.dat"):
                qd.write_data_file(s.workdir, name, [])
            s.launch()
            s.wait_window("Ventas")
            s.click("Ventas", "cmdFormularioClientes")
            s.wait_window("Clientes")
        except BaseException:
            s.__exit__(*sys.exc_info())
            raise

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def typed_after(self, title, box, expected_end):
        """The box's text once the program has shown the last keys typed."""
        s = self.session
        return s.wait_for(lambda: (t := s.text(title, box)).endswith(expected_end) and t,
                          f"{box} of {title!r} to end with {expected_end!r}")

    def test_a_click_at_once_after_typing_keeps_the_text(self):
        s = self.session
        reach = s.double_click_rule.distance * s.scale
        # The same point, and the farthest point that the program still takes as the same
        # place on both axes.
        for title, box in BOXES:
            for dx, dy in [(0, 0), (reach, reach)]:
                with self.subTest(window=title, box=box, offset=(dx, dy)):
                    s.type_into(title, box, "", replace=True)
                    x, y = s.control(title, box).center()
                    # First a click on the window's bare corner, far from the box: the
                    # pointer's move from there makes the next click a first one to the
                    # program, however soon it comes, so that only the pair below counts.
                    window = s.wait_window(title)
                    s.click_at((window.x + 2, window.y + 2))
                    s.click_at((x, y))
                    s.type_text("ab")
                    s.click_at((x + dx, y + dy))
                    s.type_text("cd")
                    # Taken as a double click, the second click would select "ab" and
                    # "cd" would replace it.
                    self.assertEqual(self.typed_after(title, box, "cd"), "abcd")

    def test_a_double_click_selects_the_word_under_it(self):
        s = self.session
        # The middle of this box lies past the end of the text: the last word is selected.
        s.type_into("Clientes", "Text1(2)", "uno dos", replace=True)
        s.double_click("Clientes", "Text1(2)")
        s.type_text("cd")
        self.assertEqual(self.typed_after("Clientes", "Text1(2)", "cd"), "uno cd")


class Maps(unittest.TestCase):
    def test_a_watch_reports_a_window_mapped_before_its_end(self):
        """A window shown while the watch runs is in what stop() gives, however soon after
        the map stop() comes; one shown before it started is not."""
        with qd.Session(e2e_support.PROGRAM, launch=False) as s:
            for name in ("clientes.dat", "productos.dat", "proveedores.dat"):
                qd.write_data_file(s.workdir, name, [])
            s.launch()
            ventas = s.wait_window("Ventas")
            watch = s.watch_maps()
            s.click("Ventas", "cmdFormularioProd")
            productos = s.wait_window("Productos")
            mapped = set(watch.stop())
            self.assertTrue({productos.id, productos.frame} & mapped, f"Productos not among {mapped}")
            self.assertFalse({ventas.id, ventas.frame} & mapped, f"Ventas among {mapped}")


if __name__ == "__main__":
    e2e_support.main()
