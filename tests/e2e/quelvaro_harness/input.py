"""Mouse and keys: xdotool on the session's display, the Spanish letters put on spare
keycodes, and the program's double-click rule, which every click of the driver keeps
to so that each is a single click to the program unless a double click is asked for."""

import json
import re
import time
from dataclasses import dataclass

from .common import DriverError
from .processes import run
from .tools import STYLE_HINTS_TOOL, WINDOWS_STYLE_HINTS_TOOL, built_tool

# Letters that Spanish text needs and a US keymap lacks, as keysym pairs (unshifted,
# shifted); each pair goes on a spare keycode before the program starts. The last two
# pairs are characters that the tests type to see them refused. A letter typed without
# a keycode of its own makes xdotool remap one on the fly, and the program may then
# miss or misread the keystroke.
SPANISH_KEYSYMS = (
    ("ntilde", "Ntilde"),
    ("aacute", "Aacute"),
    ("eacute", "Eacute"),
    ("iacute", "Iacute"),
    ("oacute", "Oacute"),
    ("uacute", "Uacute"),
    ("udiaeresis", "Udiaeresis"),
    ("masculine", "ordfeminine"),
    ("exclamdown", "questiondown"),
    ("EuroSign", "degree"),
    ("ccedilla", "Ccedilla"),
    ("lstroke", "rightarrow"),
    ("U1F600", "U1F600"),
)
_KEYSYM_CHARS = {
    "ntilde": "ñ", "Ntilde": "Ñ", "aacute": "á", "Aacute": "Á", "eacute": "é", "Eacute": "É",
    "iacute": "í", "Iacute": "Í", "oacute": "ó", "Oacute": "Ó", "uacute": "ú", "Uacute": "Ú",
    "udiaeresis": "ü", "Udiaeresis": "Ü", "masculine": "º", "ordfeminine": "ª", "exclamdown": "¡",
    "questiondown": "¿", "EuroSign": "€", "degree": "°", "ccedilla": "ç", "Ccedilla": "Ç",
    "lstroke": "ł", "rightarrow": "→", "U1F600": "😀",
}


# Added to the double-click interval when the driver waits out a click (Input.click_at).
# Qt compares the event times of the display, not the driver's clock: the X server stamps
# events with a millisecond clock (the kernel's coarse one, when its tick is a millisecond
# or less), so a gap between two stamps can come out a millisecond or two shorter than
# the time that passed between two xdotool calls, and Wine, which moves X times onto its
# own tick count, may take another millisecond or two off. 20 ms covers these with room.
DOUBLE_CLICK_MARGIN = 0.02


@dataclass(frozen=True)
class DoubleClickRule:
    """How the program's Qt tells a double click from two clicks (Qt 6.4,
    QGuiApplicationPrivate::processMouseEvent): a press is the second of a double click
    when it is of the same button as the press before it, comes less than `interval`
    milliseconds after it by the display's event times, and the pointer has not moved more
    than `distance` logical pixels from that press on either axis in between. Keys do not
    count. As the style hints of the program's platform give them (style_hints)."""
    interval: int  # milliseconds
    distance: int  # logical pixels
    platform: str  # the Qt platform that gave them: "xcb", or "windows" under Wine


def read_double_click_rule(program, program_prefix, env, extra_env):
    """How the program's Qt tells a double click, asked where the program gets it: of
    Qt on this display for the Linux program (style_hints), of the Windows system
    under the Wine that runs it for a Windows program (style_hints.exe), which is where
    its Qt takes them from. `env` is the session's environment, `extra_env` the
    program's own variables."""
    if program.lower().endswith(".exe"):
        # The program's own variables too: the Wine prefix (WINEPREFIX) that it runs in
        # is the Windows system that answers.
        env, platform = dict(env, **extra_env), "windows"
        args = (program_prefix or ["wine"]) + [built_tool(*WINDOWS_STYLE_HINTS_TOOL)]
    else:
        # Qt takes its hints from the platform plugin, from the platform theme that the
        # QT_ and XDG_ variables choose and from the display; the program's other
        # variables (a preloaded shim, say) stay out.
        env = dict(env, QT_QPA_PLATFORM="xcb")
        env.update({k: v for k, v in extra_env.items() if k.startswith(("QT_", "XDG_"))})
        platform = env["QT_QPA_PLATFORM"].split(":")[0]
        args = [built_tool(*STYLE_HINTS_TOOL)]
    out = run(args, env, timeout=60).stdout
    try:
        facts = json.loads(out)
        rule = DoubleClickRule(int(facts["mouse_double_click_interval"]), int(facts["mouse_double_click_distance"]),
                               facts["platform"])
    except (ValueError, KeyError, TypeError) as e:
        raise DriverError(f"{' '.join(args)} printed {out!r}: {e}")
    if rule.platform != platform or rule.interval <= 0 or rule.distance < 0:
        raise DriverError(f"{' '.join(args)} gave {rule} for a program on {platform}")
    return rule


