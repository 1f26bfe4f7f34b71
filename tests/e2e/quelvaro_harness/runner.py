"""What the test scripts run on: unittest. A script of many cases names each one, so that
CMake makes a CTest test of each (quelvaro_program_cases): --list prints the names, and
--only NAME runs the tests of that name (test_NAME, in whichever class), or those whose
description holds NAME. check() notes a failed condition and lets the test go on, for
cases that look at many things; the test fails at its end with all of them (Checked)."""

import inspect
import sys
import unittest

_failed = []  # what check() found wrong in the running test


def check(condition, what):
    """Notes `what` as failed unless `condition` holds; the test goes on. Returns the condition."""
    if not condition:
        _failed.append(what)
        print("  FAIL:", what, flush=True)
    return condition


class Checked(unittest.TestCase):
    """A test case whose tests may use check(): each one fails at its end when a check failed."""

    def setUp(self):
        super().setUp()
        del _failed[:]
        self.addCleanup(self._report_checks)

    def _report_checks(self):
        failed, _failed[:] = list(_failed), []
        if failed:
            self.fail(f"failed checks ({len(failed)}):\n  " + "\n  ".join(failed))


def add_cases(test_class, cases):
    """Adds a test to `test_class` for each case of a table {name: (description, body)},
    in the table's order: test_<name>, described by `description`, is body(test)."""
    for name, (description, body) in cases.items():
        def test(self, body=body):
            body(self)
        test.__name__ = f"test_{name}"
        test.__qualname__ = f"{test_class.__name__}.{test.__name__}"
        test.__doc__ = description
        setattr(test_class, test.__name__, test)


def case_names(module):
    """The names of the tests of a script's module (test_NAME -> NAME), in the order they
    are written or added."""
    names = []
    for _, cls in inspect.getmembers(module, inspect.isclass):
        if issubclass(cls, unittest.TestCase) and cls.__module__ == module.__name__:
            names += [n.removeprefix("test_") for n in vars(cls) if n.startswith("test_") and n not in names]
    # getmembers sorts the classes by name; the tests keep their order within each.
    return list(dict.fromkeys(names))


def chosen_tests(module, only):
    """The unittest names (Class.test_NAME) of the tests that --only picks: the tests of
    that name, or else those whose description holds the text."""
    named, described = [], []
    for _, cls in inspect.getmembers(module, inspect.isclass):
        if issubclass(cls, unittest.TestCase) and cls.__module__ == module.__name__:
            for name, test in vars(cls).items():
                if name == f"test_{only}":
                    named.append(f"{cls.__name__}.{name}")
                elif name.startswith("test_") and only in (test.__doc__ or ""):
                    described.append(f"{cls.__name__}.{name}")
    if not named and not described:
        sys.exit(f"no case is named {only!r}; the cases are {case_names(module)}")
    return named or described
