// Radio-read backups: their names, which files count as backups, keeping
// the newest, and the write that never touches the image or other files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/clone_fixture.h"
#include "files/radio_backup.h"
#include "platform/clock.h"
#include "platform/posix/dos_posix.h"

namespace {

using clone_fixture::Folder;

// Ports count from 0 here while the names count from 1, so port 0 gives COM1 and ports 2 and -1
// are refused.
TEST(BackupName, DateTimeAndPortMakeTheName) {
  const struct {
    platform::DateTime when;
    int16_t port;
    const char* name;   // nullptr: refused
  } cases[] = {
      {{2026, 12, 25, 10, 42, 7}, 0, "2026-12-25T10-42-07-COM1.ICF"},
      {{1980, 1, 1, 0, 0, 0}, 1, "1980-01-01T00-00-00-COM2.ICF"},
      {{9999, 12, 31, 23, 59, 59}, 0, "9999-12-31T23-59-59-COM1.ICF"},
      {{2026, 13, 1, 0, 0, 0}, 0, nullptr},
      {{2026, 1, 0, 0, 0, 0}, 0, nullptr},
      {{2026, 1, 1, 24, 0, 0}, 0, nullptr},
      {{2026, 1, 1, 0, 0, 60}, 0, nullptr},
      {{10000, 1, 1, 0, 0, 0}, 0, nullptr},
      {{2026, 1, 1, 0, 0, 0}, 2, nullptr},
      {{2026, 1, 1, 0, 0, 0}, -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "refused");
    char out[BACKUP_NAME_SIZE] = "unchanged";
    const bool made = backup_name(c.when, c.port, out, sizeof out);
    EXPECT_EQ(made, c.name != nullptr);
    if (c.name != nullptr) {
      EXPECT_STREQ(out, c.name);
      // A name that was made must also be recognised, or pruning would pass over the backup and
      // old ones would pile up.
      EXPECT_TRUE(is_backup_name(out));
    }
  }
  // The accepted names all have 28 characters. A buffer one byte below BACKUP_NAME_SIZE must be
  // refused, because a name cut short would no longer count as a backup.
  char small[BACKUP_NAME_SIZE - 1];
  EXPECT_FALSE(backup_name({2026, 12, 25, 10, 42, 7}, 0, small, sizeof small));
}

// Pruning deletes what is_backup_name accepts, so a near miss must not pass: upper and lower case,
// the separators, the digits, the length and the port number all have to fit.
TEST(BackupName, OnlyThatExactFormCountsAsABackup) {
  const char* const others[] = {
      "",
      "2026-12-25T10-42-07-COM1.icf",
      "2026-12-25T10-42-07-com1.ICF",
      "2026-12-25T10-42-07-COM3.ICF",
      "2026-12-25T10-42-07-COM1.ICF~",
      "2026-12-25T10-42-07-COM1.ICF.bak",
      "x2026-12-25T10-42-07-COM1.ICF",
      "2026-12-25 10-42-07-COM1.ICF",
      "2026-12-2XT10-42-07-COM1.ICF",
      "2026-12-25T10-42-07-COM1",
      "NONAME-20261225-021530.ICF",
      "MY.ICF",
  };
  for (const char* name : others) EXPECT_FALSE(is_backup_name(name)) << '"' << name << '"';
  EXPECT_FALSE(is_backup_name(nullptr));
}

class Backups : public ::testing::Test {
 protected:
  // The order of these two members matters: folder is built from f.dos, so f has to be initialised
  // first.
  Folder& f = clone_fixture::setup();
  std::string folder = f.dos.host(".state/backups");

  void SetUp() override {
    std::filesystem::remove_all(folder);
    // Injected faults outlive the test that set them, so they are cleared before and after each
    // one.
    platform::dos_clear_faults();
  }
  void TearDown() override {
    platform::dos_clear_faults();
    std::filesystem::remove_all(folder);
  }

  void put(const std::string& name, const std::string& text = "x") {
    std::filesystem::create_directories(folder);
    clone_fixture::write_host_file(folder + "/" + name, text);
  }
  // A backup name for the n-th minute of a day.
  static std::string nth(int n, int port = 1) {
    // For example, n = 140 gives 2026-03-01T02-20-00-COM1.ICF. The fields have a fixed width, so
    // sorting the names as text also sorts them by time. Here port is the number in the name,
    // counted from 1, unlike the port given to backup_name.
    char name[64];
    std::snprintf(name, sizeof name, "2026-03-01T%02d-%02d-00-COM%d.ICF", n / 60, n % 60, port);
    return name;
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // Iterating over a folder that does not exist would throw, so a missing folder reads as an
    // empty list. Subfolders are listed along with files, and the sort is needed because a
    // directory has no fixed order.
    if (!std::filesystem::exists(folder)) return out;
    for (const auto& e : std::filesystem::directory_iterator(folder)) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(Backups, PruningKeepsTheNewestAndNothingElseIsTouched) {
  // The files are made out of order, so the result cannot rest on the order of creation.
  for (int n : {3, 1, 4, 2, 5}) put(nth(n));
  put(nth(0, 2));   // the oldest, on COM2
  const std::vector<std::string> others = {"2026-03-01T00-00-00-COM1.icf", "MY.ICF~", "notes.txt"};
  for (const std::string& name : others) put(name);
  // Minute 59 would make this the newest backup. It must neither be deleted nor take up one of the
  // places to keep.
  std::filesystem::create_directories(folder + "/" + nth(59));   // a folder of such a name

  // There are six backups, at minutes 0 to 5. Keeping three removes minutes 0, 1 and 2; the one on
  // COM2 is counted together with the COM1 ones and not on its own.
  EXPECT_EQ(radio_backups_prune(3, nullptr), 3);
  std::vector<std::string> expected = {nth(59), nth(3), nth(4), nth(5)};
  expected.insert(expected.end(), others.begin(), others.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names(), expected);

  // The spared one stays, however old: the newest others make up the rest.
  EXPECT_EQ(radio_backups_prune(2, nth(3).c_str()), 1);
  // Minutes 3, 4 and 5 were left. The spared 3 takes one of the two places, 5 takes the other as
  // the newest, and so 4 goes.
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + nth(3)));
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + nth(5)));
  EXPECT_FALSE(std::filesystem::exists(folder + "/" + nth(4)));
  EXPECT_EQ(radio_backups_prune(0, nullptr), 2);
  // What remains is the three other files and the folder named like a backup.
  EXPECT_EQ(names().size(), others.size() + 1);
}

