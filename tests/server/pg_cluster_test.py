#!/usr/bin/python3
"""The Python side of the test cluster (tests/e2e/pg_cluster.py), as the end-to-end tests
use it: a database of a test's own, a desk folder's quelvaro.servidor for it, and
quelvaro-datos run from that folder.

    pg_cluster_test.py --datos PATH   (QUELVARO_PG_CLUSTER names the running cluster)
"""

import argparse
import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import pg_cluster  # noqa: E402

DATOS = None


def client(surname):
    """A clients' record (120 bytes): Codigo, Nombre, Apellido, Animal, Fecha, Notas."""
    fields = [("1", 10), ("Ana", 20), (surname, 25), ("Gato", 25), ("", 10), ("", 30)]
    return b"".join(text.encode("cp1252").ljust(width, b" ") for text, width in fields)


class DatabaseForATest(unittest.TestCase):
    def test_a_desk_folder_reaches_its_own_database(self):
        with tempfile.TemporaryDirectory() as desk, pg_cluster.Database() as db, pg_cluster.Database() as other:
            self.assertNotEqual(db.name, other.name)
            db.write_settings(desk, owner=True)
            with open(os.path.join(desk, "quelvaro.servidor"), encoding="utf-8") as f:
                self.assertIn(db.owner_conninfo, f.read())
            data = os.path.join(desk, "datos")
            os.mkdir(data)
            with open(os.path.join(data, "clientes.dat"), "wb") as f:
                f.write(client("Pérez") + client("Ñandú"))
            r = subprocess.run([DATOS, "importar", data], cwd=desk, capture_output=True, text=True, timeout=120)
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertEqual(db.sql("SELECT apellido FROM clientes_texto ORDER BY pos"), "Pérez\nÑandú\n")
            self.assertEqual(other.sql("SELECT count(*) FROM clientes"), "0\n")
            name = db.name
            self.assertIn(name, pg_cluster.test_databases(pg_cluster.running_record()))
        self.assertNotIn(name, pg_cluster.test_databases(pg_cluster.running_record()))

    def test_without_the_cluster_a_test_is_told_so(self):
        saved = os.environ.pop(pg_cluster.CLUSTER_VARIABLE)
        try:
            with self.assertRaisesRegex(pg_cluster.ClusterError, "QUELVARO_PG_CLUSTER is not set"):
                pg_cluster.Database()
            with tempfile.TemporaryDirectory() as nothing:
                os.environ[pg_cluster.CLUSTER_VARIABLE] = nothing
                with self.assertRaisesRegex(pg_cluster.ClusterError, "no PostgreSQL cluster is running in"):
                    pg_cluster.Database()
        finally:
            os.environ[pg_cluster.CLUSTER_VARIABLE] = saved


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--datos", required=True)
    options, rest = parser.parse_known_args()
    DATOS = options.datos
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
