#!/usr/bin/env python3
"""Draws the windows' icons and writes them as XPM source into src/ui/icons.

Each picture uses the 16 classic VGA colours (plus transparency), at 32x32 and 16x16.
Run from the repository root: python3 tools/draw_icons.py
"""
import os
import sys

PALETTE = {
    ".": "None",
    "k": "#000000", "r": "#800000", "g": "#008000", "y": "#808000",
    "b": "#000080", "m": "#800080", "c": "#008080", "s": "#C0C0C0",
    "d": "#808080", "R": "#FF0000", "G": "#00FF00", "Y": "#FFFF00",
    "B": "#0000FF", "M": "#FF00FF", "C": "#00FFFF", "w": "#FFFFFF",
}


class Canvas:
    def __init__(self, size):
        self.size = size
        self.px = [["." for _ in range(size)] for _ in range(size)]

    def put(self, x, y, c):
        if 0 <= x < self.size and 0 <= y < self.size:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill, outline=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                self.put(x, y, outline if (edge and outline) else fill)

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.put(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.put(x, y, c)

    def disc(self, cx, cy, r, fill, outline=None):
        for y in range(self.size):
            for x in range(self.size):
                d2 = (x - cx) ** 2 + (y - cy) ** 2
                if d2 <= (r + 0.5) ** 2:
                    inner = d2 <= (r - 0.5) ** 2
                    self.put(x, y, fill if (inner or not outline) else outline)

    def grid(self, rows, x0=0, y0=0):
        """Lays a hand-drawn block of pixels; '.' leaves what is there."""
        for dy, row in enumerate(rows):
            for dx, c in enumerate(row):
                if c != ".":
                    self.put(x0 + dx, y0 + dy, c)

    def rows(self):
        return ["".join(r) for r in self.px]


def from_grid(rows):
    size = len(rows)
    assert all(len(r) == size for r in rows), [len(r) for r in rows]
    c = Canvas(size)
    c.grid(rows)
    return c


# --- productos: a medicine bottle with a red cross on its label --------------------

def productos_32():
    c = Canvas(32)
    c.rect(12, 1, 19, 5, "R", "k")          # cap
    c.hline(13, 18, 2, "w")                 # shine on the cap
    c.rect(13, 6, 18, 8, "c", "k")          # neck
    c.rect(7, 9, 24, 30, "c", "k")          # body
    c.put(7, 9, "."); c.put(24, 9, ".")     # rounded shoulders
    c.put(8, 9, "k"); c.put(23, 9, "k")
    c.put(7, 30, "."); c.put(24, 30, ".")
    c.put(8, 30, "k"); c.put(23, 30, "k")
    c.vline(9, 11, 28, "C")                 # glass highlight
    c.rect(10, 13, 21, 26, "w", "k")        # label
    c.rect(14, 15, 17, 24, "R")             # red cross
    c.rect(11, 18, 20, 21, "R")
    return c


PRODUCTOS_16 = [
    "......kkkk......",
    "......kRRk......",
    "......kRRk......",
    "......kkkk......",
    "......kcck......",
    "....kkkkkkkk....",
    "...kcCcccccck...",
    "...kCwwwwwwck...",
    "...kCwwRRwwck...",
    "...kCwRRRRwck...",
    "...kCwRRRRwck...",
    "...kCwwRRwwck...",
    "...kCwwwwwwck...",
    "...kCccccccck...",
    "....kkkkkkkk....",
    "................",
]

# --- clientes: a person with a dog -------------------------------------------------

def clientes_32():
    c = Canvas(32)
    # the person, on the left
    c.disc(10, 7, 5, "Y", "k")              # head
    c.grid([
        "..kkkkk..",
        ".krrrrrk.",
        "krrrrrrrk",
    ], 6, 1)                                # hair
    c.put(8, 7, "k"); c.put(12, 7, "k")     # eyes
    c.hline(9, 11, 9, "r")                  # smile
    c.rect(3, 13, 17, 30, "B", "k")         # shoulders and body
    c.put(3, 13, "."); c.put(17, 13, ".")
    c.put(4, 13, "k"); c.put(16, 13, "k")
    c.vline(10, 14, 29, "b")                # front of the jacket
    c.grid(["kwwwk", ".kwk.", "..k.."], 8, 13)   # collar
    # the dog, sitting on the right
    c.grid([
        "..kk....kk..",
        ".kyyk..kyyk.",
        ".kyyykkyyyk.",
        "kyyyyyyyyyyk",
        "kyykyyyykyyk",
        "kyyyyyyyyyyk",
        ".kyyywwyyyk.",
        ".kyyykkyyyk.",
        "..kyyyyyyk..",
        "...kRRRRk...",
        "..kyyyyyyk..",
        ".kyyyyyyyyk.",
        "kyyyyyyyyyyk",
        "kyyyyyyyyyyk",
        "kyyyyyyyyyykkk",
        "kyyyyyyyyyyyyk",
        "kyykyyyykyykk.",
        "kwwkkkkkkwwk..",
        "kkkk....kkkk..",
    ], 18, 12)
    return c


CLIENTES_16 = [
    "..kkkk..........",
    ".krrrrk.........",
    ".kYYYYk.........",
    ".kYYYYk.........",
    "..kkkk..........",
    ".kBwwBk.kk....kk",
    "kBBBBBBkkykkkkyk",
    "kBBBBBBkkyyyyyyk",
    "kBBBBBBkkykyykyk",
    "kBBBBBBkkyyyyyyk",
    "kBBBBBBk.kykkyk.",
    "kBBBBBBk..kRRk..",
    "kBBBBBBk.kyyyyk.",
    "kBBBBBBkkyyyyyyk",
    "kBBBBBBkkyyyyyyk",
    "kkkkkkkkkwwkkwwk",
]

# --- ventas: a cash register --------------------------------------------------------

def ventas_32():
    c = Canvas(32)
    c.rect(16, 2, 28, 8, "k")               # display hood
    c.grid(["G.GGG.GGG", "G...G.G.G", "G.GGG.GGG", "G.G...G.G", "G.GGG.GGG"], 18, 3)  # "1.28"-ish digits
    c.vline(21, 9, 10, "d")                 # display post
    c.vline(22, 9, 10, "d")
    c.grid([
        "......kkkkkkkkkkkkkkkkkkk...",
        ".....kssssssssssssssssssk...",
        "....kswkwkwkwkwkwsddddddsk..",
        "...ksskkkkkkkkkkkssddddddsk.",
        "...kswkwkwkwkwkwsssssssssk..",
        "..ksskkkkkkkkkkkssRRkGGksk..",
        "..kswkwkwkwkwkwsssRRkGGkssk.",
        ".ksskkkkkkkkkkkssssssssssssk",
        ".kssssssssssssssssssssssssk.",
    ], 2, 11)
    c.rect(1, 20, 30, 29, "d", "k")         # base and cash drawer
    c.rect(3, 22, 28, 27, "s", "k")
    c.rect(13, 24, 18, 25, "k")             # drawer handle
    c.rect(24, 17, 30, 20, "g", "k")        # a bank note sticking out
    c.put(27, 18, "G"); c.put(27, 19, "G")
    return c


VENTAS_16 = [
    "........kkkkkkk.",
    "........kGGkGGk.",
    "........kkkkkkk.",
    "...........d....",
    "...kkkkkkkkkk...",
    "..kswswswssssk..",
    "..ksksksksRRsk..",
    ".kswswswssGGssk.",
    ".ksssssssssssssk",
    "kkkkkkkkkkkkkkkk",
    "kddddddddddddddk",
    "kdssssssssssssdk",
    "kdssssskksssssdk",
    "kdssssssssssssdk",
    "kddddddddddddddk",
    "kkkkkkkkkkkkkkkk",
]

# --- proveedores: a delivery truck -------------------------------------------------

def proveedores_32():
    c = Canvas(32)
    c.rect(1, 6, 19, 23, "w", "k")          # cargo box
    c.rect(2, 7, 18, 8, "s")                # roof shade
    c.rect(3, 12, 17, 16, "B")              # the company stripe
    c.hline(3, 17, 17, "b")
    c.grid([                                # the cab, facing right
        "kkkkkkk....",
        "kRRRRRRk...",
        "kRkkkkkRk..",
        "kRkCCCwkRk.",
        "kRkCCwCCkRk",
        "kRkCwCCCkRk",
        "kRkkkkkkkRk",
        "kRRRRRRRRRk",
        "kRRRRRRRRRk",
        "kRkkRRRRRYk",
        "kRRRRRRRRYk",
        "kRRRRRRRRRk",
        "kkkkkkkkkkk",
    ], 20, 11)
    c.hline(1, 30, 23, "k")                 # chassis
    c.rect(1, 24, 30, 25, "d", "k")
    for cx in (7, 24):                      # wheels
        c.disc(cx, 26, 4, "k")
        c.disc(cx, 26, 2, "s")
        c.put(cx, 26, "d")
    return c


PROVEEDORES_16 = [
    "................",
    "................",
    "kkkkkkkkkk......",
    "kwwwwwwwwk......",
    "kwwwwwwwwkkkkk..",
    "kwBBBBBBwkRkCCk.",
    "kwBBBBBBwkRkCCCk",
    "kwwwwwwwwkRkkkkk",
    "kwwwwwwwwkRRRRRk",
    "kwwwwwwwwkRRRRYk",
    "kkkkkkkkkkkkkkkk",
    "kddddddddddddddk",
    "...kk......kk...",
    "..kssk....kssk..",
    "..kssk....kssk..",
    "...kk......kk...",
]

# --- facturas: a printed receipt with its lines and total, torn at the foot ---------

def facturas_32():
    c = Canvas(32)
    c.rect(6, 1, 25, 28, "w", "k")          # the paper
    for x in range(6, 26):                  # a torn foot, in teeth
        c.put(x, 29, "k" if x % 2 == 0 else ".")
        c.put(x, 28, "w" if x % 2 == 0 else "k")
    c.put(6, 28, "k"); c.put(25, 28, "k")
    c.rect(8, 3, 23, 5, "b")                # the practice's header
    c.hline(10, 21, 4, "C")
    for y in (8, 11, 14, 17):               # the lines: product and amount
        c.hline(8, 16, y, "d")
        c.hline(19, 23, y, "k")
    c.hline(8, 23, 20, "k")                 # the rule above the total
    c.rect(15, 22, 23, 25, "G", "g")        # the total, in green
    c.hline(17, 21, 23, "k")
    c.rect(26, 6, 28, 24, "d")              # the shadow of the paper
    c.rect(8, 22, 12, 25, "R", "r")         # the stamp
    return c


FACTURAS_16 = [
    "..kkkkkkkkkkk...",
    "..kbbbbbbbbbk...",
    "..kwwwwwwwwwkd..",
    "..kwddddwkkwkd..",
    "..kwwwwwwwwwkd..",
    "..kwddddwkkwkd..",
    "..kwwwwwwwwwkd..",
    "..kwddddwkkwkd..",
    "..kwwwwwwwwwkd..",
    "..kwkkkkkkkwkd..",
    "..kwwwwwwwwwkd..",
    "..kwRRwwGGGwkd..",
    "..kwRRwwGGGwkd..",
    "..kwwwwwwwwwkd..",
    "..kwkwkwkwkwkd..",
    "..k.k.k.k.k.k...",
]


def checked(rows, size):
    """A hand-drawn grid must be square and of the picture's size."""
    if len(rows) != size or any(len(r) != size for r in rows):
        sys.exit(f"grid is not {size}x{size}: rows of {[len(r) for r in rows]}")
    return rows


def write_xpm(folder, name, canvas):
    rows = canvas.rows()
    used = sorted({ch for row in rows for ch in row}, key=lambda ch: list(PALETTE).index(ch))
    if len(used) > 16:
        sys.exit(f"{name}: {len(used)} colours, at most 16")
    lines = [f'"{canvas.size} {canvas.size} {len(used)} 1",']
    lines += [f'"{ch} c {PALETTE[ch]}",' for ch in used]
    lines += [f'"{row}",' for row in rows]
    lines[-1] = lines[-1].rstrip(",")
    text = "/* XPM */\nstatic const char* const " + name + "_xpm[] = {\n" + "\n".join(lines) + "\n};\n"
    with open(os.path.join(folder, name + ".xpm"), "w") as out:
        out.write(text)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "src", "ui", "icons")
    os.makedirs(folder, exist_ok=True)
    pictures = {
        "productos_32": productos_32(),
        "productos_16": from_grid(checked(PRODUCTOS_16, 16)),
        "clientes_32": clientes_32(),
        "clientes_16": from_grid(checked(CLIENTES_16, 16)),
        "ventas_32": ventas_32(),
        "ventas_16": from_grid(checked(VENTAS_16, 16)),
        "proveedores_32": proveedores_32(),
        "proveedores_16": from_grid(checked(PROVEEDORES_16, 16)),
        "facturas_32": facturas_32(),
        "facturas_16": from_grid(checked(FACTURAS_16, 16)),
    }
    for name, canvas in pictures.items():
        write_xpm(folder, name, canvas)


if __name__ == "__main__":
    main()
