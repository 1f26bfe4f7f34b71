#!/usr/bin/python3
"""A desk that waits on its server, as the real program under Xvfb: the user clicks into
an empty box and types while the sale waits, and nothing of that lands in the box once
the wait is over, whether the server answers late or never (its process stopped: the
desk gives up at its deadline and says that the server does not answer). What the user
types after the wait goes where it always goes, and after a server that did not answer
the next sale connects again and is recorded.

The sale is held on the server by a trigger of the test's own that waits for a lock the
test holds (as tests/server/action_trap.h does), so that the test types only once the
desk is known to wait.

    test_waits.py --program PATH --datos PATH   (QUELVARO_PG_CLUSTER names the cluster)
"""

import contextlib
import os
import signal
import subprocess
import tempfile
import unittest

import e2e_support
import pg_cluster
import quelvaro_driver as qd

KEY = 4217
PRACTICE = {
    "clientes.dat": [("1", "Ana", "Baez", "Toby")],
    "productos.dat": [("P1", "Collar", "3", "100", "1")],
    "proveedores.dat": [],
    "ventas.dat": [("1", "01/12/2026", "1", "Efectivo", "3")],
    "detalleventas.dat": [("1", "Collar", "1")],
}
TRAP = f"""
CREATE FUNCTION prueba_espera() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF NOT pg_try_advisory_xact_lock_shared({KEY}) THEN
    PERFORM set_config('lock_timeout', '0', true);
    PERFORM pg_advisory_xact_lock_shared({KEY});
  END IF;
  RETURN NULL;
END $$;
CREATE TRIGGER prueba_espera AFTER INSERT ON ventas FOR EACH ROW EXECUTE FUNCTION prueba_espera();
"""
# Advisory locks of the same key in other tests' databases of the cluster are theirs.
THIS_DATABASE = "database = (SELECT oid FROM pg_database WHERE datname = current_database())"
CAUGHT = f"SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND objid = {KEY} AND {THIS_DATABASE}"


class HeldLock:
    """The lock that the trigger waits for, held by a psql session of the test's own."""

    def __init__(self, db):
        self.db = db
        self.psql = subprocess.Popen([os.path.join(pg_cluster.BIN, "psql"), "-X", "-q", "-d", db.owner_conninfo],
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
        self.send(f"SELECT pg_advisory_lock({KEY});")
        qd.wait_for(lambda: db.sql(f"SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted "
                                   f"AND objid = {KEY} AND {THIS_DATABASE}").strip() == "1", "the test's lock")

    def send(self, statement):
        self.psql.stdin.write(statement + "\n")
        self.psql.stdin.flush()

    def release(self):
        self.send(f"SELECT pg_advisory_unlock({KEY});")

    def close(self):
        self.psql.stdin.close()
        self.psql.wait(60)


class Waits(unittest.TestCase):
    def setUp(self):
        self.assertTrue(e2e_support.OPTIONS.datos, "give --datos PATH, the quelvaro-datos program")
        stack = contextlib.ExitStack()
        self.addCleanup(stack.close)
        scratch = stack.enter_context(tempfile.TemporaryDirectory(prefix="quelvaro-waits-"))
        self.db = stack.enter_context(pg_cluster.Database())
        practice = os.path.join(scratch, "practica")
        os.makedirs(practice)
        for name, rows in PRACTICE.items():
            qd.write_data_file(practice, name, rows)
        setup = os.path.join(scratch, "preparacion")
        os.makedirs(setup)
        self.db.write_settings(setup, owner=True)
        r = subprocess.run([e2e_support.OPTIONS.datos, "importar", practice], cwd=setup, capture_output=True,
                           text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.db.sql(TRAP)
        desk = os.path.join(scratch, "puesto")
        os.makedirs(desk)
        self.db.write_settings(desk)
        self.s = stack.enter_context(qd.Session(e2e_support.PROGRAM, workdir=desk))
        self.s.wait_window("Ventas")
        self.lock = HeldLock(self.db)
        stack.callback(self.lock.close)
        self.stopped = None
        stack.callback(self.go_on)

    def go_on(self):
        if self.stopped:
            os.kill(self.stopped, signal.SIGCONT)
            self.stopped = None

    def sell_and_type_while_it_waits(self):
        """A sale of one line, held on the server; while it waits, a click into the empty
        box of line 6 and keys typed. The pid of the desk's server process."""
        s = self.s
        s.pick("Ventas", "cmbProductos(0)", "Collar")
        s.type_into("Ventas", "txtCantidad(0)", "2")
        box = s.control("Ventas", "txtCantidad(5)")  # read now: the waiting desk answers nothing
        s.click("Ventas", "cmdVender")
        backend = qd.wait_for(lambda: self.db.sql(CAUGHT).strip(), "the desk's sale to wait on the server")
        s.click_at(box.screen)
        s.type_text("42")
        return int(backend)

    def typed_after_the_wait(self):
        """What is typed once the desk answers again lands, and after it (in the order of the
        display's events) the input of the wait has been dealt with."""
        self.s.type_into("Ventas", "txtCantidad(6)", "7")
        self.assertEqual(self.s.text("Ventas", "txtCantidad(6)"), "7")

    def invoices(self):
        return [n.strip() for n in self.db.sql("SELECT numfactura FROM ventas_texto ORDER BY pos").splitlines()]

    def test_a_late_answer(self):
        self.sell_and_type_while_it_waits()
        self.lock.release()
        self.s.wait_for(lambda: self.s.text("Ventas", "lblNumfactura") == "3", "the sale to be recorded")
        self.typed_after_the_wait()
        self.assertEqual(self.s.text("Ventas", "txtCantidad(5)"), "")
        self.assertEqual(self.invoices(), ["1", "2"])

    def test_no_answer(self):
        backend = self.sell_and_type_while_it_waits()
        os.kill(backend, signal.SIGSTOP)
        self.stopped = backend
        prompt = self.s.wait_message(timeout=60).prompt
        self.assertIn(f"el servidor no respondió en 10 segundos", prompt)
        self.s.answer_message(prompt)
        self.go_on()
        self.typed_after_the_wait()
        self.assertEqual(self.s.text("Ventas", "txtCantidad(5)"), "")
        # Nothing of the sale that got no answer; the next one connects again and is recorded.
        qd.wait_for(lambda: self.db.sql(f"SELECT count(*) FROM pg_stat_activity WHERE pid = {backend}").strip() == "0",
                    "the stopped desk's session to end")
        self.assertEqual(self.invoices(), ["1"])
        self.lock.release()
        self.s.click("Ventas", "cmdVender")
        self.s.wait_for(lambda: self.s.text("Ventas", "lblNumfactura") == "3", "the next sale to be recorded")
        self.assertEqual(self.invoices(), ["1", "2"])


if __name__ == "__main__":
    # Not required of --list, which only names the cases.
    e2e_support.main(extra_options=[("--datos", {"default": None})])