class Input:
    """The keyboard and the mouse of a display (`env`, its environment), for a program
    shown at `scale` that tells double clicks by `rule`."""

    def __init__(self, env, scale, rule=None):
        self.env, self.scale, self.rule = env, scale, rule
        self.typeable = set()
        self.last_click = None  # (screen point, button, time.monotonic() when its xdotool returned)

    def _xdotool(self, *args):
        return run(["xdotool", *args], self.env)

    def map_spanish_keys(self):
        """Puts each pair of SPANISH_KEYSYMS on a spare keycode (xmodmap)."""
        keymap = run(["xmodmap", "-pke"], self.env).stdout
        spare = [int(m.group(1)) for m in re.finditer(r"^keycode\s+(\d+) =\s*$", keymap, re.M)
                 if int(m.group(1)) > 8]
        if len(spare) < len(SPANISH_KEYSYMS):
            raise DriverError(f"only {len(spare)} spare keycodes for {len(SPANISH_KEYSYMS)} pairs of letters")
        expressions = []
        for keycode, (lower, upper) in zip(spare, SPANISH_KEYSYMS):
            expressions += ["-e", f"keycode {keycode} = {lower} {upper}"]
            self.typeable.update((_KEYSYM_CHARS[lower], _KEYSYM_CHARS[upper]))
        run(["xmodmap"] + expressions, self.env)

    def click_at(self, rect_or_point, button=1, count=1):
        """Every click of the driver comes here. A click of the same button as the last one
        and near it (DoubleClickRule) waits first until the program can no longer take the
        two for a double click; with `count` 2 it is one, both presses in one xdotool call.

        The wait runs from the return of the xdotool call of the last click: by then the
        X server has stamped its press (xdotool waits for the server's reply as it closes
        the display), and the next press is stamped after the next call starts, so the
        gap between the stamps that Qt compares is at least the time waited, less the
        clocks' granularity that DOUBLE_CLICK_MARGIN covers."""
        if len(rect_or_point) == 4:
            x, y, w, h = rect_or_point
            point = (x + w // 2, y + h // 2)
        else:
            point = tuple(rect_or_point)
        interval = self.rule.interval / 1000
        if self.last_click is not None:
            (last_x, last_y), last_button, last_end = self.last_click
            # The distance is in logical pixels; the points are device pixels.
            reach = self.rule.distance * self.scale
            if button == last_button and abs(point[0] - last_x) <= reach and abs(point[1] - last_y) <= reach:
                left = last_end + interval + DOUBLE_CLICK_MARGIN - time.monotonic()
                if left > 0:
                    time.sleep(left)
        # xdotool sleeps its --delay after each click, the last one too (100 ms unless
        # told): time in which nothing happens but that the rule would have to count.
        repeat = ["--repeat", str(count), "--delay", "10"] if count > 1 else ["--delay", "0"]
        started = time.monotonic()
        self._xdotool("mousemove", str(point[0]), str(point[1]), "click", *repeat, str(button))
        ended = time.monotonic()
        self.last_click = (point, button, ended)
        if count > 1 and ended - started + DOUBLE_CLICK_MARGIN >= interval:
            # Both presses came within the call, but the call took so long that they may
            # have been the interval apart: the program may have seen two clicks.
            raise DriverError(f"a double click at {point} took {ended - started:.3f} s, too long to be sure "
                              f"that it came within the program's {interval:g} s")

    def press(self, *keys):
        """Key presses to the focused window, as xdotool names them ("Return", "ctrl+a")."""
        self._xdotool("key", "--delay", "30", *keys)

    def check_typeable(self, text):
        for ch in text:
            if not (" " <= ch <= "~" or ch in self.typeable):
                raise DriverError(f"{ch!r} is not on the keyboard; add its keysyms to SPANISH_KEYSYMS")

    def type_text(self, text, delay_ms=15):
        """Types the text through the keyboard into the focused window and returns at once."""
        self.check_typeable(text)
        if text:
            self._xdotool("type", "--delay", str(delay_ms), "--", text)
