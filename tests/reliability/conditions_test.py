#!/usr/bin/python3
"""Hostile folders against the running program: a read-only working folder, a data file
without read permission (both as an unprivileged user, since root ignores file modes),
a full disk (a small tmpfs), a file-size limit, a data file that is a folder, leftover
temporary files of an earlier stop, data files whose length is no whole number of
records, records holding NUL bytes and bytes 0x80 to 0x9F, and a "ventas.dat" of a
million records. Each time the program must say in a Spanish message box, with the
application title, which file failed and why, and lose nothing: every data file as it
was, or as a completed step of the action left it; and once the trouble is gone the
same action works.

Run as root, the unprivileged cases re-run this script as the user "quelvaro-e2e"
(created once with useradd), with the whole display session as that user, so that its
message boxes are read through AT-SPI like the others.
"""

import os

import reliability_support as rs
from reliability_support import qd, rec
import e2e_support
from quelvaro_harness.runner import Checked, add_cases, check

USER = qd.UNPRIVILEGED_USER
TODAY = e2e_support.today()


def sales_folder():
    return {
        "clientes.dat": rec("clientes.dat", "1", "Ana", "Baez") + rec("clientes.dat", "2", "Eva", "Castro"),
        "productos.dat": rec("productos.dat", "P1", "Collar", "3", "4", "1")
        + rec("productos.dat", "P2", "Vacuna", "12.5", "10", "2"),
        "proveedores.dat": rec("proveedores.dat", "7", "4444", "Sur SA", "alimento"),
        "ventas.dat": rec("ventas.dat", "1", "01/12/2026", "2", "Efectivo", "9")
        + rec("ventas.dat", "2", "02/12/2026", "1", "Tarjeta", "25"),
        "detalleventas.dat": rec("detalleventas.dat", "1", "Collar", "3") + rec("detalleventas.dat", "2", "Vacuna", "2"),
    }


def sale_done(before, number="3"):
    """The folder after the sale typed by prepare_sale: Baez, 2 x Vacuna."""
    done = dict(before)
    done["ventas.dat"] = rs.appended(before["ventas.dat"], rec("ventas.dat", number, TODAY, "1", "Efectivo", "25"))
    done["detalleventas.dat"] = rs.appended(before["detalleventas.dat"], rec("detalleventas.dat", number, "Vacuna", "2"))
    done["productos.dat"] = rs.stock_taken_off(before["productos.dat"], {"Vacuna": 2})
    return done


def record_sale(s, next_invoice="4", timeout=None):
    """Presses "Efectuar venta" and waits until the window shows the next invoice number."""
    s.click("Ventas", "cmdVender")
    s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == next_invoice, "the sale recorded", timeout)


def prepare_sale(s):
    s.pick("Ventas", "cmbClientes", "Baez")
    s.type_into("Ventas", "txtCantidad(0)", "2", replace=True)
    s.type_into("Ventas", "cmbProductos(0)", "Vacuna", replace=True)


def expect_failure_message(s, file_name, reason, lead=None):
    """Waits for the program's failure message; it must name the file and the reason."""
    m = s.wait_message(qd.APP_TITLE)
    print(f"  told: {m.prompt}")
    ok = check(f'"{file_name}"' in m.prompt and reason in m.prompt, f"message {m.prompt!r} names {file_name} and {reason!r}")
    if lead:
        check(m.prompt.startswith(lead), f"message {m.prompt!r} starts with {lead!r}")
    m.answer("Aceptar")
    return ok


def no_message(s, title, box):
    """No message box came of what was done in window `title` (`box` is one of its text boxes)."""
    return check(rs.settled(s, title, box) is not None and not s.windows(qd.APP_TITLE), "no message box")


def start(s, state, invoice=None):
    rs.write_state(s.workdir, state)
    s.launch()
    s.wait_window("Ventas")
    if invoice is not None:
        s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == invoice, f"the invoice number {invoice}")


def open_catalog(s, title, button, entries=None):
    s.click("Ventas", button)
    s.wait_window(title)
    if entries is not None:
        s.wait_for(lambda: len(s.list_items(title, "List1")) == entries, f"{entries} entries in {title}")


def same_files(s, expected, what):
    d = rs.folder_differences(rs.folder_state(s.workdir), expected if isinstance(expected, list) else [expected])
    return check(not d, f"{what}: {d}")


# --------------------------------------------------------------- cases as the user

