#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target (tests/fuzz/corpus/<target>/): a few
small inputs that reach every branch of the input's format, from which libFuzzer
grows its own. Run again after changing an input format.

The records are made from the data files' layouts as the C++ sources give them,
through the build's test_facts (tests/e2e/quelvaro_harness/records.py): build first
(`make build`), or set QUELVARO_TEST_FACTS to that tool."""

import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "e2e"))
sys.dont_write_bytecode = True

from quelvaro_harness.records import DATA_FILES, record  # noqa: E402

NO_FAULT = b"\x00\x00"


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def named_record(file_name, **texts):
    """One record of a data file from the texts of the fields named; the others empty."""
    names = [name for name, _ in DATA_FILES[file_name]]
    unknown = set(texts) - set(names)
    if unknown:
        raise ValueError(f"{file_name} has no field {', '.join(sorted(unknown))}")
    return record(file_name, *(texts.get(name, "") for name in names))


def cliente(code, surname):
    return named_record("clientes.dat", Codigo=code, Nombre="Ana", Apellido=surname, Animal="Perro",
                        Fecha="01/02/2026")


def producto(code, name, stock, minimum):
    return named_record("productos.dat", Codigo=code, Detalle=name, Precio="12.5", Stock=stock, StockMinimo=minimum)


def proveedor(code, name):
    return named_record("proveedores.dat", Codigo=code, Telefono="011-456", ApellidoCompania=name, Producto="Vacunas")


def venta(number):
    return named_record("ventas.dat", NumFactura=number, Fecha="22/12/2026", CodigoCliente="1", FormaPago="Efectivo",
                        Total="25")


def detalle(number):
    return named_record("detalleventas.dat", NumFactura=number, Producto="Vacuna", Cantidad="2")


def numbers():
    texts = ["12.5", "-0", "1E999", "-1D-400", " 1 2 . 5 e - 3", "nan", "inf", ".5", "5.", "--3", "12,50",
             "2 unidades", "\t7\n", "0.000012345678901234567", "123456789012345678"]
    for k, text in enumerate(texts):
        write("numbers", "text-%02d" % k, text.encode("latin-1"))
    doubles = [1.7976931348623157e308, 5e-324, float("inf"), float("-inf"), float("nan"), 0.1, -2.0, 1e15, 1e-5]
    for k, value in enumerate(doubles):
        write("numbers", "double-%02d" % k, struct.pack("<d", value))


def record_files():
    files = [
        b"".join(cliente(str(k), s) for k, s in enumerate(["Ruiz", "Abad", "Lopez", "Abad"])),
        b"".join(producto(str(k), n, st, mi) for k, (n, st, mi) in enumerate([("Vacuna", "3", "5"), ("Gasa", "9", "2"),
                                                                              ("Pipeta", "", "1")])),
        b"".join(proveedor(str(k), n) for k, n in enumerate(["Sur", "Norte", "Ñandú"])),
        b"".join(venta(str(k)) for k in range(1, 4)),
        b"".join(detalle(str(k)) for k in range(1, 4)),
    ]
    for which, data in enumerate(files):
        write("record_files", "whole-%d" % which, bytes([which]) + NO_FAULT + b"\x01" + data)
        # Half a record more at the end, and bytes of every kind in it.
        write("record_files", "partial-%d" % which, bytes([which]) + NO_FAULT + b"\x02" + data + bytes(range(0x7e, 0xa0)))
        write("record_files", "missing-%d" % which, bytes([which | 0x80]) + NO_FAULT + b"\x00")
        for kind in range(5):
            write("record_files", "fault-%d-%d" % (which, kind), bytes([which, 0x80 + kind + 5 * which, 3 + kind, 1]) + data)


def name_sort():
    surnames = [["Lopez", "Lopez", "Diaz"], ["Zapata", "Ñuñez", "Abad", " Zapata", "alvarez", "Alvarez"], []]
    for k, names in enumerate(surnames):
        write("name_sort", "clientes-%d" % k, b"\x00" + b"".join(cliente(str(n), s) for n, s in enumerate(names)))
    write("name_sort", "productos-half", b"\x01" + producto("1", "Zeta", "1", "1") + producto("2", "Alfa", "1", "1")[:40])
    write("name_sort", "proveedores-equal", b"\x82" + b"".join(proveedor(str(n), "B") for n in range(7)))


def journal_bytes(files):
    body = b"QVJOURN1" + struct.pack("<Q", len(files))
    for name, existed, length, regions in files:
        body += struct.pack("<Q", len(name)) + name + struct.pack("<QQQ", existed, length, len(regions))
        for offset, data in regions:
            body += struct.pack("<QQ", offset, len(data)) + data
    hash_ = 2166136261
    for b in body:
        hash_ = ((hash_ ^ b) * 16777619) & 0xFFFFFFFF
    return body + struct.pack("<Q", hash_)


def data_file(index, data):
    return bytes([index]) + struct.pack("<H", len(data)) + data


def journal():
    ventas = b"".join(venta(str(k)) for k in range(1, 3))
    productos = producto("1", "Vacuna", "8", "1") + producto("2", "Gasa", "3", "1")
    sale = [(b"ventas.dat", 1, len(ventas), []), (b"detalleventas.dat", 0, 0, []),
            (b"productos.dat", 1, len(productos), [(0, producto("1", "Vacuna", "10", "1"))])]
    folder = bytes([3]) + data_file(0, ventas + venta("3")) + data_file(1, detalle("3")) + data_file(2, productos)
    write("journal", "sale", b"\x00" + folder + NO_FAULT + journal_bytes(sale))
    write("journal", "sale-failing", b"\x00" + folder + b"\x85\x04" + journal_bytes(sale))
    write("journal", "garbage", b"\x00" + bytes([1]) + data_file(4, b"an earlier one") + NO_FAULT + b"\x01garbage")
    write("journal", "cut", b"\x00" + folder + NO_FAULT + journal_bytes(sale)[:-9])
    write("journal", "body", b"\x01" + folder + NO_FAULT + journal_bytes(sale)[:-8])
    write("journal", "outside", b"\x00" + folder + NO_FAULT + journal_bytes([(b"../x", 1, 4, [])]))
    write("journal", "past-length", b"\x00" + folder + NO_FAULT + journal_bytes([(b"ventas.dat", 1, 4, [(3, b"xy")])]))
    # Built by the program's own writer from choices: two files, one region.
    write("journal", "built", b"\x02\x00" + NO_FAULT + b"\x02\x00\x01\x10\x00\x01\x00\x00\x05abcde\x02\x00\x00\x00\x00")


if __name__ == "__main__":
    numbers()
    record_files()
    name_sort()
    journal()
