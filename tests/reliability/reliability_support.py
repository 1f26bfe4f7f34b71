"""What the reliability tests of the running program share: the data files of a folder,
and the record model: what each action may leave in them (appends, writes, the
deletion's copy and the name sort, as the record-file rules and the exchange loop give
them), with a record-by-record account of how a file differs from every state allowed,
and the number texts as the program reads and writes them. The model is the C++ one of
the fault sweep (tests/reliability/record_model.h) and storage's numbers, asked through
record_model_tool; the fields of the records come from their layouts (test_facts).

The tests drive the built program through tests/e2e/quelvaro_driver.py (Xvfb, openbox,
xdotool, AT-SPI) and run on its runner (e2e_support.main); this module only adds to it.
"""

import ctypes
import errno
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
sys.dont_write_bytecode = True

import quelvaro_driver as qd  # noqa: E402
from quelvaro_harness.tools import MODEL_TOOL  # noqa: E402  (the record model's tool)


class _Model:
    """record_model_tool, started on first use and kept for the script's life."""

    _process = None

    @classmethod
    def ask(cls, op, **arguments):
        if cls._process is None:
            cls._process = subprocess.Popen([qd.built_tool(*MODEL_TOOL)], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            text=True, encoding="utf-8")
        cls._process.stdin.write(json.dumps(dict(arguments, op=op)) + "\n")
        cls._process.stdin.flush()
        line = cls._process.stdout.readline()
        if not line:
            raise RuntimeError(f"record_model_tool stopped at {op}")
        answer = json.loads(line)
        if "error" in answer:
            raise ValueError(f"record model, {op}: {answer['error']}")
        return answer["result"]


def _folder_hex(folder):
    return {name: data.hex() for name, data in folder.items()}


class _Files:
    """The data files and the scratch files of a folder, as the model names them."""
    _names = None

    @classmethod
    def names(cls, part):
        if cls._names is None:
            cls._names = _Model.ask("files")
        return tuple(cls._names[part])


NAME_FIELD = qd.NAME_FIELDS  # catalog file -> (offset, width) of its name field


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


def field_span(name, field):
    """(start, end) of a field of the file's records, from the record layouts."""
    start = 0
    for field_name, width in qd.DATA_FILES[name]:
        if field_name == field:
            return start, start + width
        start += width
    raise KeyError(f"{name} has no field {field}")


def field_text(record, name, field):
    """The text of a field of one of the file's records, as the program reads it (decode)."""
    start, end = field_span(name, field)
    return decode(record[start:end])


def width_of(name, field):
    start, end = field_span(name, field)
    return end - start


def with_field(record, name, field, value):
    """The record with a field replaced: by a text (fixed to the field's width), or by
    bytes exactly as wide as the field."""
    start, end = field_span(name, field)
    data = qd.fixed(value, end - start) if isinstance(value, str) else value
    if len(data) != end - start:
        raise ValueError(f"{len(data)} bytes for the {end - start} of {field} in {name}")
    return record[:start] + data + record[end:]


def with_file(state, name, data):
    """The folder state with the file `name` holding `data`."""
    out = dict(state)
    out[name] = data
    return out


def stock_taken_off(products, sold):
    """The products file after a sale: each record whose Detalle, trimmed, is a key of
    `sold` loses that quantity off its Stock; the rest of the file stays as it is."""
    length = length_of("productos.dat")
    detalle, stock = field_span("productos.dat", "Detalle"), field_span("productos.dat", "Stock")
    for k in range(1, count(products, length) + 1):
        r = read_record(products, k, length)
        quantity = sold.get(decode(r[detalle[0]:detalle[1]]).strip())
        if quantity is not None:
            text = format_number(parse_number(decode(r[stock[0]:stock[1]])) - quantity)
            products = write_record(products, k, r[:stock[0]] + qd.fixed(text, stock[1] - stock[0]) + r[stock[1]:])
    return products


def rec(name, *texts):
    return qd.record(name, *texts)


def folder_state(folder):
    """The data files of a folder: name -> bytes, missing files left out."""
    return qd.files_of(folder)


def write_state(folder, state):
    """The data files of `state` in `folder`, its scratch files gone. The folder holds a
    fresh copy of its data, so that a start owes none and copies nothing beside the
    test's actions (the copies' own tests, copies_test.py, start without one)."""
    owe_no_copy(folder)
    for name in _Files.names("data") + _Files.names("scratch"):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            os.remove(path)
    for name, data in state.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def owe_no_copy(folder):
    """A copy in the folder of copies, made now, unless one is there already."""
    if not any(qd.copies_in(os.path.join(folder, qd.COPIES)).values()):
        qd.write_fresh_copy(folder)


def scratch_here(folder):
    return [n for n in _Files.names("scratch") if os.path.exists(os.path.join(folder, n))]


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


# ------------------------------------------------------------- the record model (C++)

def count(data, length):
    """The records a file of this length holds: length / record length, rounded half to even."""
    return _Model.ask("count", data=data.hex(), length=length)


def read_record(data, n, length):
    """Record n (from 1), padded with spaces where the file ends early."""
    return bytes.fromhex(_Model.ask("read_record", data=data.hex(), n=n, length=length))


def write_record(data, n, record):
    """The file with record n written, a gap before it filled with spaces."""
    return bytes.fromhex(_Model.ask("write_record", data=data.hex(), n=n, record=record.hex()))


