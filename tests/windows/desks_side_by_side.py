#!/usr/bin/python3
"""A Windows desk under Wine sells beside a Linux desk, on one database of the test cluster.

Both desks are store_desk (tests/desk/store_desk.cpp), the server store without
windows: the Windows one built by this build and run through Wine, the Linux one built
for this machine. First, in lock-step rounds, both are shown the same invoice number
and then record their sales at once, so that in every round one of them finds its
number taken and must take the next; then both sell freely at the same time. Afterwards
the server must hold exactly what the desks were told: invoice numbers 1 to N, each
once and in order, every line of every sale under the number its desk was told, and
each product's stock less exactly what was sold of it.

    desks_side_by_side.py --windows store_desk.exe --emulator wine --linux store_desk

Run by CTest (the fixture pgcluster, started with --tcp, names its cluster in
QUELVARO_PG_CLUSTER), inside tools/windows/with-wine.sh.
"""

import argparse
import collections
import os
import queue
import random
import subprocess
import sys
import tempfile
import threading

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import pg_cluster  # noqa: E402

PRODUCTS = {"Vacuna": 100000, "Collar": 50000, "Pipeta": 70000, "Alimento": 90000, "Correa": 30000}
ROUNDS = 20
FREE_SALES = 150  # each desk's, in the free phase


class Failure(Exception):
    pass


class Desk:
    """One store_desk process: orders go in on its standard input, answers come back a line each."""

    def __init__(self, name, command, conninfo, folder):
        self.name = name
        self.stderr_path = os.path.join(folder, f"{name}.stderr")
        self.stderr = open(self.stderr_path, "w")
        # Each desk in a folder of its own, as each desk has: there it keeps a sale whose
        # outcome it does not know yet.
        desk_folder = os.path.join(folder, name)
        os.makedirs(desk_folder)
        self.process = subprocess.Popen(command + ["puesto", conninfo], stdin=subprocess.PIPE, cwd=desk_folder,
                                        stdout=subprocess.PIPE, stderr=self.stderr, text=True, bufsize=1)
        self.answers = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.told = []  # (recorded, shown, [(product, quantity), ...]) of each sale

    def _read(self):
        for line in self.process.stdout:
            self.answers.put(line.rstrip("\r\n"))
        self.answers.put(None)

    def send(self, order):
        self.process.stdin.write(order + "\n")
        self.process.stdin.flush()

    def answer(self):
        line = self.answers.get()
        if line is None:
            self.process.wait()
            raise Failure(f"the {self.name} desk ended (exit code {self.process.returncode}) before it answered; "
                          f"its error output:\n{self.error_output()}")
        if line.startswith("fallo"):
            raise Failure(f"the {self.name} desk failed: {line}\n{self.error_output()}")
        return line

    def expect(self, answer):
        line = self.answer()
        if line != answer:
            raise Failure(f"the {self.name} desk answered {line!r}, not {answer!r}")

    def sale(self):
        """The answer to one sale: (number recorded, number shown, its lines)."""
        words = self.answer().split()
        if len(words) < 5 or words[0] != "registrada" or words[2] != "mostrada" or words[4] != "lineas":
            raise Failure(f"the {self.name} desk answered {' '.join(words)!r} to a sale")
        lines = [(words[k], int(words[k + 1])) for k in range(5, len(words), 2)]
        told = (int(words[1]), int(words[3]), lines)
        self.told.append(told)
        return told

    def shown(self):
        words = self.answer().split()
        if len(words) != 2 or words[0] != "mostrada":
            raise Failure(f"the {self.name} desk answered {' '.join(words)!r} to mostrar")
        return int(words[1])

    def end(self):
        self.send("fin")
        self.expect("fin")
        self.process.stdin.close()
        if self.process.wait() != 0:
            raise Failure(f"the {self.name} desk ended with exit code {self.process.returncode}")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()

    def error_output(self):
        self.stderr.flush()
        with open(self.stderr_path, errors="replace") as f:
            # Wine's own notes ("fixme:") are not the program's.
            return "".join(line for line in f if "fixme:" not in line)[-4000:]


def lockstep_rounds(desks, random_lines):
    """Each round both desks are shown the same number, then sell at once: one keeps it,
    the other is told it took the next."""
    for r in range(ROUNDS):
        for desk in desks:
            desk.send("mostrar")
        shown = [desk.shown() for desk in desks]
        expected = 2 * r + 1
        if shown != [expected, expected]:
            raise Failure(f"round {r + 1}: the desks were shown {shown}, both should have been shown {expected}")
        for desk in desks:
            desk.send("vender " + " ".join(f"{p} {q}" for p, q in random_lines()))
        recorded = sorted((desk.sale()[0], desk.name) for desk in desks)
        if [number for number, _ in recorded] != [expected, expected + 1]:
            raise Failure(f"round {r + 1}: shown {expected}, the sales were recorded as {recorded}")


