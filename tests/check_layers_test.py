#!/usr/bin/env python3
"""The include check on small trees in a temporary folder."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def run(root, *args):
    done = subprocess.run([sys.executable, SCRIPT, *args, root], capture_output=True, text=True)
    return done.returncode, done.stdout.splitlines()


def upward(file, line, target, lower, higher):
    return f"{file}:{line}: includes {target} (folder {lower} may not include folder {higher})"


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check_layers_")
        self.addCleanup(shutil.rmtree, self.root)

    def test_cases(self):
        # (what, files, expected exit status, expected output lines)
        cases = [
            ("own and earlier folders",
             {"sheets/a.cpp": '#include "sheets/a.h"\n#include "platform/p.h"\n#include "screen/w.h"\n'},
             0, []),
            ("an upward include, spaced and after a non-folder one",
             {"screen/k.cpp": '#include "k.h"\n#include <vector>\n  #  include  "sheets/t.h"\n'},
             1, [upward("screen/k.cpp", 3, "sheets/t.h", "screen", "sheets")]),
            ("comments, angle brackets and strings",
             {"image/c.cpp": '// #include "app/a.h"\n/* #include "app/b.h" */\n/*\n#include "app/c.h"\n*/\n'
                             '#include <app/d.h>\nconst char* p = "/*"; // don\'t\n'
                             'const char q = \'"\'; /* it\'s */\n#include "commands/e.h"\n'},
             1, [upward("image/c.cpp", 9, "commands/e.h", "image", "commands")]),
            ("tests of a folder follow its rule, also through shared fixtures, but may start up",
             {"tests/unit/files/f_test.cpp":
                  '#include "support/s.h"\n#include "app/startup.h"\n#include "app/s.h"\n',
              "tests/support/s.h": '#include "support/t.h"\n#include "image/i.h"\n',
              "tests/support/t.h": '#include "support/s.h"\n#include "app/startup.h"\n#include "sheets/s.h"\n',
              "tests/unit/tools/t_test.cpp": '#include "support/s.h"\n#include "app/s.h"\n',
              "files/f.cpp": '#include "app/startup.h"\n'},
             1, [upward("files/f.cpp", 1, "app/startup.h", "files", "app"),
                 upward("tests/unit/files/f_test.cpp", 1, "sheets/s.h (through support/s.h)", "files", "sheets"),
                 upward("tests/unit/files/f_test.cpp", 3, "app/s.h", "files", "app")]),
        ]
        for what, files, status, output in cases:
            with self.subTest(what):
                root = os.path.join(self.root, str(cases.index((what, files, status, output))))
                make_tree(root, files)
                self.assertEqual(run(root), (status, output))

    def test_graph_counts_and_marks_upward_includes(self):
        make_tree(self.root, {"link/l.cpp": '#include "sheets/s.h"\n#include "files/f.h"\n#include "files/g.h"\n'})
        status, output = run(self.root, "--graph")
        self.assertEqual(status, 0)
        self.assertIn("  link     -> files 2, sheets 1▲", output)

    @unittest.skipUnless(shutil.which("git"), "needs git")
    def test_in_a_repository_new_files_count_and_ignored_ones_do_not(self):
        make_tree(self.root, {"screen/a.cpp": '#include "text/t.h"\n',
                              "screen/new.cpp": '#include "text/t.h"\n',
                              "screen/out/made.cpp": '#include "text/t.h"\n',
                              ".gitignore": "out/\n"})
        subprocess.run(["git", "init", "-q", self.root], check=True)
        subprocess.run(["git", "-C", self.root, "add", "screen/a.cpp", ".gitignore"], check=True)
        self.assertEqual(run(self.root), (1, [upward("screen/a.cpp", 1, "text/t.h", "screen", "text"),
                                              upward("screen/new.cpp", 1, "text/t.h", "screen", "text")]))


if __name__ == "__main__":
    unittest.main()
