"""The copies of a data folder as the program writes them: its folder of copies
("copias"), one folder a copy named by its date and time, and in each the data files
with a manifest (src/copies/copy_manifest.h) that gives each file's size and SHA-256.
A test writes a fresh copy so that a start owes none (the program then copies only at
its end), and reads copies back to judge them."""

import datetime
import hashlib
import os
import re

from .records import DATA_FILES

COPIES = "copias"
MANIFEST = "manifiesto.txt"
_NAME = re.compile(r"^\d{4}-\d{2}-\d{2}_\d{6}(-\d{1,9})?$")


def copy_name(moment):
    """The name of a copy made at `moment` (a datetime, local time)."""
    return moment.strftime("%Y-%m-%d_%H%M%S")


def read_manifest(path):
    """The manifest of the copy in `path` as {"form", "sequence", "made", "files": {name:
    (size, sha256) or None}}, or None when it is not a whole manifest of this form."""
    try:
        with open(os.path.join(path, MANIFEST), "rb") as f:
            text = f.read().decode("utf-8")
    except (OSError, UnicodeDecodeError):
        return None
    if not text.endswith("\n"):
        return None
    lines = text[:-1].split("\n")
    if len(lines) != 3 + len(DATA_FILES) + 1 or lines[0] != "quelvaro copia 1" or lines[-1] != "fin":
        return None
    try:
        sequence = int(lines[1].split(" ")[1])
        made = int(lines[2].split(" ")[1])
    except (IndexError, ValueError):
        return None
    files = {}
    for line in lines[3:-1]:
        words = line.split(" ")
        if words[0] not in DATA_FILES or words[0] in files:
            return None
        files[words[0]] = None if words[1:] == ["ausente"] else (int(words[1]), words[2])
    return {"form": 1, "sequence": sequence, "made": made, "files": files}


def copies_in(place):
    """{name: manifest or None} of every folder of `place` with a copy's name."""
    if not os.path.isdir(place):
        return {}
    return {name: read_manifest(os.path.join(place, name)) for name in sorted(os.listdir(place))
            if _NAME.match(name) and os.path.isdir(os.path.join(place, name)) and not os.path.islink(os.path.join(place, name))}


def files_of(path):
    """The data files of a folder: name -> bytes, missing ones left out."""
    out = {}
    for name in DATA_FILES:
        full = os.path.join(path, name)
        if os.path.isfile(full):
            with open(full, "rb") as f:
                out[name] = f.read()
    return out


def checks(path, manifest):
    """Whether the copy's files are those that its manifest names."""
    files = files_of(path)
    for name, entry in manifest["files"].items():
        if entry is None:
            if name in files:
                return False
            continue
        if name not in files or len(files[name]) != entry[0] or hashlib.sha256(files[name]).hexdigest() != entry[1]:
            return False
    return True


def whole_copies(place):
    """{name: manifest} of the whole copies of `place` whose files check."""
    return {name: m for name, m in copies_in(place).items() if m is not None and checks(os.path.join(place, name), m)}


def write_fresh_copy(folder, moment=None):
    """A whole copy of the data files of `folder`, made `moment` (now), in its folder of
    copies, numbered after those there: a start of the program then owes no copy."""
    moment = moment or datetime.datetime.now()
    place = os.path.join(folder, COPIES)
    os.makedirs(place, exist_ok=True)
    sequence = 1 + max([m["sequence"] for m in copies_in(place).values() if m] or [0])
    path = os.path.join(place, copy_name(moment))
    os.makedirs(path)
    lines = ["quelvaro copia 1", f"secuencia {sequence}", f"hecha {int(moment.timestamp())} {moment:%d/%m/%Y %H:%M:%S}"]
    for name, data in ((n, files_of(folder).get(n)) for n in DATA_FILES):
        if data is None:
            lines.append(f"{name} ausente")
            continue
        with open(os.path.join(path, name), "wb") as f:
            f.write(data)
        lines.append(f"{name} {len(data)} {hashlib.sha256(data).hexdigest()}")
    with open(os.path.join(path, MANIFEST), "w", encoding="utf-8") as f:
        f.write("\n".join(lines + ["fin"]) + "\n")
    return path
