"""What the reliability tests of the running program share: where the program, the
driver and the stop shim are, the data files of a folder, and a model of what each
action may leave in them (appends, writes, the deletion's copy and the name sort, as
the record-file rules and the exchange loop give them), with a record-by-record
account of how a file differs from every state allowed.

The tests drive the built program through tests/e2e/quelvaro_driver.py (Xvfb, openbox,
xdotool, AT-SPI); this module only adds to it.
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
sys.dont_write_bytecode = True

import quelvaro_driver as qd  # noqa: E402

DATA_FILES = ("clientes.dat", "productos.dat", "proveedores.dat", "ventas.dat", "detalleventas.dat")
SCRATCH_FILES = ("temp.tmp", "tempo.tmp", "temporal.tmp", "ventas.jnl", "ventas.jnl.tmp")
NAME_FIELD = {"clientes.dat": (30, 25), "productos.dat": (10, 25), "proveedores.dat": (20, 25)}


def arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--program", help="the built quelvaro")
    parser.add_argument("--list", action="store_true", help="print the names --only takes, and stop")
    parser.add_argument("--shim", help="the stop shim (crash_shim.so)")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--only", default="", help="run only the case of this name (its function's name "
                        "without case_, as CTest names the test), or those whose description holds this text")
    args = parser.parse_args()
    if not args.list and not args.program:
        parser.error("--program is required")
    return args


def case_id(case):
    return case.__name__.removeprefix("case_")


def list_cases(*ids):
    """For --list: the names that --only takes, one a line (CMake makes a test of each)."""
    print("\n".join(ids))
    return 0


def chosen(cases, only):
    """The cases ({description: function}) that --only picks: all of them without it."""
    picked = {name: case for name, case in cases.items() if not only or only == case_id(case) or only in name}
    if only and not picked:
        sys.exit(f"no case is named {only!r}")
    return picked


# ---------------------------------------------------------------------------------- files

def exit_code(failures):
    """The script's exit code once every case has run: 1, after their count, if any failed."""
    if failures:
        print(f"{len(failures)} failures")
        return 1
    return 0


SETTLE_MARK = "~"


def settled(s, title, box, timeout=5):
    """What `box` of window `title` shows once the program has handled every event sent
    to it so far, or None when the box takes no input (a message box holds it). A mark
    typed at its end is handled after all of them; it is taken away again. The box must
    have room for one more character."""
    try:
        s.click(title, box)
        s.wait_for(lambda: s.control(title, box).focused(), f"the focus in {box} of {title!r}", timeout)
        s.press("End", "asciitilde")
        s.wait_for(lambda: s.text(title, box).endswith(SETTLE_MARK), f"{box} of {title!r} to take the mark", timeout)
        shown = s.text(title, box)[:-1]
        s.press("BackSpace")
        s.wait_for(lambda: s.text(title, box) == shown, f"{box} of {title!r} to be as before", timeout)
        return shown
    except qd.DriverError:
        return None


def length_of(name):
    return qd.record_length(name)


def rec(name, *texts):
    return qd.record(name, *texts)


def folder_state(folder):
    """The data files of a folder: name -> bytes, missing files left out."""
    state = {}
    for name in DATA_FILES:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                state[name] = f.read()
    return state


def write_state(folder, state):
    for name in DATA_FILES + SCRATCH_FILES:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            os.remove(path)
    for name, data in state.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def scratch_here(folder):
    return [n for n in SCRATCH_FILES if os.path.exists(os.path.join(folder, n))]


def decode(data):
    """Stored bytes as text, byte by byte, as the program reads them (Windows-1252; the
    five bytes it leaves unassigned stand for the control characters of their code)."""
    out = []
    for b in data:
        try:
            out.append(bytes([b]).decode("cp1252"))
        except UnicodeDecodeError:
            out.append(chr(b))
    return "".join(out)


# ---------------------------------------------------------------------- the record rules

def round_half_even(q):
    floor = math.floor(q)
    fraction = q - floor
    if fraction > 0.5 or (fraction == 0.5 and floor % 2 != 0):
        return floor + 1
    return floor


def count(data, length):
    return round_half_even(len(data) / length)


def read_record(data, n, length):
    chunk = data[(n - 1) * length:n * length]
    return chunk + b" " * (length - len(chunk))


def write_record(data, n, record):
    offset = (n - 1) * len(record)
    data = data + b" " * max(0, offset - len(data))
    return data[:offset] + record + data[offset + len(record):]


def appended(data, record):
    return write_record(data, round_half_even(len(data) / len(record) + 1.0), record)


