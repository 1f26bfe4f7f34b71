"""The data files: their record layouts as the C++ sources give them (test_facts), and
records made from field texts and read back."""

import os

from .tools import Facts

# file name -> ((field name, width), ...)
DATA_FILES = Facts("data_files", "file", lambda f: tuple((name, width) for name, width in f["fields"]))
# catalog file -> (offset, width) of the name field that its list shows and its sort orders by; None for the others
NAME_FIELDS = Facts("data_files", "file", lambda f: tuple(f["name_field"]) if "name_field" in f else None)


def record_length(file_name):
    return sum(width for _, width in DATA_FILES[file_name])


def fixed(text, width):
    """A fixed-width field: the text in Windows-1252, cut at the width or filled with spaces."""
    return text.encode("cp1252")[:width].ljust(width, b" ")


def record(file_name, *texts):
    """One record of a data file from its field texts, in field order (missing ones empty)."""
    fields = DATA_FILES[file_name]
    if len(texts) > len(fields):
        raise ValueError(f"{file_name} has {len(fields)} fields, not {len(texts)}")
    texts = list(texts) + [""] * (len(fields) - len(texts))
    return b"".join(fixed(text, width) for text, (_, width) in zip(texts, fields))


def write_data_file(folder, file_name, rows):
    """Writes a data file of records, each row a sequence of field texts."""
    with open(os.path.join(folder, file_name), "wb") as f:
        for row in rows:
            f.write(record(file_name, *row))


def read_data_file(folder, file_name):
    """The bytes of a data file, or None when it does not exist."""
    path = os.path.join(folder, file_name)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def records(data, file_name):
    """The records of a data file's bytes as dicts of their field texts, untrimmed."""
    length = record_length(file_name)
    out = []
    for start in range(0, len(data) - len(data) % length, length):
        chunk, offset, values = data[start:start + length], 0, {}
        for name, width in DATA_FILES[file_name]:
            values[name] = chunk[offset:offset + width].decode("cp1252")
            offset += width
        out.append(values)
    return out
