#!/usr/bin/python3
"""The setting up of a practice's server in docs/server.md, followed as whoever sets
up a practice follows it. Each step that the page labels (`<!-- admin-step: NAME -->`
before a fenced block) is taken as it is written, on new clusters of the test's own
that listen on 127.0.0.1; only the practice's address, network and port become the
test's, and the folders of the copies the test's scratch folders:

- the server's settings, the roles and the database, the pg_hba.conf line;
- the owner's quelvaro.servidor and password file, and `quelvaro-datos preparar`;
- a desk's, and a sale that a windowless desk (store_desk) records and then may neither
  change nor delete; the reports' login reading the views;
- the nightly copy, brought back on a second new server in the page's order, where
  `preparar` finds the tables and the desk sells on;
- the owner bringing back a record that a desk deleted.

    admin_steps_test.py --doc PATH --datos PATH --desk PATH
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import pg_cluster  # noqa: E402

OPTIONS = None
PRACTICE_HOST = "192.168.1.10"
PRACTICE_NETWORK = "192.168.1.0/24"
HOST = pg_cluster.ADDRESS


def documented_steps(path):
    """The labelled blocks of the page: name -> text, without the list's indent."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    steps = {}
    for match in re.finditer(r"^( *)<!-- admin-step: ([a-z-]+) -->\n\1```[a-z]*\n(.*?)^\1```$", text, re.M | re.S):
        steps[match.group(2)] = textwrap.dedent(match.group(3))
    return steps


def here(text, port):
    """A step's text with the test's server in place of the practice's."""
    text = text.replace(PRACTICE_NETWORK, f"{HOST}/32").replace(PRACTICE_HOST, HOST)
    return text.replace(":5432:", f":{port}:")


def write(path, text, mode=None):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if mode is not None:
        os.chmod(path, mode)


