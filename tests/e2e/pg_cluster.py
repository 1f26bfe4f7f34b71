#!/usr/bin/python3
"""A throw-away PostgreSQL 15 cluster for the tests of the server mode, one per test pass.

CTest starts it before the first test that needs it (the fixture test server.pgcluster.start)
and stops it after the last (server.pgcluster.stop); the plain pass (build/) and the sanitized
pass (build-asan/) run side by side, each with a cluster of its own. No server of the
machine is ever used.

    pg_cluster.py start CLUSTER --datos PATH [--crash-safe]
                                               makes and starts the cluster, and the template
    pg_cluster.py start CLUSTER --datos PATH --tcp [--datos-through PROGRAM] [--crash-safe]
                                               the same, listening on TCP as well
    pg_cluster.py start CLUSTER --datos PATH [--tcp] [--hba LINE]... [--sql STATEMENT]...
                                               the same, with the caller's pg_hba.conf lines
                                               and statements run before the template
    pg_cluster.py stop CLUSTER                 stops it and removes it
    pg_cluster.py crash CLUSTER                stops its server dead (pg_ctl -m immediate)
    pg_cluster.py restart CLUSTER              starts that server again, as it was started

A crash-safe cluster (for a test that stops the server dead, with a cluster of its own)
keeps every commit that it answered through such a stop: its commits are synchronous.

CLUSTER is the cluster folder of the build (build/pgcluster); the tests find it in the
environment variable QUELVARO_PG_CLUSTER. It holds `cluster.txt`, which says where the
running cluster is (key=value lines: socket, port, superuser, desk, reports, template,
runtime, data, server_user, and address with --tcp), the logs of the start and the stop, and after the stop the server's log.
The cluster itself (its data folder and its Unix socket) lives in a private folder
beside, in memory (/dev/shm) where there is room and in the system's temporary folder
otherwise: a socket's path must be short (about 100 bytes); an unprivileged server must
be able to reach its folder, which a build folder inside /root is not; and no test
should wait on the disk (on one that discards freed blocks, a DROP DATABASE takes half
a second, in memory 20 ms). The server listens on that socket only
(listen_addresses=''), with trust authentication.

With --tcp (the Windows pass: a program under Wine has no Unix sockets, and the MinGW
libpq none either) it also listens on 127.0.0.1, on a port that was free when it started
(the record's address and port), with trust there as well: a throw-away cluster of
tests, on this machine's own loopback address only. Everything then connects through
that address, the tests and this script alike. --datos-through runs the preparing
program through another, as `wine PROGRAM.exe preparar`. The superuser `quelvaro` makes and
drops the databases; the tests' desks connect as `quelvaro_puesto` and reports as
`quelvaro_informes`, the roles that the schema grants to, made before the template is
prepared: so the tests have a desk's rights and no more, as a practice's desks do.

initdb refuses to run as root. As root (CI), initdb, pg_ctl and the server run as the
unprivileged account of the other tests (quelvaro_driver.unprivileged_user()); as anyone
else, as that user. A start first takes down whatever an earlier run left (one killed
half way): the server that its cluster.txt names, and its folder.

The template database is made with the real `quelvaro-datos preparar`, run as its
owner from a scratch folder whose quelvaro.servidor names the template. Each test then gets a
database of its own copied from it (CREATE DATABASE ... TEMPLATE, some 35 ms).

--hba gives the cluster the caller's pg_hba.conf lines (as many as wanted, in order) in
place of trust for everyone; only the superuser keeps trust, on the socket and on the
loopback address, so that this script and the tests' own statements still get in. --sql
runs statements as the superuser once the desks' and reports' roles exist and before the
template is prepared: the caller's roles, with their passwords (scram-sha-256, the
default of PostgreSQL 15), and whatever else a test of an admin's steps needs. A cluster
with a password role and `--hba "host all +quelvaro_puesto 127.0.0.1/32 scram-sha-256"`
is a practice's server as its desks meet it. Called from Python without the program
(`start(cluster, None, ...)`) it makes neither the roles nor the template: a new server as
whoever sets up a practice finds it.

For the Python tests (the cluster from QUELVARO_PG_CLUSTER, or the folder given):

    import pg_cluster
    with pg_cluster.Database() as db:            # a fresh database from the template
        db.write_settings(folder)                # the desk folder's quelvaro.servidor
        db.write_settings(folder, owner=True)    # the same as the database's owner (importar)
        db.sql("SELECT count(*) FROM clientes")  # psql's output, unaligned
        db.conninfo                              # a desk's "host=... port=... user=... dbname=..."
"""

