// Directory search: attribute masks, order, dates, special names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/posix/dos_posix.h"
#include "support/temp_dos.h"

using testsupport::TempDos;

namespace {

using Names = std::vector<std::string>;

// A failed search is noted without ending the test, and the caller then gets the zeroed entry.
platform::FindEntry find_one(platform::DosFs& fs, const char* pattern, uint8_t mask) {
  platform::FindEntry e{};
  EXPECT_EQ(fs.find_first(pattern, mask, e), 0) << pattern;
  return e;
}

// C:\D holding every kind of entry the masks tell apart.
struct MixedFolder {
  TempDos disk;
  bool has_system = false;
  // A missing write permission makes a file read-only, and a leading dot makes a file or folder
  // hidden. The system attribute has no such counterpart on the host and is set through an
  // extended attribute, which not every file system supports; has_system records whether it
  // worked.
  MixedFolder() {
    disk.write("D/plain.txt", "12345");
    disk.write("D/RO.TXT", "r");
    disk.set_mode("D/RO.TXT", 0444);
    disk.write("D/.hidden", "h");
    disk.make_dir("D/Sub");
    disk.make_dir("D/.git");
    disk.write("D/SYS.BIN", "s");
    has_system = setxattr(disk.host("D/SYS.BIN").c_str(), "user.DOSATTRIB", "0x4", 3, 0) == 0;
  }
};

}  // namespace