def appended(data, record):
    return bytes.fromhex(_Model.ask("appended", data=data.hex(), record=record.hex()))


def rewritten(data, length, drop=0):
    """The deletion's copy: records 1 to the count, read padded, without record `drop`."""
    return bytes.fromhex(_Model.ask("rewritten", data=data.hex(), length=length, drop=drop))


def exchange_sorted(data, length, key):
    """The name sort as the exchange loop runs on the file."""
    return bytes.fromhex(_Model.ask("exchange_sorted", data=data.hex(), length=length, key=list(key)))


def name_entries(data, name):
    """What a listing of this catalog file shows: each record's name field, untrimmed."""
    return _Model.ask("name_entries", data=data.hex(), file=name)


def records(data, length):
    """The whole records of a file, in file order, and the bytes after the last one."""
    whole, tail = _Model.ask("records", data=data.hex(), length=length)
    return [bytes.fromhex(r) for r in whole], bytes.fromhex(tail)


def file_differences(name, actual, allowed):
    """'' when `actual` is one of the allowed images; else what is lost, doubled,
    half-written or reordered against the nearest of them."""
    return _Model.ask("file_differences", file=name, actual=actual.hex(), allowed=[a.hex() for a in allowed])


def folder_differences(actual, allowed):
    """'' when the folder is one allowed state as a whole (a sale is all or nothing)."""
    return _Model.ask("folder_differences", actual=_folder_hex(actual), allowed=[_folder_hex(a) for a in allowed])


def next_invoice(state):
    """The invoice number the sales window must show for this folder."""
    data = state.get("ventas.dat", b"")
    length = length_of("ventas.dat")
    n = count(data, length)
    if n == 0:
        return "1"
    text = decode(read_record(data, n, length)[:qd.DATA_FILES["ventas.dat"][0][1]])
    return format_number(parse_number(text) + 1)


def parse_number(text):
    """The number at the start of a text, as the program reads it (storage's ParseNumber)."""
    return float(_Model.ask("parse_number", text=text))


def format_number(value):
    """The text the program writes for a number (storage's FormatNumber)."""
    return _Model.ask("format_number", value=repr(float(value)))


# ------------------------------------------------------------------ a full disk

def fill(folder):
    """Fills the file system of `folder` to the last byte. Only a full disk ends it: a
    write refused for another reason (memory short, say) would leave room, and the
    actions after would then find some."""
    with open(os.path.join(folder, "relleno"), "wb", buffering=0) as f:
        for size in (4096, 1):
            try:
                while True:
                    f.write(b"\0" * size)
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    raise
    left = os.statvfs(folder).f_bavail
    if left:
        raise RuntimeError(f"{left} blocks still free in {folder} after filling it")


CLONE_NEWNS = 0x00020000


def own_mount_namespace():
    """Moves this process, and whatever it starts from now on, into a mount namespace of
    its own, whose mounts are not passed back to the machine's. Returns why not, or ''."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        return "no mount namespace of its own: " + os.strerror(ctypes.get_errno())
    r = subprocess.run(["mount", "--make-rprivate", "/"], capture_output=True, text=True)
    if r.returncode != 0:
        return "mount --make-rprivate / failed: " + r.stderr.strip()
    return ""


def mount_tmpfs(size):
    """A tmpfs of `size` on a new folder, mounted where no other process of the machine
    sees it. Mounted in the machine's namespace, anything could keep it busy when it is
    unmounted: stress-ng's io stressor, for one, opens every mount point it finds when it
    starts and holds them open until it ends, and a look through the temporary folder
    holds each folder in it for a moment; the umount then failed and the test with it,
    and the mount stayed."""
    if os.geteuid() != 0:
        return None, "not root, so no tmpfs can be mounted"
    why = own_mount_namespace()
    if why:
        return None, why
    point = tempfile.mkdtemp(prefix="quelvaro-full-")
    r = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "tmpfs", point], capture_output=True, text=True)
    if r.returncode != 0:
        os.rmdir(point)
        return None, "mount -t tmpfs failed: " + r.stderr.strip()
    return point, ""


def unmount_tmpfs(point):
    """Unmounts the tmpfs and removes its folder. Only this test and what it started can
    still be using it, so a failure is this test's: a program of it still running there."""
    r = subprocess.run(["umount", point], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError(f"umount {point} failed: {r.stderr.strip()}")
    os.rmdir(point)


class Outsider:
    """A process of the machine's mount namespace that holds a folder open, as stress-ng's
    io stressor holds every mount point it finds: started before the test leaves that
    namespace, and told the folder once the tmpfs is mounted on it."""

    HOLD = ("import os, sys\n"
            "fd = os.open(sys.stdin.readline().rstrip('\\n'), os.O_RDONLY | os.O_DIRECTORY)\n"
            "print('held', flush=True)\n"
            "sys.stdin.read()\n")

    def __init__(self):
        self._process = subprocess.Popen([sys.executable, "-c", self.HOLD], stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, text=True)

    def hold(self, folder):
        self._process.stdin.write(folder + "\n")
        self._process.stdin.flush()
        if self._process.stdout.readline() != "held\n":
            raise RuntimeError(f"the process outside could not open {folder}")

    def end(self):
        self._process.communicate()
