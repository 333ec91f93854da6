#!/usr/bin/env python3
"""The include-order check on small trees: it passes a tree that keeps the declared order and
names each include that runs against it."""
import importlib.util
import sys
import tempfile
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
spec = importlib.util.spec_from_file_location("check_includes", HERE.parent.parent / "scripts" / "check_includes.py")
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)


class Tree:
    """src/engine with modules math <- object <- loop, host folders core <- update."""

    def __init__(self, root):
        self.root = Path(root)
        self.write("src/engine/CMakeLists.txt", "quill_engine_module(math)\n"
                   "quill_engine_module(object DEPS math nlohmann_json::nlohmann_json)\n"
                   "quill_engine_module(loop DEPS object)\n")
        self.write("src/core/CMakeLists.txt", "quill_library(quill_core DEPS quill_engine OpenSSL::Crypto)\n")
        self.write("src/update/CMakeLists.txt", "quill_library(quill_update DEPS quill_core fmt::fmt)\n")
        for header in ["engine/math/vector.h", "engine/object/object.h", "engine/loop/time.h",
                       "engine/loop/detail/clock.h", "core/bytes.h", "update/plan.h"]:
            self.write("src/" + header, "#pragma once\n")
        self.write("src/engine/loop/time.cpp", '#include "engine/loop/detail/clock.h"\n#include "engine/math/vector.h"\n')
        self.write("src/engine/object/object_lua.cpp", '#include "engine/loop/time.h"\n')
        self.write("src/update/plan.cpp", '#include "core/bytes.h"\n#include "engine/loop/time.h"\n#include <vector>\n')

    def write(self, rel, text):
        path = self.root / rel
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)

    def add(self, rel, line):
        path = self.root / rel
        path.write_text((path.read_text() if path.exists() else "") + line + "\n")


class CheckIncludes(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.tree = Tree(self.dir.name)

    def tearDown(self):
        self.dir.cleanup()

    def test_a_tree_in_the_declared_order_passes(self):
        self.assertEqual(check.problems(self.tree.root), [])

    def test_each_wrong_way_include_is_named(self):
        cases = [
            ("src/engine/object/object.h", '#include "engine/loop/time.h"',
             "engine module 'object' does not depend on 'loop'"),
            ("src/engine/math/vector.h", '#include "core/bytes.h"', "the engine cannot include the host folder 'core'"),
            ("src/core/bytes.h", '#include "update/plan.h"', "'core' does not depend on 'update'"),
            ("src/engine/object/object.cpp", '#include "engine/loop/detail/clock.h"',
             "the detail headers of 'loop' are private to its own sources"),
            ("src/engine/loop/time.h", '#include "engine/loop/detail/clock.h"',
             "the detail headers of 'loop' are private to its own sources"),
            ("src/update/plan.h", '#include "engine/loop/detail/clock.h"',
             "a host folder cannot include the detail header of engine module 'loop'"),
        ]
        for rel, line, message in cases:
            with self.subTest(rel=rel, line=line):
                tree = Tree(tempfile.mkdtemp(dir=self.dir.name))
                tree.add(rel, line)
                found = check.problems(tree.root)
                self.assertEqual(len(found), 1, found)
                self.assertIn(message, found[0])
                self.assertTrue(found[0].startswith(rel[len("src/"):]), found[0])

    def test_declared_dependencies_in_a_circle_fail(self):
        self.tree.write("src/engine/CMakeLists.txt", "quill_engine_module(math DEPS loop)\n"
                        "quill_engine_module(object DEPS math)\nquill_engine_module(loop DEPS object)\n")
        found = check.problems(self.tree.root)
        self.assertTrue(any("in a circle: loop -> object -> math -> loop" in f for f in found), found)


if __name__ == "__main__":
    sys.exit(unittest.main())