def free_phase(desks):
    """Both desks sell at the same time, each at its own pace."""
    for seed, desk in enumerate(desks, start=1):
        desk.send(f"ventas {FREE_SALES} {seed}")
    results = {}

    def collect(desk):
        try:
            for _ in range(FREE_SALES):
                shown = desk.shown()
                recorded, told_shown, _ = desk.sale()
                # Another desk may take the number shown, never one after it.
                if told_shown != shown or recorded < shown:
                    raise Failure(f"the {desk.name} desk was shown {shown} and recorded the sale as {recorded}, "
                                  f"having shown {told_shown}")
            desk.expect("hechas")
            results[desk.name] = None
        except Failure as e:
            results[desk.name] = e

    threads = [threading.Thread(target=collect, args=(desk,)) for desk in desks]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for desk in desks:
        if results[desk.name] is not None:
            raise results[desk.name]


def rows(db, sql):
    return [line.split("|") for line in db.sql(sql).splitlines() if line]


def check_server(db, desks):
    """The server holds exactly what the desks were told."""
    problems = []
    told = sorted(number for desk in desks for number, _, _ in desk.told)
    invoices = [int(n) for (n,) in rows(db, "SELECT numfactura FROM ventas_texto ORDER BY pos")]
    if told != list(range(1, len(told) + 1)):
        duplicates = [n for n, c in collections.Counter(told).items() if c > 1]
        problems.append(f"the desks were told {len(told)} numbers, duplicated: {duplicates[:10]}, "
                        f"not 1 to {len(told)}")
    if invoices != list(range(1, len(told) + 1)):
        problems.append(f"the server holds {len(invoices)} sales numbered {invoices[:5]}...{invoices[-5:]}, "
                        f"not 1 to {len(told)} in order")

    told_lines = collections.Counter((number, product, quantity) for desk in desks
                                     for number, _, lines in desk.told for product, quantity in lines)
    held_lines = collections.Counter((int(n), p, int(q)) for n, p, q in
                                     rows(db, "SELECT numfactura, producto, cantidad FROM detalleventas_texto"))
    if held_lines != told_lines:
        problems.append(f"sale lines held but not told: {list((held_lines - told_lines).items())[:5]}; "
                        f"told but not held: {list((told_lines - held_lines).items())[:5]}")

    sold = collections.Counter()
    for (_, product, quantity) in told_lines.elements():
        sold[product] += quantity
    stock = {p: int(s) for p, s in rows(db, "SELECT detalle, stock FROM productos_texto ORDER BY pos")}
    expected = {p: start - sold[p] for p, start in PRODUCTS.items()}
    if stock != expected:
        problems.append(f"stock held {stock}, expected {expected}")
    if problems:
        raise Failure("\n".join(problems))
    return len(told), sum(len(lines) for desk in desks for _, _, lines in desk.told)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--windows", required=True, help="store_desk.exe")
    parser.add_argument("--emulator", required=True, help="what runs it (wine)")
    parser.add_argument("--linux", required=True, help="store_desk for this machine")
    args = parser.parse_args()

    rng = random.Random(17)

    def random_lines():
        return [(rng.choice(sorted(PRODUCTS)), rng.randint(1, 9)) for _ in range(rng.randint(1, 3))]

    with pg_cluster.Database() as db, tempfile.TemporaryDirectory(prefix="desks-") as folder:
        desks = []
        try:
            desks.append(Desk("Windows", [args.emulator, args.windows], db.conninfo, folder))
            desks.append(Desk("Linux", [args.linux], db.conninfo, folder))
            windows, linux = desks
            for product, start in PRODUCTS.items():
                linux.send(f"surtir {product} {start}")
                linux.expect("surtido")
            lockstep_rounds(desks, random_lines)
            free_phase(desks)
            for desk in desks:
                desk.end()
            sales, lines = check_server(db, desks)
        except Failure as e:
            sys.exit(f"FAILED: {e}")
        finally:
            for desk in desks:
                desk.kill()
        renumbered = {desk.name: sum(1 for number, shown, _ in desk.told if number != shown) for desk in desks}
        print(f"{sales} sales ({lines} lines) by the Windows and the Linux desk, numbered 1 to {sales} without a "
              f"gap, stock exact; renumbered because the other desk took the number first: {renumbered}")


if __name__ == "__main__":
    main()
