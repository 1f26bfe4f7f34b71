#!/usr/bin/python3
"""The documents as a reader follows them: every target that `make help` lists is one
the Makefile has, and every one it has is listed; every `make TARGET` that the README
or a page of docs/ names is a real target; every link between them leads to a file that
is there, and every #anchor to a heading of that file.

    docs_test.py --source PATH
"""

import argparse
import glob
import os
import re
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True

OPTIONS = None


def documents():
    """README.md and docs/*.md: path -> text."""
    paths = [os.path.join(OPTIONS.source, "README.md")]
    paths += sorted(glob.glob(os.path.join(OPTIONS.source, "docs", "*.md")))
    texts = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            texts[path] = f.read()
    return texts


def makefile_targets():
    """The targets that the Makefile gives a rule of their own."""
    with open(os.path.join(OPTIONS.source, "Makefile"), encoding="utf-8") as f:
        text = f.read()
    return set(re.findall(r"^([a-z][a-z-]*):(?!=)", text, re.M))


def help_targets():
    """The targets that `make help` lists, each at the start of an entry."""
    out = subprocess.run(["make", "--no-print-directory", "-s", "-C", OPTIONS.source, "help"],
                         capture_output=True, text=True, timeout=60, check=True).stdout
    return set(re.findall(r"^  make ([a-z][a-z-]*)", out, re.M))


def anchor(heading):
    """The anchor that a Markdown heading is reached by, as GitHub makes it."""
    text = re.sub(r"[`*_]", "", heading.strip().lower())
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(text):
    """The anchors of a document's headings (fenced blocks left out)."""
    text = re.sub(r"^ *```.*?^ *```", "", text, flags=re.M | re.S)
    return {anchor(h) for h in re.findall(r"^#{1,6} +(.+)$", text, re.M)}


class Targets(unittest.TestCase):
    def test_make_help_lists_exactly_the_makefiles_targets(self):
        listed, real = help_targets(), makefile_targets()
        self.assertEqual(sorted(real - listed), [], "targets that `make help` does not list")
        self.assertEqual(sorted(listed - real), [], "targets that `make help` lists and the Makefile lacks")

    def test_every_make_target_named_in_the_documents_is_real(self):
        real = makefile_targets()
        for path, text in documents().items():
            for target in re.findall(r"`make ([a-z][a-z-]*)", text):
                with self.subTest(document=os.path.relpath(path, OPTIONS.source), target=target):
                    self.assertTrue(target in real, f"`make {target}` is no target of the Makefile")


class Links(unittest.TestCase):
    def test_every_link_leads_somewhere(self):
        texts = documents()
        for path, text in texts.items():
            prose = re.sub(r"^ *```.*?^ *```", "", text, flags=re.M | re.S)
            for link in re.findall(r"\]\(([^)\s]+)\)", prose):
                if re.match(r"[a-z]+:", link):
                    continue
                file_part, _, fragment = link.partition("#")
                target = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
                with self.subTest(document=os.path.relpath(path, OPTIONS.source), link=link):
                    self.assertTrue(os.path.exists(target), f"{target} is not there")
                    if fragment:
                        self.assertTrue(target in texts, "an anchor into a file that is not a document")
                        self.assertTrue(fragment in anchors(texts[target]), f"{file_part or 'this file'} has no heading #{fragment}")


def main():
    global OPTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    OPTIONS, rest = parser.parse_known_args()
    OPTIONS.source = os.path.abspath(OPTIONS.source)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
