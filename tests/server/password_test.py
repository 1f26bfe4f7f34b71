#!/usr/bin/python3
"""A desk that reaches its server with a password, as a practice's desks do: a cluster of
the test's own that listens on 127.0.0.1 with scram-sha-256 for the desks' role, and a
desk login with a password (pg_cluster.py --hba and --sql). The desk is the real
quelvaro-datos, run as another user than root (root reads any file, so an unreadable
password file could not be tried as root), with a scratch HOME, and PGPASSFILE or not.

Each way the password can fail is told word for word: a password file that is missing,
is no plain file, is open to others (libpq ignores it then, and says so only on
standard error), cannot be read, or has no line for the connection, each with the file,
the mode it needs and the exact line that libpq looked for; a wrong password, with the
file and the line; and with the right password the desk gets in.

    password_test.py --datos PATH
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import pg_cluster  # noqa: E402
import quelvaro_driver as qd  # noqa: E402  (the unprivileged account)

DATOS = None
LOGIN = "recepcion1"
PASSWORD = "clave-buena"

# libpq's words when the server asks for a password that libpq does not have.
NO_PASSWORD = 'connection to server at "127.0.0.1", port {port} failed: fe_sendauth: no password supplied'
REFUSED = f'connection to server at "127.0.0.1", port {{port}} failed: password authentication failed for user "{LOGIN}"'
ASKS = 'No se pudo conectar con el servidor de datos "{server}": el servidor pide una contraseña y '
NEEDS = (' Ese archivo debe tener la línea "{line}:" seguida de la contraseña, y solo su dueño puede leerlo '
         '(permisos 0600) (' + NO_PASSWORD + ').')

# Each case: what the password file is (None: none made), its mode, and whether
# PGPASSFILE names it (else it is ~/.pgpass), PGPASSWORD, and the sentence told.
CASES = [
    ("no file at PGPASSFILE", None, None, True, None,
     ASKS + 'no existe el archivo de contraseñas "{file}".' + NEEDS),
    ("no ~/.pgpass", None, None, False, None,
     ASKS + 'no existe el archivo de contraseñas "{file}".' + NEEDS),
    ("a file that others may read", "{line}:" + PASSWORD, 0o644, False, None,
     ASKS + 'el archivo de contraseñas "{file}" no se usa porque otros usuarios pueden leerlo o cambiarlo.' + NEEDS),
    ("a file that its group may write", "{line}:" + PASSWORD, 0o620, True, None,
     ASKS + 'el archivo de contraseñas "{file}" no se usa porque otros usuarios pueden leerlo o cambiarlo.' + NEEDS),
    ("a file that cannot be read", "{line}:" + PASSWORD, 0o000, True, None,
     ASKS + 'no se puede leer el archivo de contraseñas "{file}".' + NEEDS),
    ("a folder in the file's place", "folder", None, True, None,
     ASKS + 'el archivo de contraseñas "{file}" no es un archivo normal.' + NEEDS),
    ("a line for another base only", "127.0.0.1:{port}:otra:" + LOGIN + ":" + PASSWORD, 0o600, True, None,
     ASKS + 'el archivo de contraseñas "{file}" no tiene una línea para esta conexión.' + NEEDS),
    ("a line for another name of the host", "localhost:{port}:*:" + LOGIN + ":" + PASSWORD, 0o600, False, None,
     ASKS + 'el archivo de contraseñas "{file}" no tiene una línea para esta conexión.' + NEEDS),
    ("a wrong password", "{line}:otra-clave", 0o600, True, None,
     'No se pudo conectar con el servidor de datos "{server}": el servidor no aceptó la contraseña que el archivo '
     'de contraseñas "{file}" da para "{line}". Corrija la contraseña de esa línea (' + REFUSED + ').'),
    ("a wrong password on a line for every base", "127.0.0.1:*:*:" + LOGIN + ":otra-clave", 0o600, False, None,
     'No se pudo conectar con el servidor de datos "{server}": el servidor no aceptó la contraseña que el archivo '
     'de contraseñas "{file}" da para "{line}". Corrija la contraseña de esa línea (' + REFUSED + ').'),
    ("a wrong password in PGPASSWORD", "{line}:" + PASSWORD, 0o600, True, "otra-clave",
     'No se pudo conectar con el servidor de datos "{server}": el servidor no aceptó la contraseña que da la '
     'variable PGPASSWORD. Corrija esa contraseña (' + REFUSED + ').'),
    ("the right password", "{line}:" + PASSWORD, 0o600, True, None, None),
    ("the right password in ~/.pgpass", "# the practice's server\n{line}:" + PASSWORD, 0o600, False, None, None),
]


class Passwords(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="quelvaro-passwords-")
        os.chmod(cls.scratch, 0o755)
        cls.cluster = os.path.join(cls.scratch, "cluster")
        pg_cluster.start(cls.cluster, os.path.abspath(DATOS), tcp=True,
                         hba=[f"host all +{pg_cluster.DESK_ROLE} 127.0.0.1/32 scram-sha-256"],
                         sql=[f"CREATE ROLE {LOGIN} LOGIN PASSWORD '{PASSWORD}' IN ROLE {pg_cluster.DESK_ROLE}"])
        # The desk's program where the other user can run it.
        cls.datos = os.path.join(cls.scratch, "quelvaro-datos")
        shutil.copy(DATOS, cls.datos)
        os.chmod(cls.datos, 0o755)
        cls.user = qd.unprivileged_user() if os.geteuid() == 0 else None

    @classmethod
    def tearDownClass(cls):
        pg_cluster.stop(cls.cluster)
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def desk(self, name, db, contents, mode, in_pgpassfile, pgpassword):
        """Runs `quelvaro-datos exportar` at a desk of its own as the other user: its exit
        code, its error output and the facts of the case."""
        port = db.record["port"]
        root = tempfile.mkdtemp(prefix="caso-", dir=self.scratch)
        home, folder = os.path.join(root, "home"), os.path.join(root, "puesto")
        os.makedirs(home)
        os.makedirs(folder)
        with open(os.path.join(folder, "quelvaro.servidor"), "w", encoding="utf-8") as f:
            f.write(f"host=127.0.0.1 port={port} dbname={db.name} user={LOGIN}\n")
        password_file = os.path.join(home, "claves" if in_pgpassfile else ".pgpass")
        facts = {"port": port, "line": f"127.0.0.1:{port}:{db.name}:{LOGIN}", "file": password_file,
                 "server": f"127.0.0.1:{port}, base {db.name}"}
        for path in (root, home, folder):
            os.chmod(path, 0o755)
            if self.user:
                os.chown(path, self.user.pw_uid, self.user.pw_gid)
        if contents == "folder":
            os.mkdir(password_file)
        elif contents is not None:
            with open(password_file, "w", encoding="utf-8") as f:
                f.write(contents.format(**facts) + "\n")
            if self.user:
                os.chown(password_file, self.user.pw_uid, self.user.pw_gid)
            os.chmod(password_file, mode)
        env = [f"HOME={home}", "LANG=C.UTF-8", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"]
        if in_pgpassfile:
            env.append(f"PGPASSFILE={password_file}")
        if pgpassword:
            env.append(f"PGPASSWORD={pgpassword}")
        switch = []
        if self.user:
            switch = ["setpriv", f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}", "--init-groups"]
        r = subprocess.run(switch + ["env", "-i"] + env + [self.datos, "exportar", "copia"], cwd=folder,
                           stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
        return r, facts

    def test_each_way_the_password_fails_is_told(self):
        with pg_cluster.Database(self.cluster) as db:
            for name, contents, mode, in_pgpassfile, pgpassword, sentence in CASES:
                with self.subTest(name):
                    r, facts = self.desk(name, db, contents, mode, in_pgpassfile, pgpassword)
                    if sentence is None:
                        self.assertEqual(r.returncode, 0, r.stderr)
                        self.assertTrue(r.stdout.startswith("Se exportaron los datos del servidor"), r.stdout)
                    else:
                        self.assertEqual(r.returncode, 1, r.stdout)
                        # Only the program's sentence: libpq's warning about an open file
                        # (standard error as well) is on a line before it.
                        told = r.stderr.splitlines()[-1] if r.stderr else ""
                        self.assertEqual(told, "quelvaro-datos: " + sentence.format(**facts))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--datos", required=True)
    options, rest = parser.parse_known_args()
    DATOS = options.datos
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