class Server:
    """A new cluster of the test's own, set up with steps 1 and 3 of the page."""

    def __init__(self, scratch, name, steps):
        self.folder = os.path.join(scratch, name)
        hba = [line for line in here(steps["pg-hba"], 0).splitlines() if line.strip()]
        pg_cluster.start(self.folder, None, tcp=True, hba=hba)
        self.record = pg_cluster.read_record(self.folder)
        self.port = self.record["port"]
        with open(os.path.join(self.record["data"], "postgresql.conf"), "a", encoding="utf-8") as f:
            f.write("\n# The page's settings\n" + here(steps["server-settings"], self.port))
        self.admin("SELECT pg_reload_conf()")

    def admin_environment(self):
        """As the server's administrator on the server itself (`sudo -u postgres`)."""
        return {"PGHOST": self.record["socket"], "PGPORT": self.port, "PGUSER": self.record["superuser"]}

    def admin(self, sql, dbname="postgres"):
        return run(["psql", "-X", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d", dbname, "-c", sql],
                   self.admin_environment()).stdout

    def stop(self):
        pg_cluster.stop(self.folder)


def run(args, environment, cwd=None, stdin=None, check=True, shell=False):
    """A program with only the given environment (and the PostgreSQL programs on PATH)."""
    env = {"LANG": "C.UTF-8", "PATH": f"{pg_cluster.BIN}:/usr/sbin:/usr/bin:/sbin:/bin"}
    env.update(environment)
    r = subprocess.run(["bash", "-e", "-c", args] if shell else args, cwd=cwd, env=env, input=stdin,
                       capture_output=True, text=True, timeout=120)
    if check and r.returncode != 0:
        raise AssertionError(f"{args} ended with {r.returncode}:\n{r.stdout}{r.stderr}")
    return r


class AdminSteps(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.steps = documented_steps(OPTIONS.doc)
        cls.scratch = tempfile.mkdtemp(prefix="quelvaro-admin-")
        cls.servers = []

    @classmethod
    def tearDownClass(cls):
        for server in cls.servers:
            server.stop()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def new_server(self, name):
        server = Server(self.scratch, name, self.steps)
        self.servers.append(server)
        return server

    def person(self, name, server, password_step, settings_step=None):
        """Someone's computer: a home with the password file of the step, and a folder
        with the quelvaro.servidor of the step; the environment of their programs."""
        home = os.path.join(self.scratch, f"{name}-{server.port}")
        os.makedirs(home, exist_ok=True)
        write(os.path.join(home, ".pgpass"), here(self.steps[password_step], server.port), 0o600)
        if settings_step:
            write(os.path.join(home, "quelvaro.servidor"), here(self.steps[settings_step], server.port))
        return home, {"HOME": home, "PGPORT": server.port}

    def preparar(self, server):
        folder, environment = self.person("dueno", server, "owner-pgpass", "owner-settings")
        return run([OPTIONS.datos, "preparar"], environment, cwd=folder)

    def desk(self, server, orders):
        """recepcion1's desk, given the orders; its answers."""
        folder, environment = self.person("recepcion1", server, "desk-pgpass", "desk-settings")
        with open(os.path.join(folder, "quelvaro.servidor"), encoding="utf-8") as f:
            settings = f.read()
        r = run([OPTIONS.desk, "puesto", settings], environment, cwd=folder, stdin="\n".join(orders + ["fin"]) + "\n")
        return r.stdout.splitlines()

    def as_desk(self, server, sql):
        _, environment = self.person("recepcion1", server, "desk-pgpass")
        return run(["psql", "-X", "-d", f"host={HOST} dbname=quelvaro user=recepcion1", "-c", sql], environment,
                   check=False)

    def as_owner(self, server, sql):
        _, environment = self.person("dueno", server, "owner-pgpass")
        return run(["psql", "-X", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-d",
                    f"host={HOST} dbname=quelvaro user=quelvaro_dueno", "-c", sql], environment).stdout

    def test_the_documented_steps_as_written(self):
        for step in ("server-settings", "roles", "pg-hba", "owner-settings", "owner-pgpass", "desk-settings",
                     "desk-pgpass", "reports", "reports-pgpass", "nightly-copy", "restore", "bring-back"):
            self.assertIn(step, self.steps, f"the page has no step {step}")

        # Steps 1 to 3: the settings taken, the roles and the database made as written.
        server = self.new_server("servidor")
        self.assertEqual(server.admin("SHOW idle_in_transaction_session_timeout").strip(), "5s")
        self.assertEqual(server.admin("SHOW password_encryption").strip(), "scram-sha-256")
        run(["psql", "-X", "-v", "ON_ERROR_STOP=1", "-d", "postgres"], server.admin_environment(),
            stdin=self.steps["roles"])

        # Step 4: the owner prepares the database through the password file.
        prepared = self.preparar(server)
        self.assertEqual(prepared.stdout, f'Se crearon las tablas y vistas en el servidor "{HOST}, base quelvaro" y '
                                          f"se dieron los permisos a quelvaro_puesto y quelvaro_informes.\n")

        # Step 5: a desk sells, and may then neither change nor delete the sale.
        answers = self.desk(server, ["surtir Vacuna 10", "mostrar", "vender Vacuna 2"])
        self.assertEqual(answers[:2], ["surtido", "mostrada 1"], answers)
        self.assertTrue(answers[2].startswith("registrada 1 mostrada 1 "), answers)
        for sql in ("UPDATE ventas SET total = total", "DELETE FROM ventas", "DELETE FROM detalleventas"):
            with self.subTest(sql):
                refused = self.as_desk(server, sql)
                self.assertNotEqual(refused.returncode, 0, refused.stdout)
                self.assertIn("permission denied for table", refused.stderr)

        # Step 6: the reports' login reads the views, and nothing else.
        _, reports = self.person("informes1", server, "reports-pgpass")
        shown = run(here(self.steps["reports"], server.port), reports, shell=True).stdout
        self.assertIn("(1 row)", shown)
        self.assertRegex(shown, r"(?m)^ 1 +\|")
        refused = run(["psql", "-X", "-d", f"host={HOST} dbname=quelvaro user=informes1", "-c",
                       "SELECT * FROM ventas"], reports, check=False)
        self.assertIn("permission denied for table ventas", refused.stderr)

        # Step 7: the nightly copy (what cron runs, up to its copy off the machine).
        copies = os.path.join(self.scratch, "copias")
        os.makedirs(copies)
        line = next(line for line in self.steps["nightly-copy"].splitlines() if line and not line.startswith("#"))
        command = line.split(None, 5)[5].split(" && rsync")[0].replace("\\%", "%")
        run(command.replace("/var/backups/", copies + "/"), server.admin_environment(), shell=True)
        dumps = sorted(name for name in os.listdir(copies) if name.endswith(".dump"))
        self.assertEqual(len(dumps), 1, dumps)
        self.assertIn("quelvaro-roles.sql", os.listdir(copies))

        # Step 8: the copy brought back on a new server, in the page's order; then the
        # owner's preparar finds the tables, and the desk sells on.
        restored_name = re.search(r"quelvaro-\w+\.dump", self.steps["restore"]).group(0)
        shutil.copy(os.path.join(copies, dumps[0]), os.path.join(copies, restored_name))
        other = self.new_server("servidor-nuevo")
        run(self.steps["restore"], other.admin_environment(), cwd=copies, shell=True)
        again = self.preparar(other)
        self.assertEqual(again.stdout, f'Las tablas del servidor "{HOST}, base quelvaro" ya estaban preparadas: se '
                                       f"dieron los permisos a quelvaro_puesto y quelvaro_informes.\n")
        answers = self.desk(other, ["mostrar", "vender Vacuna 1"])
        self.assertEqual(answers[0], "mostrada 2", answers)
        self.assertTrue(answers[1].startswith("registrada 2 mostrada 2 "), answers)

        # A record that a desk deletes, brought back by the owner as the page says.
        self.assertEqual(self.as_desk(other, "DELETE FROM productos").returncode, 0)
        self.assertEqual(self.as_owner(other, "SELECT count(*) FROM productos").strip(), "0")
        bring_back = self.steps["bring-back"]
        listing, _, rest = bring_back.partition(";")
        found = self.as_owner(other, listing).splitlines()
        self.assertEqual(len(found), 1, found)
        deleted = found[0].split("|")[0]
        self.assertIn("quelvaro_recuperar(42)", rest)
        self.as_owner(other, rest.replace("quelvaro_recuperar(42)", f"quelvaro_recuperar({deleted})"))
        self.assertEqual(self.as_owner(other, "SELECT pos || '|' || detalle FROM productos_texto").strip(),
                         "1|Vacuna")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--doc", required=True)
    parser.add_argument("--datos", required=True)
    parser.add_argument("--desk", required=True)
    OPTIONS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
