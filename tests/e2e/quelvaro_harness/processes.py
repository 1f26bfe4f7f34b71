"""The processes of a session: tools run to their end, and helpers started in a process
group of their own with a log, stopped again."""

import os
import select
import signal
import subprocess

from .common import DriverError


def run(args, env, timeout=20, check=True):
    try:
        done = subprocess.run(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        raise DriverError(f"{args[0]} did not finish within {timeout} s: {args}")
    if check and done.returncode != 0:
        raise DriverError(f"{' '.join(args)} failed ({done.returncode}): {done.stderr.strip()}")
    return done


def read_line(stream, timeout, what):
    ready, _, _ = select.select([stream], [], [], timeout)
    if not ready:
        raise DriverError(f"no answer from {what} within {timeout} s")
    line = stream.readline()
    if not line:
        raise DriverError(f"{what} ended without answering")
    return line


def spawn(log_dir, args, log_name, stdout=None, **options):
    """Starts a process in a process group of its own; what it prints goes to a log in
    `log_dir` (only its stderr when its stdout is a pipe)."""
    with open(os.path.join(log_dir, log_name + ".log"), "ab") as log:
        out, err = (log, subprocess.STDOUT) if stdout is None else (stdout, log)
        return subprocess.Popen(args, stdout=out, stderr=err, start_new_session=True, **options)


def log_text(log_dir, name):
    """What a process started by spawn() has logged so far."""
    try:
        with open(os.path.join(log_dir, name + ".log"), "rb") as f:
            return f.read().decode("utf-8", "replace")
    except OSError:
        return ""


def stop_process(proc, group=False, grace=5.0):
    if proc is None or proc.poll() is not None:
        if proc is not None and group:
            signal_group(proc.pid, signal.SIGKILL)
        return
    signal_group(proc.pid, signal.SIGTERM) if group else proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        signal_group(proc.pid, signal.SIGKILL) if group else proc.kill()
        proc.wait(grace)
    if group:
        signal_group(proc.pid, signal.SIGKILL)


def signal_group(pgid, sig):
    try:
        os.killpg(pgid, sig)
    except (ProcessLookupError, PermissionError):
        pass