TEST_F(Backups, ManyMoreThanOnePassHoldsGoDownToTheNewest) {
  // Minutes 0 to 149 give times from 00-00 to 02-29. The count returned must cover the whole call,
  // 150 - 10 = 140, however many passes that takes.
  for (int n = 0; n < 150; ++n) put(nth(n));
  EXPECT_EQ(radio_backups_prune(10, nullptr), 140);
  const std::vector<std::string> left = names();
  ASSERT_EQ(left.size(), 10u);
  EXPECT_EQ(left.front(), nth(140));
  EXPECT_EQ(left.back(), nth(149));
  // With exactly the permitted number left, a further call has nothing to delete.
  EXPECT_EQ(radio_backups_prune(10, nullptr), 0);
}

TEST_F(Backups, AWriteIsWhatSaveWritesAndLeavesTheImage) {
  // The test works on a copy, so the document's own image keeps its settings byte.
  CloneImage image = *document().main;
  image.radio_memory[ADDR_SETTINGS] = 0x03;   // normalising would clear bit 1
  const CloneImage before = image;
  ASSERT_EQ(radio_backup_write(image, 1, 3), BackupResult::written);
  EXPECT_EQ(std::memcmp(&image, &before, sizeof image), 0);
  CloneImage saved = before;
  ASSERT_TRUE(icf_write("SAVED.ICF", saved, IcfMode::clone, 1, 0));
  // The backup must equal, byte for byte, what icf_write makes of the same image. The name shows
  // the fixture's clock, and port 1 becomes COM2.
  EXPECT_EQ(clone_fixture::read_host_file(folder + "/2026-12-25T10-42-07-COM2.ICF"), f.read("SAVED.ICF"));
  // The folder it made is the user's alone.
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // A read within the same second replaces that backup; the oldest beyond 3 go.
  for (int n = 0; n < 3; ++n) put(nth(n));
  // The clock still shows the same second, so the name is the same and the folder holds four
  // backups, not five. Keeping three then removes only minute 0.
  ASSERT_EQ(radio_backup_write(image, 1, 3), BackupResult::written);
  EXPECT_EQ(names(), (std::vector<std::string>{nth(1), nth(2), "2026-12-25T10-42-07-COM2.ICF"}));
}

// With none to keep, nothing is written, yet the backups already there are still removed. The
// result none_kept sets this apart from a failure.
TEST_F(Backups, NoneKeptWritesNoneAndLeavesNone) {
  put(nth(1));
  put("notes.txt");
  EXPECT_EQ(radio_backup_write(*document().main, 0, 0), BackupResult::none_kept);
  EXPECT_EQ(names(), (std::vector<std::string>{"notes.txt"}));
}

// One old backup is present and one is to be kept. After a successful write the old one would be
// pruned, so its survival shows that a failure ends the call before any pruning, and the exact
// list shows that no partial file is left.
TEST_F(Backups, AFailedWriteLeavesTheFolderAsItWas) {
  const struct {
    const char* what;
    std::function<void()> arrange;
  } cases[] = {
      {"no date", [&] { f.fakes.clock.has_date_time = false; }},
      {"cannot create", [] { platform::dos_inject_fault(platform::DOS_FAULT_CREATE, EACCES); }},
      {"write fails", [] { platform::dos_inject_fault(platform::DOS_FAULT_WRITE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder);
    put(nth(1));
    c.arrange();
    EXPECT_EQ(radio_backup_write(*document().main, 0, 1), BackupResult::failed);
    EXPECT_EQ(names(), (std::vector<std::string>{nth(1)}));
    // The clock and the faults are put back before the next case; without a date the later cases
    // would fail for the wrong reason.
    f.fakes.clock.has_date_time = true;
    platform::dos_clear_faults();
  }
  // A file where the folder should be.
  std::filesystem::remove_all(folder);
  clone_fixture::write_host_file(folder, "not a folder");
  // The folder cannot be made while a file has its name, and that file must not be replaced to
  // make room.
  EXPECT_EQ(radio_backup_write(*document().main, 0, 1), BackupResult::failed);
  EXPECT_EQ(clone_fixture::read_host_file(folder), "not a folder");
}

}  // namespace
