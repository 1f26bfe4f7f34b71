#!/usr/bin/python3
"""Bad input typed and pasted into the real windows of the running program.

- Characters that Windows-1252 cannot hold ("ł", "→", an emoji) are refused as they are
  typed and when pasted from the X clipboard (Ctrl+V), in the sales window's quantity
  and product boxes and in the catalogs' text boxes; a letter it can hold ("ç", "Ñ"),
  typed or pasted the same way, is taken, so the refusal is the program's.
- Texts past every catalog box's MaxLength stop at it; the suppliers' telephone (20) and
  product (25) boxes keep more than their fields, which keep 10 and 20 when stored.
- Numbers as quantities and prices ("1E999", "-0", "1D3", "2 unidades", "12,50", ".5",
  "5.", "--3", and prices times quantities past the largest double): nothing crashes,
  every unit price, subtotal and total shown reads back as a finite number that agrees
  with the lines, and the sale stores only number texts where numbers go.
"""

import os
import re
import subprocess
import sys
import traceback

import reliability_support as rs
from reliability_support import qd, rec

FAILURES = []
NUMBER = re.compile(r"^-?(\d+(\.\d+)?|\.\d+)(E[+-]\d+)?$")
# A number text cut at its field's width (the end of an exponent may be cut off).
STORED_NUMBER = re.compile(r"^-?(\d+(\.\d*)?|\.\d+)(E[+-]?\d*)?$")
LARGEST = sys.float_info.max


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("  FAIL:", what)
    return condition


def raw_type(s, title, name, text):
    """Clicks the control and types through the keyboard, whatever the control does with it."""
    s.click(title, name)
    s.wait_for(lambda: s.control(title, name).focused(), f"the focus in {name}")
    s.type_text(text, delay_ms=20)


