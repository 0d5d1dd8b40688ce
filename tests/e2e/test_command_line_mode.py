"""The command-line mode run as scripts run it: no terminal (standard input
from /dev/null, output to pipes), host paths from the folder it is started
in, messages on standard error and the exit status 0, 1 or 2."""
import os
import shutil
import subprocess
import tempfile
import unittest

from files_support import run_script
from kp_terminal import Terminal, program_folder
from link_support import clone_text, freq_bytes, parse_clone_text, replace_section, resource_text

SOURCE_DIR = os.environ.get("KP_SOURCE_DIR", os.getcwd())
FOREIGN_CSV = os.path.join(SOURCE_DIR, "tests", "fixtures", "generic_export.csv")
HEADER = ("Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
          "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE")


def settings_with_spacing(spacing_833):
    """A settings file of a radio that takes 8.33 kHz channels or not."""
    return bytes([0, 0, spacing_833, 0]) + bytes(86)


def channel(memory, number):
    """(frequency bytes, name bytes, flag byte) of channel 1..19."""
    at = 8 * (number - 1)
    return bytes(memory[at:at + 3]), bytes(memory[at + 3:at + 8]), memory[0xB0 + number - 1]


class CommandLine(unittest.TestCase):
    def setUp(self):
        # Everything below the home folder: its DOS paths are on C:, and no
        # start lists a crowded /tmp to find aliases there.
        self.work = tempfile.mkdtemp(prefix="kp-cli-")
        self.addCleanup(shutil.rmtree, self.work, True)
        self.home = self.work
        self.prog = program_folder(parent=self.home)
        self.set_spacing(1)

    def set_spacing(self, spacing_833):
        with open(os.path.join(self.prog, "KP5730.ENV"), "wb") as f:
            f.write(settings_with_spacing(spacing_833))

    def run_kp(self, *args, expect=0):
        r = run_script(self.prog, args, self.work, self.home)
        self.assertEqual(r.returncode, expect, (args, r.stdout, r.stderr))
        return r.stdout, r.stderr.decode("ascii")

    def path(self, name):
        return os.path.join(self.work, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data.encode("ascii") if isinstance(data, str) else data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def memory(self, name):
        return parse_clone_text(self.read(name).decode("ascii"))[2]

    def text(self, key, line=0):
        return resource_text(self.prog, key, line)

    def memory_of_initial_image(self):
        with open(os.path.join(self.prog, "KP5730IN.ICF"), "rb") as f:
            return parse_clone_text(f.read().decode("ascii"))[2]

    def normalised(self, name, memory, comment=" " * 16):
        """The image as the editor writes it: through an import of no rows."""
        memory = bytearray(memory)
        memory[0xE0:0xF0] = comment.encode("ascii")
        self.write("raw.icf", clone_text(memory, comment=comment))
        self.write("none.csv", HEADER + "\r\n")
        self.run_kp("--import-csv", "none.csv", "--into", "raw.icf", "--output", name)
        return self.read(name)

    def rich_memory(self):
        """The initial image with channels of every kind: 8.33 kHz, glyphs,
        names that need quoting, both flags, low flag bits, a blank channel
        holding values, a byte nothing uses."""
        memory = bytearray(self.memory_of_initial_image())
        def put(number, mhz, name, flags):
            at = 8 * (number - 1)
            memory[at:at + 3] = freq_bytes(mhz)
            memory[at + 3:at + 8] = name
            memory[0xB0 + number - 1] = flags
        put(1, "121.5", b"TWR  ", 0x40)
        put(2, "118.00833", b' A,\x12"', 0x20 | 0x07)
        put(3, "136.99167", b"GND  ", 0x80 | 0x01)            # blank, with values
        put(5, "118.01667", b"\x1f\x10 -.", 0x60)
        put(19, "200", b"\x00\x00\x00\x00\x00", 0x00)
        memory[0x9E] = 0x5A
        return memory

    # --- Round trips ---

    def test_clone_file_to_csv_and_back_is_byte_identical(self):
        # Images as the editor writes them (a file it has not written yet
        # changes where normalisation repairs it, as any load and save does).
        images = {"initial.icf": self.normalised("initial.icf", self.memory_of_initial_image()),
                  "rich.icf": self.normalised("rich.icf", self.rich_memory(), comment="ROUND TRIP TEST ")}
        for name, original in images.items():
            for blank_unnamed in ("0", "1"):
                with self.subTest(image=name, import_blanks_unnamed=blank_unnamed):
                    with open(os.path.join(self.prog, "KP5730.OPT"), "w") as f:
                        f.write("import_blanks_unnamed=%s\n" % blank_unnamed)
                    csv, err = self.run_kp("--export-csv", name)
                    self.assertEqual(err, "")
                    self.write("list.csv", csv)
                    self.run_kp("--import-csv", "list.csv", "--into", name, "--output", "back.icf")
                    self.assertEqual(self.read("back.icf"), original)
                    again, _ = self.run_kp("--export-csv", "back.icf")
                    self.assertEqual(again, csv, "the export reads back unchanged")

    def test_export_writes_the_channels_in_use_to_a_file_or_standard_output(self):
        self.normalised("rich.icf", self.rich_memory())
        out, err = self.run_kp("--export-csv", "rich.icf")
        self.assertEqual(err, "")
        lines = out.decode("ascii").split("\r\n")
        self.assertEqual(lines[0], HEADER)
        self.assertEqual(lines[-1], "", "CR LF after every line")
        rows = [line.split(",")[0] for line in lines[1:-1]]
        self.assertEqual(rows, ["1", "2", "5", "19"], "blank channels are not written")
        self.assertEqual(lines[2], '2," A,~C""",118.008333,,0.000000,,88.5,88.5,023,NN,023,'
                                   'Tone->Tone,AM,8.33,S,,,,,,')
        self.assertIn(",AM,25.00,,,TX inhibit,", lines[1])
        self.assertTrue(lines[3].startswith("5,~P~A -.,118.016667,"), lines[3])
        self.run_kp("--export-csv", "rich.icf", "out.csv")
        self.assertEqual(self.read("out.csv"), out)

    # --- Imports ---

    def test_a_csv_of_another_tool_imports(self):
        out, err = self.run_kp("--import-csv", FOREIGN_CSV, "--output", "new.icf")
        self.assertEqual((out, err), (b"", ""))
        memory = self.memory("new.icf")
        self.assertEqual(channel(memory, 1), (freq_bytes("118.1"), b"TWR  ", 0x00))
        self.assertEqual(channel(memory, 2), (freq_bytes("121.9"), b"GND,1", 0x00))
        self.assertEqual(channel(memory, 3), (freq_bytes("118.00833"), b"ATIS ", 0x60))
        self.assertEqual(channel(memory, 5), (freq_bytes("119.525"), b"APP  ", 0x00))
        self.assertEqual(channel(memory, 7), (freq_bytes("136.99167"), b" CD  ", 0x60))
        for number in (4, 6, 8, 19):
            self.assertEqual(channel(memory, number)[2] & 0x80, 0x80, "channel %d stays blank" % number)
        base = parse_clone_text(self.normalised("base.icf", self.memory_of_initial_image()).decode("ascii"))[2]
        self.assertEqual(memory[0x98:0xB0] + memory[0xC3:], base[0x98:0xB0] + base[0xC3:],
                         "everything but the channels is the initial image's")


    def test_an_import_replaces_the_channels_named_and_the_option_blanks_the_others(self):
        self.normalised("rich.icf", self.rich_memory())
        self.write("one.csv", "Location,Frequency,Name\n19,118.025,end\n")
        self.run_kp("--import-csv", "one.csv", "--into", "rich.icf", "--output", "kept.icf")
        before, after = self.memory("rich.icf"), self.memory("kept.icf")
        self.assertEqual(channel(after, 19), (freq_bytes("118.025"), b"END  ", 0x00))
        for number in range(1, 19):
            self.assertEqual(channel(after, number), channel(before, number))
        with open(os.path.join(self.prog, "KP5730.OPT"), "w") as f:
            f.write("import_blanks_unnamed=1\n")
        self.run_kp("--import-csv", "one.csv", "--into", "rich.icf", "--output", "blanked.icf")
        after = self.memory("blanked.icf")
        self.assertEqual([channel(after, n)[2] >> 7 for n in range(1, 20)], [0] + [1] * 17 + [0],
                         "channel 1 is never made blank")
        self.assertEqual(channel(after, 2)[:2], channel(before, 2)[:2], "a blank channel keeps its values")

    def test_refused_rows_are_listed_and_nothing_is_written(self):
        self.write("old.icf", b"old content")
        self.write("bad.csv", b"\xef\xbb\xbfLocation,Name,Frequency\r\n"
                              b"1,TWR,118.1\r\n"
                              b"2,TOOLONG,118.2\r\n"
                              b"3,A,99\r\n"
                              b"1,B,118.3\r\n"
                              b"x,C,118.4\r\n"
                              b"6,a{,118.5\r\n"
                              b"7,B,118.008333\r\n")
        self.set_spacing(0)
        out, err = self.run_kp("--import-csv", "bad.csv", "--output", "old.icf", expect=1)
        self.assertEqual(out, b"")
        rule = self.text("Rfrq25")
        self.assertEqual(err.splitlines(), [
            "kp5730: bad.csv: Line 3: " + self.text("csv_why", 5),
            "kp5730: bad.csv: Line 4: " + rule,
            "kp5730: bad.csv: Line 5: " + self.text("csv_why", 8),
            "kp5730: bad.csv: Line 6: " + self.text("csv_why", 7),
            "kp5730: bad.csv: Line 7: " + self.text("csv_why", 6),
            "kp5730: bad.csv: Line 8: " + rule,
            "kp5730: Nothing was written: 6 rows are refused.",
        ])
        self.assertEqual(self.read("old.icf"), b"old content")
        out, err = self.run_kp("--import-csv", "bad.csv", "--output", "new.icf", expect=1)
        self.assertFalse(os.path.exists(self.path("new.icf")))

    def test_files_the_import_cannot_use(self):
        self.write("big.csv", "Frequency\n" + "118.1\n" * 20)
        self.write("nofreq.csv", "Location,Name\n1,A\n")
        cases = [
            (("--import-csv", "missing.csv", "--output", "n.icf"), "missing.csv: " + self.text("Rfnerr")),
            (("--import-csv", "big.csv", "--output", "n.icf"), "big.csv: Line 21: " + self.text("csv_why", 9)),
            (("--import-csv", "nofreq.csv", "--output", "n.icf"), "nofreq.csv: Line 1: " + self.text("csv_why", 2)),
            (("--import-csv", FOREIGN_CSV, "--into", "missing.icf", "--output", "n.icf"),
             "missing.icf: " + self.text("Rfnerr")),
            (("--import-csv", FOREIGN_CSV, "--output", "no/such/n.icf"), "no/such/n.icf: " + self.text("Rdirerr")),
            (("--import-csv", FOREIGN_CSV, "--output", "a long name.icf"), "a long name.icf: " + self.text("cmd_dosname")),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                out, err = self.run_kp(*args, expect=1)
                self.assertEqual(out, b"")
                self.assertIn("kp5730: " + message, err)
                self.assertFalse(os.path.exists(self.path("n.icf")))

    def test_a_program_folder_without_its_texts_is_an_error_on_standard_error(self):
        # The export goes to standard output: the message must stay out of it.
        self.normalised("rich.icf", self.rich_memory())
        os.remove(os.path.join(self.prog, "KP5730.OVL"))
        out, err = self.run_kp("--export-csv", "rich.icf", expect=1)
        self.assertEqual(out, b"")
        self.assertIn("*Error: Cannot read 'KP5730.OVL'.", err)

    # --- Host paths ---

    def test_files_are_named_by_host_paths(self):
        os.makedirs(self.path("Radio Lists"))
        shutil.copy(FOREIGN_CSV, self.path("Radio Lists/Airfield list.csv"))
        self.run_kp("--import-csv", "Radio Lists/Airfield list.csv", "--output", "Radio Lists/new.icf")
        self.assertEqual(sorted(os.listdir(self.path("Radio Lists"))), ["Airfield list.csv", "new.icf"],
                         "a new file is made as the path spells it")
        self.run_kp("--import-csv", FOREIGN_CSV, "--output", self.path("Radio Lists/NEW.ICF"))
        self.assertEqual(sorted(os.listdir(self.path("Radio Lists"))), ["Airfield list.csv", "new.icf"],
                         "an existing file is replaced under its own name")
        shutil.copy(self.path("Radio Lists/new.icf"), self.path("Radio Lists/My Radio Memory.icf"))
        out, _ = self.run_kp("--export-csv", "Radio Lists/My Radio Memory.icf")
        self.assertIn(b"\r\n3,ATIS,118.008333,", out)
        self.run_kp("--check", "Radio Lists/My Radio Memory.icf")

    # --- Check and print ---

    def test_check_says_what_is_wrong_with_a_file(self):
        good = self.memory_of_initial_image()
        self.write("good.icf", clone_text(good))
        self.run_kp("--check", "good.icf")
        lacking = clone_text(good).replace("00901035400000", "#0901035400000")
        other = clone_text(good, line_1="20790001")
        tag = clone_text(good[:0xF0] + b"X" * 16)
        cases = {
            "missing.icf": "Rfnerr",
            "lacking.icf": "Rsmap",
            "other.icf": "cmd_model",
            "tag.icf": "cmd_tag",
            "format.icf": "cmd_format",
            "report.icf": "cmd_report",
        }
        self.write("lacking.icf", lacking)
        self.write("other.icf", other)
        self.write("tag.icf", tag)
        self.write("format.icf", clone_text(good).replace("00F010", "00F0ZZ"))
        self.write("report.icf", "*81\r\n")
        os.makedirs(self.path("folder.icf"))
        cases["folder.icf"] = "cmd_folder"
        out, err = self.run_kp("--check", "a\x1b[2J.icf", expect=1)
        self.assertEqual(err, "kp5730: a?[2J.icf: %s\n" % self.text("Rfnerr"), "no terminal control is passed on")
        for name, key in cases.items():
            with self.subTest(name=name):
                out, err = self.run_kp("--check", name, expect=1)
                self.assertEqual(out, b"")
                self.assertEqual(err, "kp5730: %s: %s\n" % (name, self.text(key)))

    def test_print_writes_every_screen_as_the_print_menu_does(self):
        self.normalised("RICH.ICF", self.rich_memory(), comment="PRINTED COMMENT ")
        out, err = self.run_kp("--print", "RICH.ICF")
        self.assertEqual(err, "")
        pages = out.split(b"\f")
        self.assertEqual(len(pages), 3, "two screens, a form feed after each")
        channels, modes = pages[0].decode("ascii").split("\r\n"), pages[1].decode("ascii").split("\r\n")
        self.assertEqual(channels[0], "RICH.ICF / PRINTED COMMENT ")
        self.assertIn("TWR", channels[6])
        self.assertIn("118.00833", channels[7])
        self.assertTrue(modes[0].startswith("RICH.ICF / "))
        self.assertIn("PRINTED COMMENT", pages[1].decode("ascii"))

        # The editor's Print > All views of the same file, into a print file.
        replace_section(self.prog, "Dprn", b"C:\\PRINT.TXT\r\n")
        t = Terminal([os.path.join(self.prog, "kp5730"), "RICH.ICF"], cwd=self.work, home=self.home).start()
        self.addCleanup(t.close)
        t.wait_for(lambda: "No." in t.text() and "Channels, settings" not in t.text(), timeout=20,
                   message="the channel list")
        t.settle()
        t.key("Alt+P")
        t.wait_for_text("All views")
        t.key("A")
        printout = os.path.join(self.home, "PRINT.TXT")
        def printed():
            with open(printout, "rb") as f:
                return f.read()
        t.wait_for(lambda: os.path.exists(printout) and printed().count(b"\f") == 2, message="the printout")
        self.assertEqual(printed(), out)

    # --- Usage ---

    def test_help_version_and_usage_errors(self):
        out, err = self.run_kp("--help")
        self.assertEqual(err, "")
        self.assertIn(b"--import-csv IN.CSV [--into FILE.ICF] --output NEW.ICF", out)
        out, _ = self.run_kp("--version")
        self.assertIn(b"Version", out)
        usage = [
            (("--bogus",), "--bogus: " + self.text("cmd_unknown")),
            (("--check",), "--check: " + self.text("cmd_needfile")),
            (("--check", "--print", "x.icf"), "--check: " + self.text("cmd_needfile")),
            (("--check", "a.icf", "b.icf"), "b.icf: " + self.text("cmd_extra")),
            (("--check", "a.icf", "--print", "b.icf"), "--print: " + self.text("cmd_extra")),
            (("--export-csv", "a.icf", "a.csv", "b.csv"), "b.csv: " + self.text("cmd_extra")),
            (("--import-csv", "a.csv"), self.text("cmd_nooutput")),
            (("--import-csv", "a.csv", "--output", "a.icf", "--output=b.icf"), "--output: " + self.text("cmd_twice")),
            (("--check", "a.icf", "--into", "b.icf"), self.text("cmd_nocmd")),
            (("--check", "a.icf", "/C"), "/C: " + self.text("cmd_editor")),
            (("--help=yes",), "--help=yes: " + self.text("cmd_unknown")),
        ]
        for args, message in usage:
            with self.subTest(args=args):
                out, err = self.run_kp(*args, expect=2)
                self.assertEqual(out, b"")
                self.assertEqual(err, "kp5730: %s\n%s\n" % (message, self.text("cmd_try")))

    def test_make_install_puts_the_command_and_its_manual_page_in_place(self):
        prefix = self.path("prefix")
        subprocess.run(["cmake", "--install", os.environ["KP_BUILD_DIR"], "--prefix", prefix],
                       check=True, capture_output=True, timeout=120)
        page = os.path.join(prefix, "share", "man", "man1", "kp5730.1")
        self.assertTrue(os.path.isfile(page))
        r = subprocess.run([os.path.join(prefix, "bin", "kp5730"), "--version"], capture_output=True,
                           stdin=subprocess.DEVNULL, timeout=60, env={**os.environ, "HOME": self.home})
        self.assertEqual(r.returncode, 0)
        self.assertIn(b"Version", r.stdout)
        if shutil.which("man") is None:
            return   # the page is there; no formatter here to read it with
        r = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, timeout=60,
                           env={"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "MANWIDTH": "80",
                                "LANG": "C.UTF-8"})
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"--import-csv", r.stdout)
        self.assertEqual(r.stderr, b"", "the page formats without warnings")

    def test_options_take_their_value_after_an_equals_sign_too(self):
        self.run_kp("--import-csv=" + FOREIGN_CSV, "--output=eq.icf")
        self.run_kp("--check=eq.icf")


if __name__ == "__main__":
    unittest.main()