def case_read_only_folder(s):
    """A working folder that the user cannot write (its files can be)."""
    before = sales_folder()
    start(s, before, "3")
    os.chmod(s.workdir, 0o555)
    try:
        prepare_sale(s)
        s.click("Ventas", "cmdVender")
        expect_failure_message(s, "ventas.jnl.tmp", "no tiene permiso", "No se pudo registrar la venta.")
        same_files(s, before, "a sale refused in a read-only folder")
        check(s.text("Ventas", "lblNumfactura") == "3", "the invoice stays for another try")
        # An addition lands in the writable file; the sort through temp.tmp cannot.
        open_catalog(s, "Clientes", "cmdFormularioClientes", 2)
        s.type_into("Clientes", "Text1(2)", "Aguirre")
        s.click("Clientes", "cmdAltas")
        expect_failure_message(s, "temp.tmp", "no tiene permiso", "El registro se dio de alta")
        added = rs.appended(before["clientes.dat"], rec("clientes.dat", "", "", "Aguirre"))
        same_files(s, [before, dict(before, **{"clientes.dat": added})], "an addition in a read-only folder")
    finally:
        os.chmod(s.workdir, 0o755)
    # The folder writable again: the same sale goes through.
    s.close_window("Clientes")
    record_sale(s)
    state = rs.folder_state(s.workdir)
    same_files(s, sale_done(dict(before, **{"clientes.dat": state["clientes.dat"]})), "the sale once the folder is writable")


def case_unreadable_file(s):
    """A data file that the user may not read."""
    before = sales_folder()
    rs.write_state(s.workdir, before)
    os.chmod(os.path.join(s.workdir, "clientes.dat"), 0o200)
    s.launch()
    s.wait_window("Ventas")
    expect_failure_message(s, "clientes.dat", "no tiene permiso", "No se pudo leer la lista de clientes.")
    s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == "3", "the rest of the refresh")
    check(s.list_items("Ventas", "cmbClientes") == [], "no client listed")
    s.click("Ventas", "cmdFormularioClientes")
    expect_failure_message(s, "clientes.dat", "no tiene permiso", "No se pudo mostrar la lista.")
    s.wait_window("Clientes")
    s.type_into("Clientes", "Text1(2)", "Aguirre")
    s.click("Clientes", "cmdAltas")
    expect_failure_message(s, "clientes.dat", "no tiene permiso", "No se pudo dar de alta el registro.")
    os.chmod(os.path.join(s.workdir, "clientes.dat"), 0o600)
    same_files(s, before, "an unreadable file")
    # Readable again: the addition goes through.
    s.click("Clientes", "cmdAltas")
    s.wait_for(lambda: s.list_items("Clientes", "List1")[:1] == ["Aguirre".ljust(25)], "the addition")


USER_CASES = {
    "carpeta de trabajo de solo lectura": case_read_only_folder,
    "archivo de datos sin permiso de lectura": case_unreadable_file,
}


# --------------------------------------------------------------- cases as root

def case_full_disk(s):
    """A disk with no byte left: a small tmpfs mounted for the test."""
    before = sales_folder()
    start(s, before, "3")
    rs.fill(s.workdir)
    prepare_sale(s)
    s.click("Ventas", "cmdVender")
    expect_failure_message(s, "ventas.jnl.tmp", "no queda espacio en el disco", "No se pudo registrar la venta.")
    same_files(s, before, "a sale on a full disk")
    open_catalog(s, "Clientes", "cmdFormularioClientes", 2)
    s.type_into("Clientes", "Text1(2)", "Aguirre")
    s.click("Clientes", "cmdAltas")
    m = s.wait_message(qd.APP_TITLE)
    check("no queda espacio en el disco" in m.prompt and '"temp.tmp"' in m.prompt, f"addition on a full disk: {m.prompt!r}")
    m.answer("Aceptar")
    added = rs.appended(before["clientes.dat"], rec("clientes.dat", "", "", "Aguirre"))
    same_files(s, [before, dict(before, **{"clientes.dat": added})], "an addition on a full disk")
    check(not [n for n in rs.scratch_here(s.workdir)], f"no temporary file left: {rs.scratch_here(s.workdir)}")
    # Space again: the same sale goes through.
    os.remove(os.path.join(s.workdir, "relleno"))
    s.close_window("Clientes")
    record_sale(s)
    state = rs.folder_state(s.workdir)
    same_files(s, sale_done(dict(before, **{"clientes.dat": state["clientes.dat"]})), "the sale with space again")


