"""What every part of the harness shares: the program's title, the timeouts, the driver's
errors, and waiting for a condition."""

import time

APP_TITLE = "Zovedevirav Quelvaro"
DEFAULT_TIMEOUT = 30.0
SYSTEM_PYTHON = "/usr/bin/python3"


class DriverError(Exception):
    """The driver could not do what it was asked (a window never came, a control is missing)."""


class MessageMismatch(AssertionError):
    """A message box showed another prompt than the one expected."""


def wait_for(predicate, what, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Calls predicate until it returns a true value, and returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise DriverError(f"gave up after {timeout:g} s waiting for {what}")
        time.sleep(interval)
