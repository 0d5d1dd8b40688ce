// Saving over a file that a renamed new file cannot replace: one with other
// hard links, or one in a folder that takes no new file. It is written in
// place after a synced backup, which is removed once the file is whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/posix/dos_posix.h"
#include "platform/posix/dos_save.h"
#include "support/scoped_env.h"
#include "support/temp_dos.h"

namespace {

using testsupport::TempDos;

class InPlace : public ::testing::Test {
 protected:
  TempDos disk;
  testsupport::ScopedEnv env;
  std::string state;

  void SetUp() override {
    ASSERT_TRUE(disk.write("D/GOOD.ICF", "old content\r\n"));
    ASSERT_TRUE(disk.make_dir("state"));
    state = disk.host("state");
    env.set("XDG_STATE_HOME", state);
  }
  void TearDown() override { platform::dos_clear_faults(); }

  void link(const char* from, const char* to) {
    ASSERT_EQ(::link(disk.host(from).c_str(), disk.host(to).c_str()), 0);
  }
  ino_t inode(const char* relative) {
    struct stat st {};
    return stat(disk.host(relative).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  // What the save leaves in D and in the backup folder.
  std::vector<std::string> names(const char* pattern = "C:\\D\\*.*") {
    return disk.find_names(pattern, 0x16);
  }
  std::string backups() { return disk.host("state/kp5730/backups"); }

  // open_replacing, one write, commit, close; false when any failed.
  bool save(const char* path, const std::string& bytes, bool text = false) {
    platform::DosStream* s = disk.fs().open_replacing(path, text);
    if (s == nullptr) return false;
    const bool ok = s->write(bytes.data(), bytes.size()) && disk.fs().commit(s);
    return disk.fs().close(s) && ok;
  }
};

TEST_F(InPlace, AHardLinkedFileKeepsItsLinks) {
  link("D/GOOD.ICF", "D/LINK.ICF");
  const ino_t before = inode("D/GOOD.ICF");
  ASSERT_TRUE(save("C:\\D\\GOOD.ICF", "new\ncontent\n", true));
  EXPECT_EQ(disk.read("D/GOOD.ICF"), "new\r\ncontent\r\n") << "text mode as ever";
  EXPECT_EQ(disk.read("D/LINK.ICF"), "new\r\ncontent\r\n") << "the other link sees it";
  EXPECT_EQ(inode("D/GOOD.ICF"), before);
  EXPECT_EQ(names(), (std::vector<std::string>{".", "..", "GOOD.ICF", "LINK.ICF"}))
      << "no backup and no replacement left beside it";

  // Not committed: nothing is written.
  platform::DosStream* s = disk.fs().open_replacing("C:\\D\\LINK.ICF", false);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->write("torn", 4));
  EXPECT_EQ(s->tell(), 4);
  disk.fs().close(s);
  EXPECT_EQ(disk.read("D/GOOD.ICF"), "new\r\ncontent\r\n");
}

TEST_F(InPlace, AFolderThatTakesNoNewFileHasTheBackupInTheStateFolder) {
  const ino_t before = inode("D/GOOD.ICF");
  // Neither the replacement nor a backup can be made beside the file.
  platform::dos_inject_fault(platform::DOS_FAULT_CREATE, EACCES, 2);
  ASSERT_TRUE(save("C:\\D\\GOOD.ICF", "new content"));
  EXPECT_EQ(disk.read("D/GOOD.ICF"), "new content");
  EXPECT_EQ(inode("D/GOOD.ICF"), before);
  struct stat st {};
  ASSERT_EQ(stat(backups().c_str(), &st), 0) << "made for the backup";
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(disk.find_names("C:\\STATE\\KP5730\\BACKUPS\\*.*", 0x16).size() == 2) << "only . and ..";
  EXPECT_EQ(names(), (std::vector<std::string>{".", "..", "GOOD.ICF"}));

  // A new name there still cannot be saved.
  platform::dos_inject_fault(platform::DOS_FAULT_CREATE, EACCES, 1);
  EXPECT_FALSE(save("C:\\D\\NEW.ICF", "x"));
  EXPECT_FALSE(disk.exists("D/NEW.ICF"));
}

TEST_F(InPlace, AFailedWriteLeavesTheOldContent) {
  link("D/GOOD.ICF", "D/LINK.ICF");
  platform::DosStream* s = disk.fs().open_replacing("C:\\D\\GOOD.ICF", false);
  ASSERT_NE(s, nullptr);
  const std::string bytes(10000, 'n');
  ASSERT_TRUE(s->write(bytes.data(), bytes.size()));
  // The disk fills up half-way through the write in place.
  platform::dos_inject_fault(platform::DOS_FAULT_WRITE, ENOSPC, 1);
  EXPECT_FALSE(disk.fs().commit(s));
  disk.fs().close(s);
  EXPECT_EQ(disk.read("D/GOOD.ICF"), "old content\r\n") << "written back from the backup";
  EXPECT_EQ(disk.read("D/LINK.ICF"), "old content\r\n");
  EXPECT_EQ(names(), (std::vector<std::string>{".", "..", "GOOD.ICF", "LINK.ICF"}));

  // No backup anywhere: nothing is written at all.
  platform::dos_inject_fault(platform::DOS_FAULT_CREATE, EACCES, 1000);
  EXPECT_FALSE(save("C:\\D\\GOOD.ICF", "new content"));
  EXPECT_EQ(disk.read("D/GOOD.ICF"), "old content\r\n");
}

TEST_F(InPlace, ABackupBesideTakesAFreeName) {
  link("D/GOOD.ICF", "D/LINK.ICF");
  ASSERT_TRUE(disk.write("D/GOOD.ICF~", "someone's backup"));
  ASSERT_TRUE(save("C:\\D\\GOOD.ICF", "new content"));
  EXPECT_EQ(disk.read("D/GOOD.ICF~"), "someone's backup") << "never written over";
  EXPECT_FALSE(disk.exists("D/GOOD.ICF.~1~")) << "its own backup is gone";
  EXPECT_EQ(disk.read("D/LINK.ICF"), "new content");
}

// Under root a folder's mode never stops a new file; the faults above
// stand in for it there.
TEST_F(InPlace, AReadOnlyFolderForAnOrdinaryUser) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  ASSERT_TRUE(disk.set_mode("D", 0555));
  const bool saved = save("C:\\D\\GOOD.ICF", "new content");
  disk.set_mode("D", 0755);
  ASSERT_TRUE(saved);
  EXPECT_EQ(disk.read("D/GOOD.ICF"), "new content");
  EXPECT_EQ(names(), (std::vector<std::string>{".", "..", "GOOD.ICF"}));
}

TEST(BackupFolder, FollowsXdgStateHomeElseTheHomeFolder) {
  struct Case {
    const char* xdg;   // nullptr: unset
    const char* home;
    const char* expected;
  } cases[] = {
      {"/srv/state", "/home/me", "/srv/state/kp5730/backups"},
      {"/srv/state/", "/home/me", "/srv/state/kp5730/backups"},
      {"relative/state", "/home/me", "/home/me/.local/state/kp5730/backups"},   // not absolute: ignored
      {"", "/home/me", "/home/me/.local/state/kp5730/backups"},
      {nullptr, "/home/me", "/home/me/.local/state/kp5730/backups"},
  };
  testsupport::ScopedEnv env;
  for (const Case& c : cases) {
    if (c.xdg != nullptr) env.set("XDG_STATE_HOME", c.xdg);
    else env.unset("XDG_STATE_HOME");
    env.set("HOME", c.home);
    EXPECT_EQ(platform::backup_folder(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