import argparse
import os
import random
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import quelvaro_driver as qd  # noqa: E402  (the unprivileged account and its lock)

BIN = "/usr/lib/postgresql/15/bin"
CLUSTER_VARIABLE = "QUELVARO_PG_CLUSTER"
RECORD = "cluster.txt"
SUPERUSER = "quelvaro"
DESK_ROLE = "quelvaro_puesto"  # the roles of server/schema.h
REPORTS_ROLE = "quelvaro_informes"
TEMPLATE = "quelvaro_plantilla"
PORT = "5432"  # the socket's name only: the server listens on no network address
ADDRESS = "127.0.0.1"  # with --tcp; never any other
SETTINGS_FILE = "quelvaro.servidor"

# A throw-away cluster need not survive a power cut: without fsync no test waits on the
# disk. Enough connections for every test of a pass side by side, each with a few desks.
SERVER_OPTIONS = "-c fsync=off -c full_page_writes=off -c max_connections=300 -c unix_socket_permissions=0700"
# An asynchronous commit is answered before its WAL leaves the server's memory, so a
# server stopped dead loses it: only a crash-safe cluster waits for it (the system still
# keeps what was written without fsync, as long as the machine runs).
ASYNCHRONOUS_COMMIT = "-c synchronous_commit=off"
# Another program may take the free port found before the server binds it: a start
# that finds it taken tries again on another.
TCP_STARTS = 5


class ClusterError(Exception):
    """The cluster could not be made, started, reached or stopped."""


# ---------------------------------------------------------------------------------------
# The user that runs the server

def _server_user():
    """(uid, gid, home) of the user that runs the server: the unprivileged account under
    root, the current user otherwise (None then: nothing to switch)."""
    if os.geteuid() != 0:
        return None
    user = qd.unprivileged_user()
    return user.pw_uid, user.pw_gid, user.pw_dir


def _run(args, user, log, cwd, check=True, timeout=120):
    """Runs a PostgreSQL program, as `user` when given; its output goes to `log`."""
    program = os.path.basename(args[0])
    if user is not None:
        uid, gid, home = user
        args = ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--init-groups", "--reset-env",
                "env", f"HOME={home}", "LANG=C.UTF-8", "PATH=/usr/sbin:/usr/bin:/sbin:/bin"] + list(args)
    log.write(f"$ {' '.join(args)}\n")
    log.flush()
    r = subprocess.run(args, cwd=cwd, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                       timeout=timeout)
    if check and r.returncode != 0:
        raise ClusterError(f"{program} ended with {r.returncode}: {' '.join(args)}")
    return r.returncode


# ---------------------------------------------------------------------------------------
# cluster.txt

def read_record(cluster):
    """The record of the cluster folder as a dict, or None when there is none."""
    path = os.path.join(cluster, RECORD)
    try:
        with open(path, encoding="utf-8") as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return None
    return dict(line.split("=", 1) for line in lines if "=" in line)


def _write_record(cluster, values):
    path = os.path.join(cluster, RECORD)
    with open(path + ".new", "w", encoding="utf-8") as f:
        f.write("".join(f"{k}={v}\n" for k, v in values.items()))
        f.flush()
        os.fsync(f.fileno())
    os.replace(path + ".new", path)


def _conninfo(record, dbname, user=None):
    host = record.get("address") or record["socket"]
    return f"host={host} port={record['port']} user={user or record['superuser']} dbname={dbname}"


def _psql(record, dbname, sql, log=None):
    """Runs SQL through psql as the superuser; its output (unaligned, tuples only)."""
    r = subprocess.run([os.path.join(BIN, "psql"), "-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1",
                        "-d", _conninfo(record, dbname), "-c", sql],
                       stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=120)
    if log:
        log.write(f"psql {dbname}: {sql}\n{r.stdout}{r.stderr}")
    if r.returncode != 0:
        raise ClusterError(f"psql on {dbname}: {sql}: {r.stderr.strip()}")
    return r.stdout


# ---------------------------------------------------------------------------------------
# Start and stop

def _runtime_parent():
    """Where the cluster's folder goes: memory when it has room for a pass's databases."""
    try:
        shm = os.statvfs("/dev/shm")
        if shm.f_bavail * shm.f_frsize >= 2 << 30 and os.access("/dev/shm", os.W_OK):
            return "/dev/shm"
    except OSError:
        pass
    return tempfile.gettempdir()