def case_file_size_limit(s):
    """A file-size limit (ulimit -f, SIGXFSZ ignored) that "ventas.dat" has reached."""
    before = sales_folder()
    before["ventas.dat"] = b"".join(rec("ventas.dat", str(k), "01/12/2026", "1", "Efectivo", "1") for k in range(1, 11))
    before["ventas.dat"] += b" " * (1024 - len(before["ventas.dat"]))  # blank to the limit: 20.48 records
    s.program_prefix = ["sh", "-c", 'trap "" XFSZ; ulimit -f 2; exec "$0" "$@"']
    start(s, before, "1")
    prepare_sale(s)
    s.click("Ventas", "cmdVender")
    expect_failure_message(s, "ventas.dat", "el archivo alcanzó el tamaño máximo permitido", "No se pudo registrar la venta.")
    same_files(s, before, "a sale past the file-size limit")
    check(not rs.scratch_here(s.workdir), f"no temporary file left: {rs.scratch_here(s.workdir)}")


def case_folder_instead_of_file(s):
    """Data files that are folders."""
    before = sales_folder()
    del before["productos.dat"]
    rs.write_state(s.workdir, before)
    os.mkdir(os.path.join(s.workdir, "productos.dat"))
    s.launch()
    s.wait_window("Ventas")
    s.answer_message("Error al abrir la base de datos de productos")
    s.wait_for(lambda: s.text("Ventas", "lblNumfactura") == "3", "the rest of the refresh")
    s.click("Ventas", "cmdCalcularcosto")
    expect_failure_message(s, "productos.dat", "en su lugar hay una carpeta, no un archivo", "No se pudo calcular el costo.")
    s.click("Ventas", "cmdVender")
    expect_failure_message(s, "productos.dat", "en su lugar hay una carpeta, no un archivo", "No se pudo registrar la venta.")
    s.click("Ventas", "cmdFormularioProd")
    expect_failure_message(s, "productos.dat", "en su lugar hay una carpeta, no un archivo", "No se pudo mostrar la lista.")
    s.wait_window("Productos")
    s.type_into("Productos", "Text1(1)", "Gasa")
    s.click("Productos", "cmdAltas")
    expect_failure_message(s, "productos.dat", "en su lugar hay una carpeta, no un archivo", "No se pudo dar de alta")
    check(os.path.isdir(os.path.join(s.workdir, "productos.dat")), "the folder is still there")
    same_files(s, before, "data files beside a folder")
    check(not rs.scratch_here(s.workdir), f"no temporary file left: {rs.scratch_here(s.workdir)}")


def case_leftover_temporary_files(s):
    """Temporary files that a stop left: they add nothing and are gone after use."""
    before = sales_folder()
    before["clientes.dat"] = rec("clientes.dat", "2", "Eva", "Castro") + rec("clientes.dat", "1", "Ana", "Baez")
    start(s, before, "3")
    for name in ("temp.tmp", "tempo.tmp", "temporal.tmp", "ventas.jnl.tmp"):
        with open(os.path.join(s.workdir, name), "wb") as f:
            f.write(b"restos de una parada " * 7)
    open_catalog(s, "Clientes", "cmdFormularioClientes", 2)
    no_message(s, "Clientes", "Text1(0)")
    sorted_clients = rs.exchange_sorted(before["clientes.dat"], rs.length_of("clientes.dat"), rs.NAME_FIELD["clientes.dat"])
    check(os.path.isfile(os.path.join(s.workdir, "clientes.dat")), "clients file")
    open_catalog(s, "Productos", "cmdFormularioProd", 2)
    s.select_item("Productos", "List1", 0)
    s.click("Productos", "cmdBajas")
    s.answer_message("Está seguro de eliminar Collar", "Sí", "Confirmación para eliminar producto")
    s.wait_for(lambda: len(s.list_items("Productos", "List1")) == 1, "the deletion")
    s.close_window("Productos")
    s.close_window("Clientes")
    prepare_sale(s)
    record_sale(s)
    after_delete = dict(before, **{"clientes.dat": sorted_clients,
                                   "productos.dat": rs.rewritten(before["productos.dat"], rs.length_of("productos.dat"), 1)})
    same_files(s, sale_done(after_delete), "leftover temporary files")
    left = rs.scratch_here(s.workdir)
    # The clients' listing went through temp.tmp, the deletion through tempo.tmp and the
    # sale's journal through ventas.jnl.tmp; only the suppliers' file was left alone.
    check(left == ["temporal.tmp"], f"the used temporary files are gone: {left}")