TEST(DosFind, MasksReturnAtMostTheKindsAsked) {
  MixedFolder f;
  // Without extended attributes SYS.BIN is a plain file.
  auto with = [&](Names names, bool system_asked) {
    // Appending is enough because SYS.BIN sorts behind the other files. It is expected when the
    // mask asks for system files, or as a plain file when the attribute could not be set.
    if (system_asked || !f.has_system) names.push_back("SYS.BIN");
    return names;
  };
  // Plain and read-only files come with each mask here but 0x08. Folders need 0x10, hidden entries
  // 0x02 and system files 0x04: 0x35 contains 0x10 and 0x04 but not 0x02, so SUB and SYS.BIN
  // appear and HIDDEN~1 does not. Folders come before files, each group sorted by name.
  struct Case {
    uint8_t mask;
    Names expected;
  } cases[] = {
      {0x00, with({"PLAIN.TXT", "RO.TXT"}, false)},
      {0x01, with({"PLAIN.TXT", "RO.TXT"}, false)},
      {0x20, with({"PLAIN.TXT", "RO.TXT"}, false)},
      {0x10, with({".", "..", "SUB", "PLAIN.TXT", "RO.TXT"}, false)},
      {0x11, with({".", "..", "SUB", "PLAIN.TXT", "RO.TXT"}, false)},
      {0x35, with({".", "..", "SUB", "PLAIN.TXT", "RO.TXT"}, true)},
      {0x16, with({".", "..", "GIT~1", "SUB", "HIDDEN~1", "PLAIN.TXT", "RO.TXT"}, true)},
      {0x08, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.disk.find_names("C:\\D\\*.*", c.mask), c.expected) << "mask " << int(c.mask);
}

TEST(DosFind, EntriesCarryTheirAttributesAndSize) {
  MixedFolder f;
  // The bits add up: 0x20 marks a file, to which read-only adds 0x01 and hidden 0x02, while a
  // folder has 0x10 and size 0. GIT~1 is a hidden folder, hence 0x12.
  struct Case {
    const char* name;
    uint8_t attributes;
    uint32_t size;
  } cases[] = {
      {"PLAIN.TXT", 0x20, 5}, {"RO.TXT", 0x21, 1}, {"HIDDEN~1", 0x22, 1}, {"SUB", 0x10, 0}, {"GIT~1", 0x12, 0},
  };
  for (const Case& c : cases) {
    const platform::FindEntry e = find_one(f.disk.fs(), (std::string("C:\\D\\") + c.name).c_str(), 0x16);
    EXPECT_STREQ(e.name, c.name);
    EXPECT_EQ(e.attributes, c.attributes) << c.name;
    EXPECT_EQ(e.size, c.size) << c.name;
  }
  if (f.has_system) {
    EXPECT_EQ(find_one(f.disk.fs(), "C:\\D\\SYS.BIN", 0x16).attributes, 0x24);
  }
}

// Below the root even an empty folder lists "." and "..", but just when the pattern matches them,
// which *.ICF does not.
TEST(DosFind, TheRootHasNoDotEntries) {
  TempDos disk;
  disk.make_dir("SUB");
  disk.write("README", "x");
  EXPECT_EQ(disk.find_names("C:\\*.*", 0x10), (Names{"SUB", "README"}));
  EXPECT_EQ(disk.find_names("C:\\SUB\\*", 0x10), (Names{".", ".."}));
  EXPECT_EQ(disk.find_names("C:\\SUB\\*.ICF", 0x10), Names{});
}

TEST(DosFind, PatternsMatchTheShortNames) {
  TempDos disk;
  for (const char* name : {"radio.icf", "RADIO1.ICF", "RADIO12.ICF", "Radio Backup.icf", "data.json", "README", "A.IC"})
    disk.write(name, "x");
  // A question mark also matches the end of a name, so RADIO?.ICF finds RADIO and RADIO1 but not
  // RADIO12. A star without a dot stands for names without an extension, which leaves README.
  // "Radio Backup.icf" is found as RADIOB~1, its blank dropped.
  struct Case {
    const char* pattern;
    Names expected;
  } cases[] = {
      {"*.ICF", {"RADIO.ICF", "RADIO1.ICF", "RADIO12.ICF", "RADIOB~1.ICF"}},
      {"*.icf", {"RADIO.ICF", "RADIO1.ICF", "RADIO12.ICF", "RADIOB~1.ICF"}},
      {"RADIO?.ICF", {"RADIO.ICF", "RADIO1.ICF"}},
      {"*", {"README"}},
      {"*.JSON", {"DATA~1.JSO"}},   // extra characters are cut from patterns
      {"RADIO BACKUP.ICF", {}},      // the long name is not searched
      {"A.B.C", {}},
      {"README", {"README"}},
  };
  for (const Case& c : cases) EXPECT_EQ(disk.find_names(c.pattern, 0), c.expected) << c.pattern;
}

TEST(DosFind, DatesAreTheLocalModificationTimes) {
  TempDos disk;
  disk.write("D/NEW.TXT", "x");
  disk.write("D/OLD.TXT", "x");
  // The times are set after the files are written, since creating a file in a folder changes the
  // folder's own time.
  ASSERT_TRUE(disk.set_time("D/NEW.TXT", 2024, 3, 15, 14, 37, 58));
  ASSERT_TRUE(disk.set_time("D/OLD.TXT", 1975, 6, 1, 12, 0, 0));
  ASSERT_TRUE(disk.set_time("D", 2001, 2, 3, 4, 5, 6));
  ASSERT_TRUE(disk.set_time("", 1999, 12, 31, 23, 59, 59));
  // A date packs the years since 1980, the month and the day: 2024-03-15 is 44 << 9 | 3 << 5 | 15
  // = 0x586F. The time keeps seconds in steps of two, so 58 is stored as 29 and 59 as well. 1975
  // lies before the first possible date and becomes 1980-01-01 at midnight.
  struct Case {
    const char* name;
    uint16_t date, time;
  } cases[] = {
      {"NEW.TXT", 0x586F, 0x74BD},
      {"OLD.TXT", 0x0021, 0x0000},
      {".", 21 << 9 | 2 << 5 | 3, 4 << 11 | 5 << 5 | 3},     // the folder's own date
      {"..", 19 << 9 | 12 << 5 | 31, 23 << 11 | 59 << 5 | 29},   // its parent's
  };
  platform::FindEntry e{};
  for (const Case& c : cases) {
    // Without this flag, an entry that the search never returned would pass unnoticed.
    bool seen = false;
    for (int r = disk.fs().find_first("C:\\D\\*.*", 0x10, e); r == 0; r = disk.fs().find_next(e)) {
      if (std::string(e.name) != c.name) continue;
      seen = true;
      EXPECT_EQ(e.date, c.date) << c.name;
      EXPECT_EQ(e.time, c.time) << c.name;
    }
    EXPECT_TRUE(seen) << c.name;
  }
}

TEST(DosFind, SpecialSearches) {
  TempDos disk;
  disk.make_dir("D");
  disk.write("D/nul", "host file");
  ASSERT_EQ(mkfifo(disk.host("D/PIPE").c_str(), 0666), 0);
  ASSERT_EQ(symlink("/nonexistent/target", disk.host("D/DANGLING").c_str()), 0);
  ASSERT_EQ(symlink(disk.host("D").c_str(), disk.host("LINKDIR").c_str()), 0);
  platform::DosFs& fs = disk.fs();
  platform::FindEntry e{};
  // A missing folder gives a path error, even in front of a device name, while an existing one
  // without a match gives no more files. The bare root has no entry of its own to find.
  struct Case {
    const char* pattern;
    uint8_t mask;
    int result;
  } cases[] = {
      {"C:\\", 0x16, platform::DOS_NO_MORE_FILES},
      {"C:\\D", 0x00, platform::DOS_NO_MORE_FILES},   // a folder's name with mask 0
      {"C:\\D", 0x10, 0},
      {"C:\\NODIR\\*.*", 0x16, platform::DOS_PATH_NOT_FOUND},
      {"C:\\NODIR\\NUL", 0x16, platform::DOS_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) EXPECT_EQ(fs.find_first(c.pattern, c.mask, e), c.result) << c.pattern;

  // FIFOs and dangling links are no DOS files; a device hides the host file "nul".
  EXPECT_EQ(disk.find_names("C:\\D\\*.*", 0x16), (Names{".", "..", "NUL~1"}));
  EXPECT_EQ(disk.find_names("C:\\*.*", 0x10), (Names{"D", "LINKDIR"}));
  // The link is followed, so it shows the attribute of the folder it leads to and nothing else.
  EXPECT_EQ(find_one(fs, "LINKDIR", 0x10).attributes, platform::ATTR_DIRECTORY);

  // A device by its exact name, in any folder that exists.
  e = find_one(fs, "C:\\D\\prn.txt", 0);
  EXPECT_STREQ(e.name, "PRN");
  EXPECT_EQ(e.attributes, platform::ATTR_DEVICE);
  EXPECT_EQ(e.size, 0u);
  EXPECT_EQ(fs.find_next(e), platform::DOS_NO_MORE_FILES);
}

// Each search keeps its place by the entry handed to find_next, so a and b can take turns. The six
// unfinished searches run over the same folder as a, which must still go on to "2" and then "3".
TEST(DosFind, SearchesGoOnIndependently) {
  TempDos disk;
  for (const char* name : {"A/1", "A/2", "A/3", "B/X", "B/Y"}) disk.write(name, "");
  platform::DosFs& fs = disk.fs();
  platform::FindEntry a{}, b{};
  ASSERT_EQ(fs.find_first("A\\*", 0, a), 0);
  ASSERT_EQ(fs.find_first("B\\*", 0, b), 0);
  // Searches left unfinished do not disturb the ones still going on.
  for (int i = 0; i < 6; ++i) {
    platform::FindEntry dropped{};
    ASSERT_EQ(fs.find_first("A\\*", 0, dropped), 0);
  }
  ASSERT_EQ(fs.find_next(a), 0);
  EXPECT_STREQ(a.name, "2");
  ASSERT_EQ(fs.find_next(b), 0);
  EXPECT_STREQ(b.name, "Y");
  EXPECT_EQ(fs.find_next(b), platform::DOS_NO_MORE_FILES);
  ASSERT_EQ(fs.find_next(a), 0);
  EXPECT_STREQ(a.name, "3");
  EXPECT_EQ(fs.find_next(a), platform::DOS_NO_MORE_FILES);
}
