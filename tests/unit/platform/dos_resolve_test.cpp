// Paths, names, aliases, drives and limits against real host folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/posix/dos_posix.h"
#include "support/temp_dos.h"
#include "unit/platform/dos_test_util.h"

using dostest::open_error;
using dostest::read_all;
using testsupport::TempDos;

namespace {
using Names = std::vector<std::string>;
// The sum of the DOS attribute bits 0x02, 0x04 and 0x10. A search with 0 leaves folders out, and
// so the "." and ".." entries too.
constexpr uint8_t ALL = 0x16;   // hidden, system and directories too
}  // namespace

// Each file holds a different word, so the content tells which one was opened. Besides case, the
// rows cover a missing drive or root, forward slashes, "." and ".." within the path, and a final
// dot that is dropped.
TEST(DosResolve, NamesAreFoundInAnyCase) {
  TempDos disk;
  disk.write("readme.txt", "lower");
  disk.write("Mixed.Icf", "mixed");
  disk.write("UPPER.DAT", "upper");
  disk.write("radio/inner.txt", "inner");
  struct Case {
    const char* path;
    const char* content;
  } cases[] = {
      {"C:\\README.TXT", "lower"},      {"readme.txt", "lower"},       {"\\MIXED.ICF", "mixed"},
      {"c:\\mixed.icf", "mixed"},       {"C:\\upper.dat", "upper"},    {"RADIO\\INNER.TXT", "inner"},
      {"C:/Radio/Inner.txt", "inner"},  {"RADIO\\..\\UPPER.DAT", "upper"}, {".\\RADIO\\.\\INNER.TXT", "inner"},
      {"C:\\RADIO\\INNER.TXT.", "inner"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_all(disk.fs(), c.path), c.content) << c.path;
}

// Each file contains its own host name, so reading through an alias shows which file it leads to.
// The alias must appear in the listing and also open the file, in either case.
TEST(DosResolve, LongAndOddNamesGetAliasesThatOpenTheirFiles) {
  TempDos disk;
  const struct {
    const char* host;
    const char* dos;
  } cases[] = {
      {"readme.txt", "README.TXT"},        {"Radio Backup.icf", "RADIOB~1.ICF"},
      {"my.radio.data.icf", "MYRADI~1.ICF"}, {".bashrc", "BASHRC~1"},
      {"data.json", "DATA~1.JSO"},         {"a+b=c.txt", "A_B_C~1.TXT"},
      {"\xC3\x9C" "ber.txt", "_BER~1.TXT"},  {"con.txt", "CON~1.TXT"},
  };
  for (const auto& c : cases) disk.write(std::string("D/") + c.host, c.host);
  Names listed = disk.find_names("C:\\D\\*.*", ALL);
  for (const auto& c : cases) {
    EXPECT_NE(std::find(listed.begin(), listed.end(), c.dos), listed.end()) << c.dos;
    EXPECT_EQ(read_all(disk.fs(), (std::string("C:\\D\\") + c.dos).c_str()), c.host) << c.dos;
    EXPECT_EQ(read_all(disk.fs(), (std::string("c:\\d\\") + c.dos).c_str()), c.host) << c.dos;
  }
  // The long name itself is no DOS name.
  EXPECT_EQ(open_error(disk.fs(), "C:\\D\\Radio Backup.icf"), platform::DOS_FILE_NOT_FOUND);
}

// Upper-case letters have lower byte values, so RADIO.ICF sorts before Radio.icf, and that before
// radio.icf. The first keeps the plain name and the rest are numbered in sorted order. The second
// case creates radio.icf first, and it still gets the alias.
TEST(DosResolve, CaseTwinsAllStayReachable) {
  struct Case {
    Names hosts;
    Names plain_and_aliases;   // the DOS names of `hosts`, in that order
  } cases[] = {
      {{"RADIO.ICF", "Radio.icf", "radio.icf"}, {"RADIO.ICF", "RADIO~1.ICF", "RADIO~2.ICF"}},
      {{"radio.icf", "Radio.icf"}, {"RADIO~1.ICF", "RADIO.ICF"}},   // lowest by bytes keeps the name
  };
  // A new disk for each case keeps twins and alias numbers of the one before out of it.
  for (const Case& c : cases) {
    TempDos disk;
    for (const std::string& h : c.hosts) disk.write(h, h);
    for (size_t i = 0; i < c.hosts.size(); ++i)
      EXPECT_EQ(read_all(disk.fs(), c.plain_and_aliases[i].c_str()), c.hosts[i]);
  }
}

// Folder B gets the same files in reverse. Equal listings alone would not show that an alias means
// the same file in both, so the contents are compared too. Three of the names share the stem
// RADIOB and compete for the numbers; Radio.icf needs an alias as a case twin.
TEST(DosResolve, AliasesDoNotDependOnCreationOrder) {
  const Names hosts = {"Radio Backup.icf", "Radio Backup 2.icf", "Radio Backups.icf", "RADIO.ICF", "Radio.icf"};
  TempDos disk;
  for (size_t i = 0; i < hosts.size(); ++i) disk.write("A/" + hosts[i], hosts[i]);
  // Tests i before lowering it, so the unsigned counter reaches 0 without wrapping round inside
  // the loop.
  for (size_t i = hosts.size(); i-- > 0;) disk.write("B/" + hosts[i], hosts[i]);
  const Names a = disk.find_names("C:\\A\\*.*", 0);
  ASSERT_EQ(a, disk.find_names("C:\\B\\*.*", 0));
  for (const std::string& name : a)
    EXPECT_EQ(read_all(disk.fs(), ("A\\" + name).c_str()), read_all(disk.fs(), ("B\\" + name).c_str()));
  EXPECT_EQ(read_all(disk.fs(), "A\\RADIOB~1.ICF"), "Radio Backup 2.icf");   // ' ' sorts before '.'
}

// The sorted order counts only among names that are new together. The first read gives ~1 to
// "Radio Backup.icf"; if both files were there by then, "Radio Backup 0.icf" would sort first and
// take it. A program may hold on to an alias it has listed, so the number must not move to another
// file.
TEST(DosResolve, AliasNumbersStayWithTheirFilesForTheRun) {
  TempDos disk;
  disk.write("Radio Backup.icf", "first");
  EXPECT_EQ(read_all(disk.fs(), "RADIOB~1.ICF"), "first");
  disk.write("Radio Backup 0.icf", "second");   // sorts first, but comes later
  EXPECT_EQ(read_all(disk.fs(), "RADIOB~1.ICF"), "first");
  EXPECT_EQ(read_all(disk.fs(), "RADIOB~2.ICF"), "second");
  // Removed on the host, behind the file system's back. Its number stays used up, and so the third
  // file gets ~3 although only one other is left.
  ASSERT_EQ(std::remove(disk.host("Radio Backup.icf").c_str()), 0);
  disk.write("Radio Backup 9.icf", "third");
  EXPECT_EQ(open_error(disk.fs(), "RADIOB~1.ICF"), platform::DOS_FILE_NOT_FOUND);   // not given to another file
  EXPECT_EQ(read_all(disk.fs(), "RADIOB~3.ICF"), "third");
}

// RADIOB~1.ICF is a valid short name and belongs to the file spelled so. The long name would get
// the same alias and moves on to ~2, so both can be opened.
TEST(DosResolve, ARealTildeNameKeepsItsNameAndTheGeneratorSkipsIt) {
  TempDos disk;
  disk.write("RADIOB~1.ICF", "literal");
  disk.write("Radio Backup.icf", "long");
  EXPECT_EQ(read_all(disk.fs(), "RADIOB~1.ICF"), "literal");
  EXPECT_EQ(read_all(disk.fs(), "RADIOB~2.ICF"), "long");
}

// The name is looked up before anything is created. Without that, writing RADIO.ICF beside
// radio.icf would make a second file, and one of the two would then show under an alias. Only when
// nothing matches is a file or folder made, in the caller's spelling.
TEST(DosResolve, CreatingReusesAMatchingHostFileOrTakesTheGivenSpelling) {
  TempDos disk;
  disk.write("radio.icf", "old");
  ASSERT_TRUE(dostest::write_all(disk.fs(), "RADIO.ICF", "new"));
  EXPECT_EQ(disk.read("radio.icf"), "new");
  EXPECT_FALSE(disk.exists("RADIO.ICF"));   // no case twin
  ASSERT_TRUE(dostest::write_all(disk.fs(), "NEW.ICF", "x"));
  EXPECT_TRUE(disk.exists("NEW.ICF"));
  ASSERT_TRUE(dostest::write_all(disk.fs(), "Lower.txt", "x"));
  EXPECT_TRUE(disk.exists("Lower.txt"));
  ASSERT_EQ(disk.fs().make_directory("Data"), 0);
  EXPECT_TRUE(disk.exists("Data"));
  // A long host name is written through its alias, not beside it.
  disk.write("Radio Backup.icf", "old");
  ASSERT_TRUE(dostest::write_all(disk.fs(), "RADIOB~1.ICF", "new"));
  EXPECT_EQ(disk.read("Radio Backup.icf"), "new");
}

// Only the last part of a path can give file not found; a fault before it gives path not found.
// That covers a file used as a folder, a ".." above the root, a drive that is not there, and a
// path with no name in it. Opening a folder is access denied.
TEST(DosResolve, ErrorsTellAMissingFolderFromAMissingFile) {
  TempDos disk;
  disk.write("FILE.TXT", "x");
  // This file is there so that cutting the too long names below to 8.3 would open it and be
  // noticed.
  disk.write("LONGFILE.TXT", "x");
  disk.make_dir("DIR");
  struct Case {
    const char* path;
    int error;
  } cases[] = {
      {"C:\\MISSING.TXT", platform::DOS_FILE_NOT_FOUND},
      {"C:\\NODIR\\A.TXT", platform::DOS_PATH_NOT_FOUND},
      {"C:\\FILE.TXT\\A.TXT", platform::DOS_PATH_NOT_FOUND},
      {"C:\\..\\FILE.TXT", platform::DOS_PATH_NOT_FOUND},
      {"DIR\\..\\..\\FILE.TXT", platform::DOS_PATH_NOT_FOUND},
      {"Q:\\FILE.TXT", platform::DOS_PATH_NOT_FOUND},
      {"C:\\LONGFILENAME.TXT", platform::DOS_FILE_NOT_FOUND},   // never cut to LONGFILE.TXT
      {"C:\\LONGFILE.TEXT", platform::DOS_FILE_NOT_FOUND},
      {"C:\\*.TXT", platform::DOS_FILE_NOT_FOUND},
      {"C:\\DIR", platform::DOS_ACCESS_DENIED},
      {"", platform::DOS_PATH_NOT_FOUND},
      {"C:", platform::DOS_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) EXPECT_EQ(open_error(disk.fs(), c.path), c.error) << c.path;
}

// Directory texts hold DOS names, upper case, whatever the host spelling:
// they are shown, and names in them are compared with listed names.
TEST(DosResolve, DirectoryTextsShowDosNamesAndResolveBack) {
  // The rows are one walk: each relative path starts from the folder the row before it reached.
  // "..\.." climbs from C:\RADIO\RADIOB~1\OLD to C:\RADIO.
  TempDos disk;
  disk.make_dir("radio/Radio Backup/Old");
  disk.make_dir("RADIO2");
  platform::DosFs& fs = disk.fs();
  struct Case {
    const char* change_to;
    const char* shown;
  } cases[] = {
      {"C:\\RADIO", "C:\\RADIO"},
      {"RADIOB~1", "C:\\RADIO\\RADIOB~1"},
      {"old", "C:\\RADIO\\RADIOB~1\\OLD"},
      {"..\\..", "C:\\RADIO"},
      {"\\radio2", "C:\\RADIO2"},
      {"\\", "C:\\"},
      {"c:/radio/radiob~1/", "C:\\RADIO\\RADIOB~1"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(fs.change_directory(c.change_to), 0) << c.change_to;
    const std::string shown = disk.current();
    EXPECT_EQ(shown, c.shown) << c.change_to;
    // The text shown must lead back to the same folder, since a program may keep it and return
    // there later.
    EXPECT_EQ(fs.change_directory(shown.c_str()), 0) << shown;
    EXPECT_EQ(disk.current(), shown);
  }
  EXPECT_EQ(fs.change_directory("C:\\NODIR"), platform::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(fs.change_directory("C:\\NUL"), platform::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(disk.current(), "C:\\RADIO\\RADIOB~1");   // unchanged by the failures
  // The current text has 17 characters and needs 18 bytes. A cut one would name another folder, so
  // the call fails.
  char small[8];
  EXPECT_EQ(fs.current_directory(small, sizeof small), platform::DOS_PATH_NOT_FOUND);   // not cut
}

// Drives are numbered from A: = 1. The mapping gives D: and, from a small letter, E:. The parts
// "bad" and "1=/x" are skipped without spoiling the others. C: is the home folder.
TEST(DosResolve, EachDriveKeepsItsOwnDirectory) {
  TempDos disk;
  disk.make_dir("stick/DATA");
  disk.make_dir("RADIO");
  const std::string mapping = "D=" + disk.host("stick") + ";bad;1=/x;e=" + disk.host("RADIO");
  platform::PosixDosConfig config;
  config.home = disk.root().c_str();
  config.drives = mapping.c_str();
  const std::string start = disk.host("stick/DATA");
  config.start = start.c_str();
  config.state = "";   // no state folder: no drive B: for the backups in it
  auto fs = platform::make_posix_dos_fs(config);
  char text[80];

  // The start folder is shown on the drive that holds it most closely.
  EXPECT_EQ(fs->current_drive(), 4);
  ASSERT_EQ(fs->current_directory(text, sizeof text), 0);
  EXPECT_STREQ(text, "D:\\DATA");

  EXPECT_EQ(fs->change_directory("C:\\RADIO"), 0);   // another drive's directory ...
  EXPECT_EQ(fs->current_drive(), 4);                 // ... leaves the current drive
  fs->select_drive(3);
  ASSERT_EQ(fs->current_directory(text, sizeof text), 0);
  EXPECT_STREQ(text, "C:\\RADIO");
  // Error 2 is file not found: the folder D:\DATA was reached and only the file is missing. A bad
  // folder would give 3.
  EXPECT_EQ(read_all(*fs, "D:NOFILE"), "<error 2>");   // D: relative to its own directory
  // A:, B:, F: and Y: do not exist here, and 27 and 0 are no drive letters. Selecting one changes
  // nothing, so a caller has to read current_drive to learn whether it worked.
  for (int missing : {1, 2, 6, 25, 27, 0}) {
    fs->select_drive(missing);
    EXPECT_EQ(fs->current_drive(), 3) << missing;
  }
  fs->select_drive(5);
  EXPECT_EQ(fs->current_drive(), 5);
  // Z: is there without being named in the mapping, and starts at its root.
  fs->select_drive(26);
  ASSERT_EQ(fs->current_directory(text, sizeof text), 0);
  EXPECT_STREQ(text, "Z:\\");
}

// Two limits meet here: a folder path may have 63 characters after "C:\", and a whole path text
// 79.
TEST(DosResolve, PathsLongerThanDosAllowsFailInsteadOfBeingCut) {
  TempDos disk;
  // A parent of 53 characters after "C:\", and folders in it that make 62, 63 and 64.
  const std::string parent = "A1234567/B1234567/C1234567/D1234567/E1234567/F1234567";
  // Six names of 8 and five slashes make 53. One more separator and 8, 9 or 10 characters give 62,
  // 63 and 64, and the last is one too many.
  for (const char* last : {"G1234567", "G1234.567", "G12345.789"}) disk.make_dir(parent + "/" + last);
  std::string dos_parent = "C:\\" + parent;
  for (char& c : dos_parent)
    if (c == '/') c = '\\';
  platform::DosFs& fs = disk.fs();
  struct Case {
    const char* existing;
    const char* made;
    int error;
  } cases[] = {{"G1234567", "H1234567", 0},
               {"G1234.567", "H1234.567", 0},
               {"G12345.789", "H12345.789", platform::DOS_PATH_NOT_FOUND}};
  // Entering and making share the limit. Otherwise a program could make a folder that it cannot
  // enter.
  for (const Case& c : cases) {
    EXPECT_EQ(fs.change_directory((dos_parent + "\\" + c.existing).c_str()), c.error) << c.existing;
    EXPECT_EQ(fs.make_directory((dos_parent + "\\" + c.made).c_str()), c.error) << c.made;
  }
  // The folder DOS cannot enter is not listed.
  EXPECT_EQ(disk.find_names((dos_parent + "\\G*.*").c_str(), 0x10),
            (Names{"G1234.567", "G1234567"}));

  // Files in the deepest folder still fit in 79 characters.
  ASSERT_EQ(fs.change_directory((dos_parent + "\\G1234.567").c_str()), 0);
  // Written by its bare name from inside the folder, then read by the full path: 66 characters for
  // the folder, a backslash and 12 for the name make 79.
  ASSERT_TRUE(dostest::write_all(fs, "ABCDEFGH.TXT", "deep"));
  const std::string full = dos_parent + "\\G1234.567\\ABCDEFGH.TXT";
  ASSERT_EQ(full.size(), 79u);
  EXPECT_EQ(read_all(fs, full.c_str()), "deep");

  // 80 characters are refused even where they would lead somewhere short.
  disk.write("READ.TXT", "79");
  disk.write("READ1.TXT", "80");
  std::string padded = "C:\\";
  // Each ".\" adds two characters and leads nowhere: 3 + 34 * 2 = 71. READ.TXT brings that to 79
  // and READ1.TXT to 80, so the length is measured on the text as given, before the dots are
  // resolved.
  for (int i = 0; i < 34; ++i) padded += ".\\";
  ASSERT_EQ((padded + "READ.TXT").size(), 79u);
  EXPECT_EQ(read_all(fs, (padded + "READ.TXT").c_str()), "79");
  EXPECT_EQ(open_error(fs, (padded + "READ1.TXT").c_str()), platform::DOS_PATH_NOT_FOUND);
  // The folder exists, but its name and the final backslash bring the text to 80, so changing
  // directory keeps the same limit as opening.
  EXPECT_EQ(fs.change_directory((padded + "A1234567\\").c_str()), platform::DOS_PATH_NOT_FOUND);
}

// The steps build on each other: A.TXT has to survive the refused renames to be moved by the good
// one.
TEST(DosResolve, FileOperationsKeepDosRules) {
  TempDos disk;
  disk.write("A.TXT", "a");
  disk.write("B.TXT", "b");
  disk.write("RO.TXT", "r");
  disk.set_mode("RO.TXT", 0444);
  disk.make_dir("DIR");
  platform::DosFs& fs = disk.fs();
  EXPECT_TRUE(fs.exists("a.txt"));
  EXPECT_TRUE(fs.exists("C:\\DIR"));
  EXPECT_FALSE(fs.exists("C:\\MISSING"));
  // On the host, permission to delete comes from the folder and not from the file, so the
  // read-only mode must be checked before the file is removed.
  EXPECT_EQ(fs.remove_file("RO.TXT"), platform::DOS_ACCESS_DENIED);   // even for root
  EXPECT_EQ(fs.remove_file("DIR"), platform::DOS_ACCESS_DENIED);
  EXPECT_EQ(fs.remove_file("MISSING.TXT"), platform::DOS_FILE_NOT_FOUND);
  // The host's rename would replace the target without asking. b.txt matches B.TXT, so the target
  // has to be looked up in any case.
  EXPECT_EQ(fs.rename_file("A.TXT", "b.txt"), platform::DOS_ACCESS_DENIED);   // no overwriting
  EXPECT_EQ(fs.rename_file("MISSING.TXT", "C.TXT"), platform::DOS_FILE_NOT_FOUND);
  EXPECT_EQ(fs.rename_file("A.TXT", "NODIR\\C.TXT"), platform::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(fs.rename_file("A.TXT", "DIR\\Moved.txt"), 0);
  EXPECT_EQ(disk.read("DIR/Moved.txt"), "a");
  EXPECT_EQ(fs.remove_file("DIR\\MOVED.TXT"), 0);
  EXPECT_FALSE(disk.exists("DIR/Moved.txt"));
  EXPECT_EQ(fs.make_directory("DIR"), platform::DOS_ACCESS_DENIED);
  EXPECT_EQ(fs.make_directory("NODIR\\X"), platform::DOS_PATH_NOT_FOUND);
  EXPECT_EQ(dostest::open_error(fs, "RO.TXT"), 0);
  // Opening with "w" empties a file, so the refusal must come before that; the last check finds
  // the content still there.
  EXPECT_EQ(fs.open("RO.TXT", "w"), nullptr);
  EXPECT_EQ(fs.last_error(), platform::DOS_ACCESS_DENIED);
  EXPECT_EQ(disk.read("RO.TXT"), "r");
}

// A folder listed without its entries would show as empty, without "..":
// it cannot be entered at all. Root reads every folder, so this needs an
// ordinary user.
TEST(DosResolve, AFolderWhoseEntriesCannotBeReadCannotBeEntered) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads any folder";
  // Starting in a folder of its own gives the test a current directory that the failed changes
  // must leave alone.
  TempDos disk("START");
  disk.make_dir("LOCKED/IN");
  ASSERT_TRUE(disk.set_mode("LOCKED", 0));
  EXPECT_NE(disk.fs().change_directory("C:\\LOCKED"), 0);
  // IN itself has an ordinary mode; it is the locked folder on the way that stops the change.
  EXPECT_NE(disk.fs().change_directory("C:\\LOCKED\\IN"), 0);
  EXPECT_EQ(disk.current(), "C:\\START");
  // With the mode back, the same path can be entered, which ties the failures above to the
  // permissions alone.
  disk.set_mode("LOCKED", 0755);
  EXPECT_EQ(disk.fs().change_directory("C:\\LOCKED"), 0);
}
