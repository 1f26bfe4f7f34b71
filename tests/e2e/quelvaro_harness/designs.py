"""The window designs as the C++ sources hold them (test_facts), in twips (15 to a
logical pixel), and the accessibility roles of their kinds of control."""

from dataclasses import dataclass

from .common import DriverError
from .tools import Facts

TWIPS_PER_PIXEL = 15


@dataclass(frozen=True)
class DesignControl:
    name: str
    kind: str  # "label", "button", "text", "combo", "list", "table"
    text: object  # fixed caption (labels, buttons) or accessible name (text, combo, list); None if set at run time
    left: int
    top: int
    width: int
    height: int
    record_field: int = -1  # catalog boxes: the field of the record the box edits
    max_length: int = 0  # catalog boxes that take more than their field keeps; 0 for the others
    columns: tuple = ()  # tables: the titles of their columns

    def pixels(self):
        """(left, top, width, height) in logical pixels."""
        return tuple(round(v / TWIPS_PER_PIXEL) for v in (self.left, self.top, self.width, self.height))


@dataclass(frozen=True)
class Design:
    window: str
    title: str
    width: int  # client area, twips
    height: int
    sizable: bool
    controls: tuple
    data_file: str = ""  # catalog windows: the file whose records the boxes edit
    tab_order: tuple = ()

    def control(self, name):
        for c in self.controls:
            if c.name == name:
                return c
        raise DriverError(f"the design of {self.title} has no control named {name}")

    def client_pixels(self):
        return (round(self.width / TWIPS_PER_PIXEL), round(self.height / TWIPS_PER_PIXEL))


def _design(d):
    controls = tuple(DesignControl(c["name"], c["kind"], c["text"], c["left"], c["top"], c["width"], c["height"],
                                   c["field"], c["max_length"], tuple(c["columns"])) for c in d["controls"])
    return Design(d["window"], d["title"], d["width"], d["height"], d["sizable"], controls, d["data_file"],
                  tuple(d["tab_order"]))


# window title -> Design
DESIGNS = Facts("designs", "title", _design)

# AT-SPI roles of the kinds of control.
ROLES = {"label": "label", "button": "push button", "text": "text", "combo": "combo box", "list": "list",
         "table": "table"}