def case_partial_records(s):
    """Data files whose length is no whole number of records."""
    before = sales_folder()
    before["clientes.dat"] += rec("clientes.dat", "3", "Luis", "Zapata")[:70]  # 2.58 records: counts as 3
    before["ventas.dat"] += rec("ventas.dat", "9", "09/12/2026")[:20]  # 2.4 records: counts as 2
    start(s, before, "3")
    no_message(s, "Ventas", "txtCantidad(0)")
    open_catalog(s, "Clientes", "cmdFormularioClientes", 3)
    check(s.list_items("Clientes", "List1") == rs.name_entries(before["clientes.dat"], "clientes.dat"), "the list")
    s.type_into("Clientes", "Text1(2)", "Aguirre")
    s.click("Clientes", "cmdAltas")
    s.wait_for(lambda: len(s.list_items("Clientes", "List1")) == 4, "the addition")
    no_message(s, "Clientes", "Text1(0)")
    added = rs.appended(before["clientes.dat"], rec("clientes.dat", "", "", "Aguirre"))
    expected_clients = rs.exchange_sorted(added, rs.length_of("clientes.dat"), rs.NAME_FIELD["clientes.dat"])
    s.close_window("Clientes")
    prepare_sale(s)
    record_sale(s)
    same_files(s, sale_done(dict(before, **{"clientes.dat": expected_clients})), "partial records")


ODD = bytes([0]) * 3 + bytes(range(0x80, 0xA0))  # 35 bytes: NUL and every byte 0x80 to 0x9F


def case_nul_and_c1_bytes(s):
    """NUL bytes and bytes 0x80 to 0x9F come back byte for byte."""
    odd = rs.with_field(rec("clientes.dat", "9", "Raro", "Mendez"), "clientes.dat", "Animal", ODD[:25])
    odd = rs.with_field(odd, "clientes.dat", "Notas", ODD[25:] + b"\0" * 20)
    odd_product = rs.with_field(rec("productos.dat", "P9", "", "1", "1"), "productos.dat", "Detalle",
                                b"Z" + bytes(range(0x80, 0x98)))
    before = sales_folder()
    before["clientes.dat"] = odd + before["clientes.dat"]
    before["productos.dat"] += odd_product
    start(s, before, "3")
    open_catalog(s, "Clientes", "cmdFormularioClientes", 3)
    listed = rs.exchange_sorted(before["clientes.dat"], rs.length_of("clientes.dat"), rs.NAME_FIELD["clientes.dat"])
    check(s.list_items("Clientes", "List1") == rs.name_entries(listed, "clientes.dat"), "the clients listed")
    # Another record changed: Baez gets a new first name.
    index = [e.strip() for e in s.list_items("Clientes", "List1")].index("Baez")
    s.select_item("Clientes", "List1", index)
    s.type_into("Clientes", "Text1(1)", "Ana Maria", replace=True)
    s.click("Clientes", "cmdModificar")
    s.wait_for(lambda: s.text("Clientes", "Text1(1)") == "", "the modification")
    no_message(s, "Clientes", "Text1(0)")
    changed = rs.write_record(listed, index + 1, rs.with_field(rs.read_record(listed, index + 1, rs.length_of("clientes.dat")),
                                                               "clientes.dat", "Nombre", "Ana Maria"))
    expected_clients = rs.exchange_sorted(changed, rs.length_of("clientes.dat"), rs.NAME_FIELD["clientes.dat"])
    state = rs.folder_state(s.workdir)
    check(state["clientes.dat"] == expected_clients, "the clients file after the modification")
    check(odd in rs.records(state["clientes.dat"], rs.length_of("clientes.dat"))[0], "the record with NUL and 0x80-0x9F bytes is intact")
    # The products: listed (the odd name sorts last) and another product modified.
    open_catalog(s, "Productos", "cmdFormularioProd", 3)
    s.select_item("Productos", "List1", 0)
    s.type_into("Productos", "Text1(3)", "7", replace=True)
    s.click("Productos", "cmdModificar")
    s.wait_for(lambda: s.text("Productos", "Text1(3)") == "", "the modification")
    no_message(s, "Productos", "Text1(0)")
    products = rs.folder_state(s.workdir)["productos.dat"]
    check(odd_product in rs.records(products, rs.length_of("productos.dat"))[0], "the product with bytes 0x80-0x97 in its name is intact")
    expected_products = rs.write_record(before["productos.dat"], 1, rec("productos.dat", "P1", "Collar", "3", "7", "1"))
    same_files(s, dict(before, **{"clientes.dat": expected_clients, "productos.dat": expected_products}), "odd bytes")


