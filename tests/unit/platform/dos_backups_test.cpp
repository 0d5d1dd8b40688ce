// The backup folder of radio reads in the state folder: files under host
// names of their own, written beside and renamed, listed and removed by
// name, and shown as drive B: for the load list.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/posix/dos_posix.h"
#include "support/temp_dos.h"
#include "unit/platform/dos_test_util.h"

using testsupport::TempDos;

namespace {

using Names = std::vector<std::string>;
// With 24 characters before the dot this is no 8.3 name, so a DOS search has to show it under a
// short one.
constexpr char LONG_NAME[] = "2026-12-25T10-42-07-COM1.ICF";

// TempDos keeps its state folder in ".state" below C:.
constexpr char FOLDER[] = ".state/backups";

// The stream is closed even when writing or committing failed, because close stands first in the
// final condition. With commit false the result still tells whether write and close worked, though
// closing then throws the text away.
bool write_backup(platform::DosFs& fs, const char* name, const std::string& text, bool commit = true) {
  platform::DosStream* s = fs.open_backup(name);
  if (s == nullptr) return false;
  const bool ok = s->write(text.data(), text.size()) && (!commit || fs.commit(s));
  return fs.close(s) && ok;
}

Names listed(platform::DosFs& fs, int* error = nullptr) {
  Names out;
  // The lambda captures nothing and gets the vector through the context pointer. The names are
  // sorted afterwards so that comparisons do not hang on the order in which the host lists its
  // folder.
  const int e = fs.list_backups([](const char* name, void* names) { static_cast<Names*>(names)->push_back(name); },
                                &out);
  if (error != nullptr) *error = e;
  std::sort(out.begin(), out.end());
  return out;
}

TEST(DosBackups, AreWrittenInTextModeUnderTheirOwnNameAndReplaceOnlyOnCommit) {
  TempDos disk;
  // Starting at -1 shows that the 0 below was really returned: a folder that does not exist yet
  // counts as an empty list and not as an error.
  int error = -1;
  EXPECT_EQ(listed(disk.fs(), &error), Names{});   // no folder yet: none
  EXPECT_EQ(error, 0);

  ASSERT_TRUE(write_backup(disk.fs(), LONG_NAME, "20780001\n#\n"));
  // Text mode turns each line feed into a carriage return and line feed on the host.
  EXPECT_EQ(disk.read(std::string(FOLDER) + "/" + LONG_NAME), "20780001\r\n#\r\n");
  struct stat st {};
  ASSERT_EQ(stat(disk.host(FOLDER).c_str(), &st), 0);
  // The mask leaves the permission bits alone; the folder is open to its owner and to nobody else.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Not committed: the old content stays and nothing is left beside it.
  EXPECT_TRUE(write_backup(disk.fs(), LONG_NAME, "partial", false));
  EXPECT_EQ(disk.read(std::string(FOLDER) + "/" + LONG_NAME), "20780001\r\n#\r\n");
  ASSERT_TRUE(write_backup(disk.fs(), LONG_NAME, "new\n"));
  EXPECT_EQ(disk.read(std::string(FOLDER) + "/" + LONG_NAME), "new\r\n");
  EXPECT_EQ(listed(disk.fs()), Names{LONG_NAME});
}

TEST(DosBackups, NamesStayInsideTheFolder) {
  TempDos disk;
  // Refused are the empty name, a leading dot and a slash. Opening and removing must both refuse,
  // since either could otherwise reach outside the folder.
  for (const char* name : {"", ".", "..", "../escape.ICF", "a/b.ICF", ".hidden.ICF"}) {
    EXPECT_EQ(disk.fs().open_backup(name), nullptr) << '"' << name << '"';
    EXPECT_NE(disk.fs().remove_backup(name), 0) << '"' << name << '"';
  }
  EXPECT_EQ(disk.fs().open_backup(nullptr), nullptr);
  EXPECT_FALSE(disk.exists("escape.ICF"));
  // Seen from .state/backups, "../escape.ICF" would land exactly here.
  EXPECT_FALSE(disk.exists(".state/escape.ICF"));
}

TEST(DosBackups, OnlyPlainFilesAreListedAndRemoved) {
  TempDos disk;
  ASSERT_TRUE(disk.write(std::string(FOLDER) + "/" + LONG_NAME, "x"));
  ASSERT_TRUE(disk.write(std::string(FOLDER) + "/notes.txt", "x"));
  ASSERT_TRUE(disk.write(std::string(FOLDER) + "/.~dos1-1.tmp", "x"));
  ASSERT_TRUE(disk.make_dir(std::string(FOLDER) + "/2026-01-01T00-00-00-COM1.ICF"));
  ASSERT_TRUE(disk.write("elsewhere.ICF", "x"));
  // The link leads to a plain file, so a check that followed links would wrongly list it.
  ASSERT_EQ(symlink(disk.host("elsewhere.ICF").c_str(),
                    disk.host(std::string(FOLDER) + "/2026-01-02T00-00-00-COM1.ICF").c_str()),
            0);
  // The extension does not matter, so notes.txt is listed. The name with a leading dot, the folder
  // and the link are not.
  EXPECT_EQ(listed(disk.fs()), (Names{LONG_NAME, "notes.txt"}));

  EXPECT_EQ(disk.fs().remove_backup(LONG_NAME), 0);
  EXPECT_NE(disk.fs().remove_backup("2026-01-01T00-00-00-COM1.ICF"), 0);   // a folder
  EXPECT_NE(disk.fs().remove_backup("2026-01-02T00-00-00-COM1.ICF"), 0);   // a link
  EXPECT_EQ(disk.fs().remove_backup(LONG_NAME), platform::DOS_FILE_NOT_FOUND);
  EXPECT_EQ(listed(disk.fs()), Names{"notes.txt"});
  // Trying to remove the link has not touched the file it points to.
  EXPECT_EQ(disk.read("elsewhere.ICF"), "x");
}

TEST(DosBackups, DriveBShowsThemUnlessMappedElsewhere) {
  TempDos disk;
  ASSERT_TRUE(write_backup(disk.fs(), LONG_NAME, "20780001\n"));
  // The search returns the short name, which the next step opens to reach the same backup.
  const Names shown = disk.find_names("B:\\*.ICF", 0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(dostest::read_all(disk.fs(), ("B:\\" + shown[0]).c_str()), "20780001\r\n");
  char path[80] = "";
  bool folder = false;
  // The way back works too: the host folder of the backups translates to the root of B:.
  ASSERT_EQ(disk.fs().dos_path_of_host(disk.host(FOLDER).c_str(), path, sizeof path, folder), 0);
  EXPECT_STREQ(path, "B:\\");

  // KP5730_DRIVES may take the letter; the backups still go to the state folder.
  disk.make_dir("stick");
  const std::string mapping = "B=" + disk.host("stick");
  const std::string state = disk.host(".state");
  platform::PosixDosConfig config;
  config.home = disk.root().c_str();
  config.drives = mapping.c_str();
  config.state = state.c_str();
  auto fs = platform::make_posix_dos_fs(config);
  // The callback ignores its arguments, so a null context will do; just the status counts here.
  ASSERT_TRUE(fs->list_backups([](const char*, void*) {}, nullptr) == 0);
  EXPECT_EQ(listed(*fs), Names{LONG_NAME});
  // Drives are numbered from 1 for A:, so 2 selects B:.
  fs->select_drive(2);
  char here[80];
  ASSERT_EQ(fs->current_directory(here, sizeof here), 0);
  EXPECT_STREQ(here, "B:\\");
  // B: now means the folder stick, which is empty, so the short name that worked before is not
  // found.
  EXPECT_EQ(dostest::open_error(*fs, ("B:\\" + shown[0]).c_str()), platform::DOS_FILE_NOT_FOUND);
}

}  // namespace
