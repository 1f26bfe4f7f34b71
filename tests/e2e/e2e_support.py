"""What the end-to-end test scripts share: the program to drive, given on the command line
(--program PATH) or in QUELVARO_PROGRAM, and today's date as the program writes it."""

import argparse
import datetime
import os
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

PROGRAM = os.environ.get("QUELVARO_PROGRAM")
OPTIONS = argparse.Namespace()


def today():
    return datetime.date.today().strftime("%d/%m/%Y")


def main(extra_options=()):
    """Reads --program (and the script's own options), then runs the script's tests."""
    global PROGRAM
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--program", default=PROGRAM)
    for name, settings in extra_options:
        parser.add_argument(name, **settings)
    options, rest = parser.parse_known_args()
    vars(OPTIONS).update(vars(options))
    PROGRAM = options.program
    if not PROGRAM or not os.access(PROGRAM, os.X_OK):
        sys.exit(f"no program to test: give --program PATH or QUELVARO_PROGRAM (got {PROGRAM!r})")
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
