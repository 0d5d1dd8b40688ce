"""`kp5730 --diff A.ICF B.ICF` as a script runs it: the fields in which B
differs from A on standard output, exit status 0 when the files are equal,
1 when they differ or one cannot be read, 2 on a usage error."""
import os
import shutil
import tempfile
import unittest

from files_support import run_script
from kp_terminal import program_folder

SOURCE_DIR = os.environ.get("KP_SOURCE_DIR", os.getcwd())
INITIAL = os.path.join(SOURCE_DIR, "resources", "KP5730IN.ICF")


class Diff(unittest.TestCase):
    def setUp(self):
        self.prog = program_folder()
        self.addCleanup(shutil.rmtree, self.prog, True)
        self.work = tempfile.mkdtemp(prefix="kp-diff-")
        self.addCleanup(shutil.rmtree, self.work, True)
        shutil.copy(INITIAL, os.path.join(self.work, "a.icf"))

    def run_kp(self, *args):
        r = run_script(self.prog, args, self.work, self.work)
        return r.returncode, r.stdout.decode("ascii"), r.stderr.decode("ascii")

    def test_equal_files_say_nothing_and_different_ones_list_each_field(self):
        shutil.copy(os.path.join(self.work, "a.icf"), os.path.join(self.work, "b.icf"))
        self.assertEqual(self.run_kp("--diff", "a.icf", "b.icf"), (0, "", ""))

        with open(os.path.join(self.work, "new.csv"), "w") as f:
            f.write("Location,Name,Frequency\n3,TWR,118.100000\n")
        code, _, err = self.run_kp("--import-csv", "new.csv", "--into", "a.icf", "--output", "c.icf")
        self.assertEqual(code, 0, err)
        code, out, err = self.run_kp("--diff", "a.icf", "c.icf")
        self.assertEqual((code, err), (1, ""))
        lines = out.splitlines()
        self.assertIn("Field", lines[0])
        rows = [line.split() for line in lines[1:]]
        self.assertIn(["3", "Frequency", "blank", "118.10000"], rows)
        self.assertIn(["3", "Name", "blank", "TWR"], rows)
        self.assertTrue(all(row[0] == "3" for row in rows), out)

    def test_a_file_it_cannot_read_and_a_missing_second_name(self):
        code, out, err = self.run_kp("--diff", "a.icf", "missing.icf")
        self.assertEqual((code, out), (1, ""))
        self.assertIn("kp5730: missing.icf: ", err)
        code, out, err = self.run_kp("--diff", "a.icf")
        self.assertEqual((code, out), (2, ""))
        self.assertIn("--diff", err)


if __name__ == "__main__":
    unittest.main()
