"""Another user (root ignores file modes, and a second desk may be another account)."""

import os
import shutil
import subprocess
import tempfile

from .common import SYSTEM_PYTHON

UNPRIVILEGED_USER = "quelvaro-e2e"

# This package and the folder of the scripts that import it (tests/e2e).
HARNESS = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.dirname(HARNESS)


def unprivileged_user():
    """The pwd entry of UNPRIVILEGED_USER, made once (a system account with a home)."""
    import fcntl
    import pwd
    # Tests run side by side: the first to come makes the account, the others wait for it
    # (two useradd at once fail on the lock of /etc/passwd).
    with open(os.path.join(tempfile.gettempdir(), f"{UNPRIVILEGED_USER}.useradd.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if subprocess.run(["id", UNPRIVILEGED_USER], capture_output=True).returncode != 0:
            subprocess.run(["useradd", "--system", "--create-home", "--home-dir", f"/var/lib/{UNPRIVILEGED_USER}",
                            "--shell", "/bin/sh", UNPRIVILEGED_USER], check=True)
    return pwd.getpwnam(UNPRIVILEGED_USER)


def as_unprivileged_user(files, args, timeout=600, env=None):
    """Runs /usr/bin/python3 with args as UNPRIVILEGED_USER from a copy of `files` that it
    can read, with the variables of `env` set; returns the exit code. "{copy}" in args and
    in env's values stands for the copy's folder. A script of tests/e2e copied gets this
    package beside it, since it imports the harness through it."""
    user = unprivileged_user()
    copy = tempfile.mkdtemp(prefix="quelvaro-user-")
    os.chmod(copy, 0o755)
    try:
        for relative, source in files.items():
            target = os.path.join(copy, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copy(source, target)
            package = os.path.join(os.path.dirname(target), os.path.basename(HARNESS))
            if os.path.dirname(os.path.abspath(source)) == SCRIPTS and not os.path.exists(package):
                shutil.copytree(HARNESS, package, ignore=shutil.ignore_patterns("__pycache__"))
        for root, dirs, names in os.walk(copy):
            for n in dirs + names:
                os.chmod(os.path.join(root, n), 0o755)
        r = subprocess.run(["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--init-groups",
                            "--reset-env", "env", f"HOME={user.pw_dir}", "LANG=C.UTF-8",
                            "PATH=/usr/sbin:/usr/bin:/sbin:/bin"]
                           + [f"{k}={v.replace('{copy}', copy)}" for k, v in (env or {}).items()] + [SYSTEM_PYTHON]
                           + [a.replace("{copy}", copy) for a in args], timeout=timeout)
        return r.returncode
    finally:
        shutil.rmtree(copy, ignore_errors=True)
