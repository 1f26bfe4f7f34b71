"""What the test scripts of the running program share (here and in tests/reliability):
the program to drive, given on the command line (--program PATH) or in QUELVARO_PROGRAM,
the script's other options, today's date as the program writes it, and main(), which
runs the script's tests on unittest (quelvaro_harness/runner.py): --list prints the
names of its cases and --only NAME runs one, for one CTest test a case."""

import argparse
import datetime
import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from quelvaro_harness import runner  # noqa: E402

PROGRAM = os.environ.get("QUELVARO_PROGRAM")
OPTIONS = argparse.Namespace()


def today():
    return datetime.date.today().strftime("%d/%m/%Y")


def main(extra_options=()):
    """Reads --program (and the script's own options), then runs the script's tests: all
    of them, those that unittest's arguments name, or the case of --only; --list only
    prints the names of the cases."""
    global PROGRAM
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--program", default=PROGRAM)
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--only")
    for name, settings in extra_options:
        parser.add_argument(name, **settings)
    options, rest = parser.parse_known_args()
    script = sys.modules["__main__"]
    if options.list:
        print("\n".join(runner.case_names(script)))
        sys.exit(0)
    vars(OPTIONS).update(vars(options))
    PROGRAM = options.program
    if not PROGRAM or not os.access(PROGRAM, os.X_OK):
        sys.exit(f"no program to test: give --program PATH or QUELVARO_PROGRAM (got {PROGRAM!r})")
    if options.only:
        rest += runner.chosen_tests(script, options.only)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