def select_entry(s, title, index):
    """Clicks entry `index` of List1 near the list's left edge: an entry as wide as its
    25 characters reaches past the narrow list, so its middle may lie outside it."""
    s.activate(title)
    c = s.control(title, "List1")
    items = [n for n in c.node.children if n.role == "list item"]
    x, y, w, h = c.to_screen(items[index].extents)
    s.click_at((c.screen[0] + 6, y + h // 2))


def settle(s, title, name, expected, what):
    """Once the program has handled what was typed or pasted (rs.settled), the box shows `expected`."""
    shown = rs.settled(s, title, name)
    if shown is None:
        return check(False, f"{what}: {name} does not take input")
    return check(shown == expected, f"{what}: {name} shows {shown!r}, expected {expected!r}")


def settle_full(s, title, name, expected, what):
    """settle() for a box that should be full: its last character is taken away and typed
    again, and only once the events before are handled does it show `expected` again."""
    try:
        s.click(title, name)
        s.wait_for(lambda: s.control(title, name).focused(), f"the focus in {name}", 5)
        s.press("End", "BackSpace")
        s.wait_for(lambda: s.text(title, name) == expected[:-1], f"{name} without its last character", 5)
        s.press(expected[-1])
        s.wait_for(lambda: s.text(title, name) == expected, f"{name} to show {expected!r}", 5)
        return True
    except qd.DriverError:
        return check(False, f"{what}: {name} shows {s.text(title, name)!r}, expected {expected!r}")


class Clipboard:
    """Holds a text on the X clipboard (xclip serves it until stopped)."""

    def __init__(self, s, text):
        self.proc = subprocess.Popen(["xclip", "-quiet", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     env=dict(os.environ, DISPLAY=s.display))
        self.proc.stdin.write(text.encode("utf-8"))
        self.proc.stdin.close()
        env = dict(os.environ, DISPLAY=s.display)
        s.wait_for(lambda: subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, env=env,
                                          timeout=10).stdout == text.encode("utf-8"), "the clipboard to hold the text", 10)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait(10)


def paste(s, title, name, text):
    with Clipboard(s, text):
        s.click(title, name)
        s.wait_for(lambda: s.control(title, name).focused(), f"the focus in {name}")
        s.press("ctrl+v")


# Boxes where users type text: (window, control, text already in it).
TEXT_BOXES = [
    ("Ventas", "txtCantidad(0)"),
    ("Ventas", "cmbProductos(0)"),
    ("Clientes", "Text1(2)"),
    ("Productos", "Text1(1)"),
    ("Proveedores", "Text1(3)"),
]
REFUSED = ["ł", "→", "😀"]


def open_only(s, title):
    """The window of `title` open, and no other catalog window."""
    for other in ("Clientes", "Productos", "Proveedores"):
        if other != title and s.windows(other):
            s.close_window(other)
    if title != "Ventas" and not s.windows(title):
        s.click("Ventas", BUTTONS[title])
        s.wait_window(title)


BUTTONS = {"Clientes": "cmdFormularioClientes", "Productos": "cmdFormularioProd", "Proveedores": "cmdProveedores"}


def case_code_page(s):
    for title, name in TEXT_BOXES:
        open_only(s, title)
        s.type_into(title, name, "ab", replace=True)
        # What the code page holds goes in, typed or pasted the same way as what follows.
        raw_type(s, title, name, "ç")
        settle(s, title, name, "abç", f"typing 'ç' into {name} of {title}")
        paste(s, title, name, "Ñu")
        settle(s, title, name, "abçÑu", f"pasting 'Ñu' into {name} of {title}")
        for bad in REFUSED:
            raw_type(s, title, name, bad)
            settle(s, title, name, "abçÑu", f"typing {bad!r} into {name} of {title}")
            paste(s, title, name, "x" + bad + "y")
            settle(s, title, name, "abçÑu", f"pasting 'x{bad}y' into {name} of {title}")


def box_widths():
    """Catalog boxes, from the designs and the record layouts: window -> (data file,
    MaxLength of each box: its field's width unless the design gives it more, width of
    each field)."""
    out = {}
    for title in ("Clientes", "Productos", "Proveedores"):
        design = qd.DESIGNS[title]
        widths = [width for _, width in qd.DATA_FILES[design.data_file]]
        boxes = sorted((c for c in design.controls if c.kind == "text"), key=lambda c: c.record_field)
        out[title] = (design.data_file, [c.max_length or widths[c.record_field] for c in boxes], widths)
    return out


def long_text(i, n):
    return "".join(chr(ord("a") + (i + k) % 26) for k in range(n))


def case_widths(s):
    for title, (file_name, max_lengths, widths) in box_widths().items():
        open_only(s, title)
        typed = []
        for i, max_length in enumerate(max_lengths):
            name = f"Text1({i})"
            text = long_text(i, max_length + 4)
            s.type_into(title, name, "", replace=True)
            raw_type(s, title, name, text)
            settle_full(s, title, name, text[:max_length], f"{name} of {title} stops at {max_length}")
            typed.append(text[:max_length])
        before = rs.folder_state(s.workdir).get(file_name, b"")
        s.click(title, "cmdAltas")
        s.wait_for(lambda: s.text(title, "Text1(0)") == "", "the addition")
        after = rs.folder_state(s.workdir)[file_name]
        new = [r for r in rs.records(after, rs.length_of(file_name))[0] if r not in rs.records(before, rs.length_of(file_name))[0]]
        expected = rec(file_name, *[t[:w] for t, w in zip(typed, widths)])
        check(new == [expected], f"{title}: the record stored is {new!r}, expected {expected!r}")
        # Clicked again, it shows what the fields kept.
        entries = s.list_items(title, "List1")
        index = entries.index(typed[{"Clientes": 2, "Productos": 1, "Proveedores": 2}[title]][:25].ljust(25))
        select_entry(s, title, index)
        for i, w in enumerate(widths):
            settle_full(s, title, f"Text1({i})", typed[i][:w], f"{title} shows field {i} as stored")


# Prices and quantities: each line has a product of its own, with a price text, and a quantity text.
ODD_NUMBERS = ["1E999", "-0", "1D3", "2 unidades", "12,50", ".5", "5.", "--3", "1E308", "-1E200"]
QUANTITIES = ["2", "1E999", "-0", "1D3", "2 unidades", "12,50", ".5", "5.", "--3", "1E200"]


def finite_number(text, what):
    text = text.strip()
    if not check(NUMBER.match(text) is not None, f"{what} {text!r} is a number text"):
        return 0.0
    # Read back as the program reads numbers: a magnitude past the range of a double is
    # the largest one (the largest double, written with 15 digits, reads a hair above it).
    return limited(float(text))


def near(a, b):
    return a == b or abs(a - b) <= 1e-13 * max(abs(a), abs(b))


def limited(value):
    return max(-LARGEST, min(LARGEST, value))


def case_numbers(s):
    for i in range(10):
        s.type_into("Ventas", f"txtCantidad({i})", QUANTITIES[i], replace=True)
        s.type_into("Ventas", f"cmbProductos({i})", f"Prod{i}", replace=True)
    s.click("Ventas", "cmdCalcularcosto")
    s.wait_for(lambda: s.text("Ventas", "lblTotal") != "", "the total")
    total = 0.0
    for i in range(10):
        shown = s.text("Ventas", f"lblUnitario({i})")
        check(shown == qd.fixed(ODD_NUMBERS[i], 10).decode("cp1252"), f"line {i}: the price as stored, {shown!r}")
        price = limited(rs.parse_number(ODD_NUMBERS[i]))
        quantity = limited(rs.parse_number(QUANTITIES[i]))
        subtotal = finite_number(s.text("Ventas", f"lblSubtotal({i})"), f"line {i} subtotal")
        check(near(subtotal, limited(price * quantity)), f"line {i}: {subtotal!r} is {price!r} x {quantity!r}")
        total = limited(total + subtotal)
    total_text = s.text("Ventas", "lblTotal")
    shown_total = finite_number(total_text, "the total")
    check(near(shown_total, total), f"the total {shown_total!r} adds the subtotals shown ({total!r})")
    # Recorded: the total and every stock are number texts again.
    s.click("Ventas", "cmdVender")
    s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == "2", "the sale recorded")
    check(s.alive(), "the program still runs")
    state = rs.folder_state(s.workdir)
    sale = qd.records(state["ventas.dat"], "ventas.dat")[-1]
    check(sale["Total"] == qd.fixed(total_text, 10).decode(), f"the stored total {sale['Total']!r} is the one shown")
    lines = qd.records(state["detalleventas.dat"], "detalleventas.dat")
    check([l["Cantidad"] for l in lines] == [qd.fixed(q, 7).decode() for q in QUANTITIES], "quantities as typed, cut at 7")
    for p in qd.records(state["productos.dat"], "productos.dat"):
        stock = p["Stock"].strip()
        # FormatNumber writes up to 21 characters; the field keeps 10 of them.
        check(STORED_NUMBER.match(stock) is not None, f"{p['Detalle'].strip()}: the stock stored, {stock!r}, is a number text")


def numbers_folder():
    products = b"".join(rec("productos.dat", f"C{i}", f"Prod{i}", ODD_NUMBERS[i], "100", "1") for i in range(10))
    return {"clientes.dat": rec("clientes.dat", "1", "Ana", "Baez"), "productos.dat": products}


CASES = {
    "caracteres fuera de Windows-1252, tecleados y pegados": case_code_page,
    "textos más largos que cada campo": case_widths,
    "números raros como cantidades y precios": case_numbers,
}


def main():
    args = rs.arguments(__doc__)
    if args.list:
        return rs.list_cases(*(rs.case_id(c) for c in CASES.values()))
    with qd.Session(args.program, launch=False) as s:
        setups = {case_numbers: numbers_folder()}
        for name, case in rs.chosen(CASES, args.only).items():
            setup = setups.get(case, {})
            print(f"== {name}")
            failures = len(FAILURES)
            try:
                folder = {"clientes.dat": b"", "productos.dat": b"", "proveedores.dat": b""}
                folder.update(setup)
                rs.write_state(s.workdir, folder)
                s.launch()
                s.wait_window("Ventas")
                case(s)
                check(s.alive(), "the program still runs")
            except Exception:
                traceback.print_exc()
                FAILURES.append(f"{name}: {traceback.format_exc().splitlines()[-1]}")
            s.kill()
            print("ok" if len(FAILURES) == failures else "FAIL", name)
    return rs.exit_code(FAILURES)


if __name__ == "__main__":
    sys.exit(main())