def case_million_sales(s):
    """A "ventas.dat" of 1,000,000 records: the next invoice number follows the last."""
    before = sales_folder()
    line, length = rec("ventas.dat", "0", "01/01/2026", "1", "Efectivo", "1"), rs.length_of("ventas.dat")
    first, last = rs.field_span("ventas.dat", "NumFactura")
    before["ventas.dat"] = b"".join(line[:first] + qd.fixed(str(k), last - first) + line[last:] for k in range(1, 1_000_001))
    start(s, before, "1000001")
    prepare_sale(s)
    record_sale(s, "1000002", 60)
    state = rs.folder_state(s.workdir)
    check(len(state["ventas.dat"]) == length * 1_000_001, "one more sale record")
    check(state["ventas.dat"][:length * 1_000_000] == before["ventas.dat"], "the million records unchanged")
    check(state["ventas.dat"][-length:] == rec("ventas.dat", "1000001", TODAY, "1", "Efectivo", "25"), "the new sale")


ROOT_CASES = {
    "archivo que no cabe en el disco lleno (tmpfs)": case_full_disk,
    "límite de tamaño de archivo (ulimit -f)": case_file_size_limit,
    "archivo de datos que es una carpeta": case_folder_instead_of_file,
    "archivos temporales de una parada anterior": case_leftover_temporary_files,
    "archivos cuyo largo no es un número entero de registros": case_partial_records,
    "registros con bytes NUL y 0x80 a 0x9F": case_nul_and_c1_bytes,
    "ventas.dat de 1.000.000 de registros": case_million_sales,
}


def run_case(program, case, workdir=None):
    with qd.Session(program, workdir=workdir, launch=False) as s:
        case(s)
        check(s.alive(), "the program is still running")


def as_user(program):
    """Re-runs the unprivileged cases as USER, from copies that the user can read (the
    harness goes with the copy of the driver)."""
    here = os.path.dirname(os.path.abspath(__file__))
    e2e = os.path.join(os.path.dirname(here), "e2e")
    files = {"reliability/conditions_test.py": os.path.join(here, "conditions_test.py"),
             "reliability/reliability_support.py": os.path.join(here, "reliability_support.py"),
             "e2e/quelvaro_driver.py": os.path.join(e2e, "quelvaro_driver.py"),
             "e2e/e2e_support.py": os.path.join(e2e, "e2e_support.py"),
             "quelvaro": program}
    # The record layouts, the designs, the record model and the program's double-click
    # rule come from the C++ tools.
    tools = {}
    for variable, name in (qd.FACTS_TOOL, rs.MODEL_TOOL, qd.STYLE_HINTS_TOOL):
        files[name] = qd.built_tool(variable, name)
        tools[variable] = "{copy}/" + name
    return qd.as_unprivileged_user(files, ["{copy}/reliability/conditions_test.py", "--program", "{copy}/quelvaro",
                                           "--only", "user"], env=tools)


class Conditions(Checked):
    """Each case in a session of its own."""

    def test_user(self):
        """the cases that need an unprivileged user: as that user, when run as root"""
        if os.geteuid() == 0:
            self.assertEqual(as_user(e2e_support.PROGRAM), 0, f"the unprivileged cases as {USER} (see their output above)")
            return
        for name, case in USER_CASES.items():
            with self.subTest(name):
                run_case(e2e_support.PROGRAM, case)

    def run_root_case(self, case):
        if case is not case_full_disk:
            return run_case(e2e_support.PROGRAM, case)
        # A process of the machine holds the mount point's folder from the case's start
        # to the umount: what it holds must not be the tmpfs.
        outsider = rs.Outsider()
        try:
            point, why = rs.mount_tmpfs("128k")
            if point is None:
                self.skipTest(f"{why}; the file-size limit case stands for a full disk")
            try:
                outsider.hold(point)
                run_case(e2e_support.PROGRAM, case, workdir=point)
            finally:
                rs.unmount_tmpfs(point)
        finally:
            outsider.end()


add_cases(Conditions, {case.__name__.removeprefix("case_"): (name, lambda test, case=case: test.run_root_case(case))
                       for name, case in ROOT_CASES.items()})


if __name__ == "__main__":
    e2e_support.main()