def _postmaster_pid(data):
    try:
        with open(os.path.join(data, "postmaster.pid")) as f:
            return int(f.readline())
    except (OSError, ValueError):
        return None


def _take_down(record, log):
    """Stops the server of a record (an earlier run's, maybe killed) and removes its folder."""
    runtime, data = record.get("runtime"), record.get("data")
    user = _server_user()
    if data and os.path.isdir(data) and _postmaster_pid(data):
        _run([os.path.join(BIN, "pg_ctl"), "-D", data, "-w", "-t", "60", "stop", "-m", "immediate"], user, log,
             cwd=runtime, check=False)
        pid = _postmaster_pid(data)
        if pid:
            # pg_ctl could not stop it: the postmaster of that folder goes now.
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if data.encode() in f.read():
                        os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
    if runtime and os.path.basename(runtime).startswith("quelvaro-pg-"):
        shutil.rmtree(runtime, ignore_errors=True)


def _free_port():
    """A TCP port of the loopback address that no one listens on now."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((ADDRESS, 0))
        return str(s.getsockname()[1])


def _start_server(record, user, log, new_port=True):
    """pg_ctl start; with an address, on a free port (again on another while the one chosen
    was taken), or on the port it had when new_port is false (a restart)."""
    server_log = os.path.join(record["runtime"], "server.log")
    for attempt in range(TCP_STARTS if "address" in record and new_port else 1):
        if "address" in record:
            if new_port:
                record["port"] = _free_port()
            listen = f"-c listen_addresses={ADDRESS} -p {record['port']}"
        else:
            listen = "-c listen_addresses=''"
        code = _run([os.path.join(BIN, "pg_ctl"), "-D", record["data"], "-l", server_log, "-w", "-t", "60",
                     "-o", f"-k {record['runtime']} {listen} {record['server_options']}", "start"], user, log,
                    cwd=record["runtime"], check=False)
        if code == 0:
            return
        with open(server_log, errors="replace") as f:
            taken = "could not bind" in f.read()
        if not taken:
            break
        log.write(f"port {record['port']} was taken (attempt {attempt + 1})\n")
    raise ClusterError(f"pg_ctl start ended with {code}; see {server_log}")


def _write_hba(record, lines):
    """pg_hba.conf: the superuser's trust, then the caller's lines (see the module's text)."""
    own = [f"local all {SUPERUSER} trust"]
    if "address" in record:
        own.append(f"host all {SUPERUSER} {ADDRESS}/32 trust")
    path = os.path.join(record["data"], "pg_hba.conf")
    with open(path, "w", encoding="utf-8") as f:
        f.write("# This script's own: the superuser, on this machine only\n" + "\n".join(own) +
                "\n# The caller's\n" + "".join(line + "\n" for line in lines))
    user = _server_user()
    if user:
        os.chown(path, user[0], user[1])


def start(cluster, datos, tcp=False, datos_through=None, crash_safe=False, hba=(), sql=()):
    os.makedirs(cluster, exist_ok=True)
    with open(os.path.join(cluster, "start.log"), "w") as log:
        stale = read_record(cluster)
        if stale:
            log.write(f"an earlier cluster was left: {stale}\n")
            _take_down(stale, log)
            os.remove(os.path.join(cluster, RECORD))
        user = _server_user()
        runtime = tempfile.mkdtemp(prefix="quelvaro-pg-", dir=_runtime_parent())
        record = {"runtime": runtime, "data": os.path.join(runtime, "data"), "socket": runtime, "port": PORT,
                  "superuser": SUPERUSER, "desk": DESK_ROLE, "reports": REPORTS_ROLE, "template": TEMPLATE,
                  "server_user": str(user[0] if user else os.geteuid()),
                  "server_options": SERVER_OPTIONS + ("" if crash_safe else " " + ASYNCHRONOUS_COMMIT)}
        if tcp:
            record["address"] = ADDRESS
        # Written before anything runs, so that a run killed from here on is taken down by the next.
        _write_record(cluster, record)
        if user:
            os.chown(runtime, user[0], user[1])
        begun = time.monotonic()
        _run([os.path.join(BIN, "initdb"), "-D", record["data"], "-U", SUPERUSER, "--auth=trust", "-E", "UTF8",
              "--no-locale", "--no-sync", "--no-instructions"], user, log, cwd=runtime)
        if hba:
            _write_hba(record, hba)
        made = time.monotonic()
        _start_server(record, user, log)
        # The port, once the server holds it.
        _write_record(cluster, record)
        started = time.monotonic()
        if datos is None:
            # A new server as whoever sets up a practice finds it: no role, no database of ours.
            for statement in sql:
                _psql(record, "postgres", statement, log)
            log.write(f"initdb {made - begun:.2f} s, start {started - made:.2f} s\n")
            print(f"PostgreSQL cluster running on {runtime}, without roles or template; its record: "
                  f"{os.path.join(cluster, RECORD)}")
            return
        _psql(record, "postgres", f"CREATE ROLE {DESK_ROLE} LOGIN; CREATE ROLE {REPORTS_ROLE} LOGIN", log)
        for statement in sql:
            _psql(record, "postgres", statement, log)
        _psql(record, "postgres", f"CREATE DATABASE {TEMPLATE}", log)
        prepare = os.path.join(runtime, "preparar")
        os.mkdir(prepare)
        with open(os.path.join(prepare, SETTINGS_FILE), "w", encoding="utf-8") as f:
            f.write(f"# The template of the tests' databases\n{_conninfo(record, TEMPLATE)}\n")
        r = subprocess.run(([datos_through] if datos_through else []) + [datos, "preparar"], cwd=prepare, stdin=subprocess.DEVNULL, capture_output=True,
                           text=True, timeout=120)
        log.write(f"{os.path.basename(datos)} preparar: {r.returncode}\n{r.stdout}{r.stderr}")
        if r.returncode != 0:
            raise ClusterError(f"quelvaro-datos preparar failed ({r.returncode}): {r.stdout}{r.stderr}")
        shutil.rmtree(prepare)
        # No one connects to the template, so that every copy of it can be made at once.
        _psql(record, "postgres", f"ALTER DATABASE {TEMPLATE} WITH IS_TEMPLATE true ALLOW_CONNECTIONS false", log)
        prepared = time.monotonic()
        timing = (f"initdb {made - begun:.2f} s, start {started - made:.2f} s, "
                  f"template {prepared - started:.2f} s")
        log.write(timing + "\n")
    print(f"PostgreSQL cluster running on {runtime} ({timing}); its record: {os.path.join(cluster, RECORD)}")


def stop(cluster):
    record = read_record(cluster)
    if record is None:
        print(f"no cluster in {cluster}: nothing to stop")
        return
    with open(os.path.join(cluster, "stop.log"), "w") as log:
        left = []
        if _postmaster_pid(record["data"]):
            try:
                left = test_databases(record)
            except ClusterError as e:
                left = [f"(could not list the databases: {e})"]
            code = _run([os.path.join(BIN, "pg_ctl"), "-D", record["data"], "-w", "-t", "60", "stop", "-m", "fast"],
                        _server_user(), log, cwd=record["runtime"], check=False)
            if code != 0:
                log.write("the fast stop failed; stopping at once\n")
        server_log = os.path.join(record["runtime"], "server.log")
        if os.path.exists(server_log):
            shutil.copy(server_log, os.path.join(cluster, "server.log"))
        _take_down(record, log)
    os.remove(os.path.join(cluster, RECORD))
    if left:
        # A test that was killed leaves its database; one that ended did drop it.
        print("databases that tests left behind: " + " ".join(left))
    print(f"PostgreSQL cluster of {cluster} stopped and removed")


def crash(cluster):
    """Stops the server dead, as a power cut would stop the server's processes (but not
    the machine): no shutdown checkpoint, every connection cut."""
    record = read_record(cluster)
    if record is None:
        raise ClusterError(f"no cluster in {cluster}")
    with open(os.path.join(cluster, "crash.log"), "a") as log:
        _run([os.path.join(BIN, "pg_ctl"), "-D", record["data"], "-w", "-t", "60", "stop", "-m", "immediate"],
             _server_user(), log, cwd=record["runtime"])


def restart(cluster):
    """Starts the server of a cluster that was stopped dead; it recovers from its WAL."""
    record = read_record(cluster)
    if record is None:
        raise ClusterError(f"no cluster in {cluster}")
    with open(os.path.join(cluster, "restart.log"), "a") as log:
        _start_server(record, _server_user(), log, new_port=False)


# ---------------------------------------------------------------------------------------
# For the Python tests

def running_record(cluster=None):
    """The record of the running cluster of the folder `cluster`, by default the one named
    by QUELVARO_PG_CLUSTER; ClusterError when there is none."""
    cluster = cluster or os.environ.get(CLUSTER_VARIABLE)
    if not cluster:
        raise ClusterError(f"{CLUSTER_VARIABLE} is not set: run this test through ctest, which starts the cluster "
                           f"(the fixture pgcluster)")
    record = read_record(cluster)
    if record is None or not _postmaster_pid(record.get("data", "")):
        raise ClusterError(f"no PostgreSQL cluster is running in {cluster}: start it with "
                           f"`ctest -R server.pgcluster.start` or run the tests through ctest")
    return record


def test_databases(record):
    """The names of the databases that tests made and have not dropped."""
    return _psql(record, "postgres", f"SELECT datname FROM pg_database WHERE datname NOT IN "
                                     f"('postgres', 'template0', 'template1', '{TEMPLATE}') ORDER BY 1").split()


class Database:
    """A database of its own for one test, copied from the template; dropped on exit. On
    the cluster of the folder `cluster` when given (a test's own), else the pass's."""

    def __init__(self, cluster=None):
        self.record = running_record(cluster)
        self.name = f"prueba_py_{os.getpid()}_{random.randrange(1 << 32):08x}"
        self.conninfo = _conninfo(self.record, self.name, self.record["desk"])
        # Whoever sets up the practice: the one who prepares the database and imports into it.
        self.owner_conninfo = _conninfo(self.record, self.name, self.record["superuser"])

    def __enter__(self):
        _psql(self.record, "postgres", f"CREATE DATABASE {self.name} TEMPLATE {self.record['template']}")
        return self

    def __exit__(self, *exc):
        _psql(self.record, "postgres", f"DROP DATABASE IF EXISTS {self.name} WITH (FORCE)")
        return False

    def settings_text(self, owner=False):
        """The text of a desk folder's quelvaro.servidor for this database (as its owner)."""
        return f"# The tests' database {self.name}\n{self.owner_conninfo if owner else self.conninfo}\n"

    def write_settings(self, folder, owner=False):
        with open(os.path.join(folder, SETTINGS_FILE), "w", encoding="utf-8") as f:
            f.write(self.settings_text(owner))

    def sql(self, statement):
        """psql's output for a statement on this database, as its owner: unaligned rows, '|'
        between columns."""
        return _psql(self.record, self.name, statement)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    start_parser = commands.add_parser("start")
    start_parser.add_argument("cluster")
    start_parser.add_argument("--datos", required=True, help="the quelvaro-datos program that prepares the template")
    start_parser.add_argument("--tcp", action="store_true", help=f"listen on {ADDRESS} too, on a free port")
    start_parser.add_argument("--datos-through", help="a program to run the preparing program with (wine)")
    start_parser.add_argument("--crash-safe", action="store_true", help="synchronous commits: no answered commit "
                              "is lost when the server is stopped dead")
    start_parser.add_argument("--hba", action="append", default=[], help="a pg_hba.conf line, in place of trust "
                              "for everyone (the superuser keeps it); as many as wanted, in order")
    start_parser.add_argument("--sql", action="append", default=[], help="a statement run as the superuser before "
                              "the template is prepared (roles and their passwords); as many as wanted")
    for command in ("stop", "crash", "restart"):
        commands.add_parser(command).add_argument("cluster")
    args = parser.parse_args()
    try:
        cluster = os.path.abspath(args.cluster)
        if args.command == "start":
            start(cluster, os.path.abspath(args.datos), args.tcp, args.datos_through, args.crash_safe, args.hba,
                  args.sql)
        else:
            {"stop": stop, "crash": crash, "restart": restart}[args.command](cluster)
    except (ClusterError, subprocess.TimeoutExpired) as e:
        logs = [os.path.join(args.cluster, n) for n in (f"{args.command}.log",)]
        record = read_record(args.cluster)
        if record:
            logs.append(os.path.join(record["runtime"], "server.log"))
        for path in logs:
            if os.path.exists(path):
                with open(path, errors="replace") as f:
                    sys.stderr.write(f"--- {path}\n{f.read()[-4000:]}")
        sys.exit(f"pg_cluster {args.command}: {e}")


if __name__ == "__main__":
    main()