def rewritten(data, length, drop=0):
    """The deletion's copy: records 1 to the count, read padded, without record `drop`."""
    return b"".join(read_record(data, k, length) for k in range(1, count(data, length) + 1) if k != drop)


def exchange_sorted(data, length, key):
    """The name sort as the exchange loop runs on the file."""
    offset, width = key
    last = round_half_even(len(data) / length - 1.0)
    for i in range(1, last + 1):
        n = count(data, length)
        for j in range(i + 1, n + 1):
            first, second = read_record(data, i, length), read_record(data, j, length)
            if decode(second[offset:offset + width]) < decode(first[offset:offset + width]):
                data = write_record(data, i, second)
                data = write_record(data, j, first)
    return data


def name_entries(data, name):
    length, (offset, width) = length_of(name), NAME_FIELD[name]
    return [decode(read_record(data, k, length)[offset:offset + width]) for k in range(1, count(data, length) + 1)]


# ----------------------------------------------------------------------------- judging

def _records(data, length):
    whole = len(data) - len(data) % length
    return [data[k:k + length] for k in range(0, whole, length)], data[whole:]


def _show(record):
    text = "".join(chr(b) if 32 <= b < 127 else "." for b in record).rstrip()
    return repr(text)


def file_differences(name, actual, allowed):
    """'' when `actual` is one of the allowed images; else what is lost, doubled,
    half-written or reordered against the nearest of them."""
    if actual in allowed:
        return ""
    length = length_of(name)
    got, got_tail = _records(actual, length)
    best = None
    for image in allowed:
        want, want_tail = _records(image, length)
        lost = [r for r in set(want) if want.count(r) > got.count(r)]
        gained = [r for r in set(got) if got.count(r) > want.count(r)]
        distance = len(lost) + len(gained) + (got_tail != want_tail)
        if best is None or distance < best[0]:
            best = (distance, lost, gained, want_tail)
    _, lost, gained, want_tail = best
    parts = [f"{name} ({len(actual)} bytes) is in no allowed state:"]
    parts += [f"lost {_show(r)}" for r in lost]
    parts += [("doubled " if got.count(r) > 1 else "half-written or changed ") + _show(r) for r in gained]
    if got_tail != want_tail:
        parts.append(f"partial record of {len(got_tail)} bytes at the end where {len(want_tail)} bytes were"
                     if len(got_tail) != len(want_tail) else "the partial record at the end holds other bytes")
    if not lost and not gained and got_tail == want_tail:
        parts.append("the same records in another order")
    return " ".join(parts)


def folder_differences(actual, allowed):
    """'' when the folder is one allowed state as a whole (a sale is all or nothing)."""
    if actual in allowed:
        return ""
    lines = []
    for name in DATA_FILES:
        images = []
        for state in allowed:
            if name in state and state[name] not in images:
                images.append(state[name])
        if name not in actual:
            if images and all(name in state for state in allowed):
                lines.append(f"{name} is missing")
            continue
        d = file_differences(name, actual[name], images)
        if d:
            lines.append(d)
    return "\n".join(lines) or "every file is in an allowed state, but not all in the same one (a sale half done)"


def next_invoice(state):
    """The invoice number the sales window must show for this folder."""
    data = state.get("ventas.dat", b"")
    n = count(data, 50)
    if n == 0:
        return "1"
    text = decode(read_record(data, n, 50)[:10])
    return format_number(parse_number(text) + 1)


def parse_number(text):
    """The leading number of a text: sign, digits, point, exponent (E or D); blanks skipped."""
    s = "".join(ch for ch in text if ch not in " \t\n")
    out, i = "", 0
    if i < len(s) and s[i] in "+-":
        out += s[i]
        i += 1
    while i < len(s) and s[i].isdigit():
        out += s[i]
        i += 1
    if i < len(s) and s[i] == ".":
        out += "."
        i += 1
        while i < len(s) and s[i].isdigit():
            out += s[i]
            i += 1
    if i < len(s) and s[i] in "EeDd" and any(c.isdigit() for c in out):
        j, exp = i + 1, "e"
        if j < len(s) and s[j] in "+-":
            exp += s[j]
            j += 1
        if j < len(s) and s[j].isdigit():
            while j < len(s) and s[j].isdigit():
                exp += s[j]
                j += 1
            out += exp
    try:
        return float(out)
    except ValueError:
        return 0.0


def format_number(value):
    if value == int(value) and abs(value) < 1e15:
        return str(int(value))
    return f"{value:.15g}"
