"""The accessibility client: the program's accessibility tree (AT-SPI) read through a
reader process of its own on the session's bus, and the reader itself (run as:
python3 -m quelvaro_harness.atspi --atspi-helper, from tests/e2e)."""

import json
import os
import select
import subprocess
import sys
import time
from dataclasses import dataclass, field

from .common import DEFAULT_TIMEOUT, SYSTEM_PYTHON, DriverError
from .processes import stop_process

# The folder that holds this package: where the reader is started, to find it.
_PACKAGE_PARENT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


@dataclass
class Node:
    """One object of the accessibility tree; extents are screen coordinates as AT-SPI gives them."""
    role: str
    name: str
    text: object  # the text of a text object, else None
    states: list
    extents: tuple  # x, y, width, height
    children: list = field(default_factory=list)
    index: int = -1  # place among its parent's children
    summary: bool = False  # read to the given depth only: role, name and extents, no states or children

    def find_all(self, predicate):
        out = [self] if predicate(self) else []
        for child in self.children:
            out += child.find_all(predicate)
        return out

    def showing(self):
        return "showing" in self.states and self.extents[2] > 0 and self.extents[3] > 0


def node(d):
    """A Node from the reader's answer."""
    return Node(d["role"], d["name"], d.get("text"), d.get("states", []), tuple(d["extents"]),
                [node(c) for c in d.get("children", [])], d.get("index", -1), "states" not in d)


class AtspiClient:
    """The accessibility reader, in a process of its own (this module, --atspi-helper), so
    that every session talks to its own accessibility bus. One JSON line a request and
    one a reply, matched by their id. `spawn(args, log_name, stdout=..., **options)`
    starts it with its log among the session's."""

    def __init__(self, spawn, env):
        self.proc = spawn([SYSTEM_PYTHON, "-m", __name__, "--atspi-helper"], "atspi",
                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env, cwd=_PACKAGE_PARENT)
        self.requests = 0
        self.pending = b""
        self.call({"op": "ping"}, timeout=60)

    def _reply_line(self, deadline):
        fd = self.proc.stdout.fileno()
        while b"\n" not in self.pending:
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            if not ready:
                raise DriverError("no answer from the accessibility reader in time")
            chunk = os.read(fd, 1 << 16)
            if not chunk:
                raise DriverError("the accessibility reader ended; see its log")
            self.pending += chunk
        line, _, self.pending = self.pending.partition(b"\n")
        return json.loads(line.decode("utf-8"))

    def call(self, request, timeout=DEFAULT_TIMEOUT):
        if self.proc.poll() is not None:
            raise DriverError("the accessibility reader has ended; see its log")
        self.requests += 1
        request = dict(request, id=self.requests)
        self.proc.stdin.write((json.dumps(request) + "\n").encode("utf-8"))
        self.proc.stdin.flush()
        deadline = time.monotonic() + timeout
        reply = self._reply_line(deadline)
        while reply.get("id") != request["id"]:  # a late answer to a request that timed out
            reply = self._reply_line(deadline)
        if "error" in reply:
            raise DriverError(f"accessibility reader: {reply['error']}")
        return reply["result"]

    def tree(self, pid, title, depth=3, path=()):
        """The program's window of this title (or the object at `path`, child indexes,
        below it), `depth` levels deep, the last in summary; None when it has none."""
        result = self.call({"op": "tree", "pid": pid, "title": title, "depth": depth, "path": list(path)})
        return None if result is None else node(result)

    def close(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(3)
        except Exception:
            pass
        stop_process(self.proc)
        self.proc.stdout.close()


# ---------------------------------------------------------------------------------------
# The reader: answers the client's requests on the session's accessibility bus.

def _atspi_helper():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    def states(acc):
        return sorted(s.value_nick for s in acc.get_state_set().get_states())

    def text_of(acc):
        try:
            return Atspi.Text.get_text(acc, 0, -1)
        except Exception:  # no text interface after all
            return None

    def dump(acc, depth, index=-1):
        """Role, name and extents; with depth left, also states, text and children."""
        e = acc.get_extents(Atspi.CoordType.SCREEN)
        role = acc.get_role_name()
        out = {"role": role, "name": acc.get_name() or "", "extents": [e.x, e.y, e.width, e.height],
               "index": index}
        if depth > 0:
            out["states"] = states(acc)
            out["text"] = text_of(acc) if role == "text" else None
            out["children"] = [dump(acc.get_child_at_index(i), depth - 1, i) for i in range(acc.get_child_count())]
        return out

    def application(pid):
        desktop = Atspi.get_desktop(0)
        apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
        apps = [a for a in apps if a is not None]
        mine = [a for a in apps if a.get_process_id() == pid]
        if not mine:
            mine = [a for a in apps if a.get_name() == "quelvaro"]
        if not mine:
            return None
        app = mine[-1]
        app.set_cache_mask(Atspi.Cache.NONE)
        return app

    def tree(pid, title, depth, path):
        app = application(pid)
        if app is None:
            return None
        for i in range(app.get_child_count()):
            top = app.get_child_at_index(i)
            if top is not None and top.get_name() == title and "showing" in states(top):
                node, index = top, -1
                for index in path:
                    if not 0 <= index < node.get_child_count():
                        return None
                    node = node.get_child_at_index(index)
                return dump(node, depth, index)
        return None

    for line in sys.stdin:
        request = json.loads(line)
        try:
            if request["op"] == "ping":
                desktop = Atspi.get_desktop(0)
                result = desktop.get_child_count()
            elif request["op"] == "tree":
                result = tree(request["pid"], request["title"], request.get("depth", 3), request.get("path", []))
            else:
                raise ValueError("unknown request " + request["op"])
            reply = {"id": request.get("id"), "result": result}
        except Exception as e:  # the client reports it as a DriverError
            reply = {"id": request.get("id"), "error": f"{type(e).__name__}: {e}"}
        sys.stdout.write(json.dumps(reply) + "\n")
        sys.stdout.flush()


if __name__ == "__main__" and sys.argv[1:] == ["--atspi-helper"]:
    _atspi_helper()
