"""The test tools of the build that tell the harness what the C++ sources hold, and what
tests/support/test_facts prints of them."""

import json
import os
import subprocess
from collections.abc import Mapping

from .common import DriverError

# The tool that prints the record layouts and the designs: (its variable, its name).
FACTS_TOOL = ("QUELVARO_TEST_FACTS", "test_facts")
# The tools that print how the program's Qt tells a double click from two clicks: for the
# Linux program on the session's display (tests/support/style_hints.cpp), and for the
# Windows one under Wine, from the Windows build of the tests (tests/windows/style_hints.cpp).
STYLE_HINTS_TOOL = ("QUELVARO_STYLE_HINTS", "style_hints")
WINDOWS_STYLE_HINTS_TOOL = ("QUELVARO_WINDOWS_STYLE_HINTS", "style_hints.exe", "build-windows")
# The record model of the reliability tests (tests/reliability/record_model_tool.cpp).
MODEL_TOOL = ("QUELVARO_RECORD_MODEL", "record_model_tool")

# The checkout that this harness is in (tests/e2e/quelvaro_harness).
CHECKOUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")


def built_tool(variable, name, build="build"):
    """The path of a test tool of the build: from the environment variable CTest sets, or
    else the bin folder of that build of this checkout, for runs by hand."""
    tool = os.environ.get(variable) or os.path.join(CHECKOUT, build, "bin", name)
    if not os.access(tool, os.X_OK):
        raise DriverError(f"no {name} at {tool}: build it, or set {variable}")
    return tool


class Facts(Mapping):
    """A part of what tests/support/test_facts prints (the record layouts or the designs
    as the C++ sources hold them), read on first use."""

    _loaded = None

    def __init__(self, part, key, convert):
        self._part, self._key, self._convert, self._items = part, key, convert, None

    @classmethod
    def load(cls):
        if cls._loaded is None:
            tool = built_tool(*FACTS_TOOL)
            cls._loaded = json.loads(subprocess.run([tool], check=True, capture_output=True).stdout)
        return cls._loaded

    def _all(self):
        if self._items is None:
            self._items = {item[self._key]: self._convert(item) for item in self.load()[self._part]}
        return self._items

    def __getitem__(self, key):
        return self._all()[key]

    def __iter__(self):
        return iter(self._all())

    def __len__(self):
        return len(self._all())
