// DOS device names: found everywhere, never "existing", always openable.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/posix/dos_posix.h"
#include "support/scoped_env.h"
#include "support/temp_dos.h"
#include "unit/platform/dos_test_util.h"

using dostest::DeviceErrorCount;
using dostest::read_all;
using dostest::write_all;
using testsupport::ScopedEnv;
using testsupport::TempDos;

// A device is recognised in upper or lower case, with an extension and behind a folder, as long as
// that folder exists. In the missing folder NODIR, even NUL fails with a path error.
TEST(DosDevices, ExistenceFailsButOpeningWorks) {
  TempDos disk;
  disk.make_dir("D");
  platform::DosFs& fs = disk.fs();
  for (const char* name : {"NUL", "nul.lst", "C:\\D\\PRN.TXT", "prn", "CON", "COM1", "COM4.ICF", "AUX",
                           "LPT3.X", "D\\LPT2", "C:\\DEV\\NUL"}) {
    EXPECT_FALSE(fs.exists(name)) << name;
    platform::DosStream* s = fs.open(name, "rb");
    EXPECT_NE(s, nullptr) << name;
    if (s != nullptr) fs.close(s);
  }
  // Only in folders that exist.
  EXPECT_FALSE(fs.exists("C:\\NODIR\\NUL"));
  EXPECT_EQ(fs.open("C:\\NODIR\\NUL", "rb"), nullptr);
  EXPECT_EQ(fs.last_error(), platform::DOS_PATH_NOT_FOUND);
  // CLOCK$ is the exception among the device names tried: it is known, but opening it is denied.
  EXPECT_EQ(fs.open("CLOCK$", "rb"), nullptr);
  EXPECT_EQ(fs.last_error(), platform::DOS_ACCESS_DENIED);

  disk.write("A.TXT", "a");
  EXPECT_EQ(fs.remove_file("NUL"), platform::DOS_ACCESS_DENIED);
  // A.TXT exists, so the refusal is about the new name. The other way round, a device as the old
  // name counts as a file not found.
  EXPECT_EQ(fs.rename_file("A.TXT", "PRN.ICF"), platform::DOS_ACCESS_DENIED);
  EXPECT_EQ(fs.rename_file("NUL", "B.TXT"), platform::DOS_FILE_NOT_FOUND);
  EXPECT_EQ(fs.make_directory("NUL"), platform::DOS_ACCESS_DENIED);
  EXPECT_NE(fs.change_directory("NUL"), 0);
  EXPECT_FALSE(disk.exists("PRN.ICF"));
}

// What is written to NUL vanishes and reading it gives nothing, with or without an extension. The
// host file called nul keeps its content and can still be reached through the short name NUL~1.
TEST(DosDevices, NulTakesWritesAndHidesAHostFileOfItsName) {
  TempDos disk;
  disk.write("D/nul", "host file");
  platform::DosFs& fs = disk.fs();
  ASSERT_TRUE(write_all(fs, "D\\NUL", "gone\n", "w"));
  ASSERT_TRUE(write_all(fs, "D\\nul.icf", "gone\n", "wt"));
  EXPECT_EQ(read_all(fs, "D\\NUL"), "");
  EXPECT_EQ(disk.read("D/nul"), "host file");
  EXPECT_EQ(read_all(fs, "D\\NUL~1"), "host file");
  EXPECT_FALSE(disk.exists("D/nul.icf"));
}

TEST(DosDevices, PrinterOutputGoesToTheSpooler) {
  TempDos disk;
  DeviceErrorCount count;
  ScopedEnv env;
  disk.write("bin/lpr", "#!/bin/sh\ncat >> \"$KP_TEST_SPOOL\"\n");
  disk.set_mode("bin/lpr", 0755);
  disk.make_dir("empty");
  const std::string spool = disk.host("spool.out");
  env.set("KP_TEST_SPOOL", spool);
  // The system folders stay in PATH because the script itself needs cat.
  env.set("PATH", disk.host("bin") + ":/usr/bin:/bin");
  platform::DosFs& fs = disk.fs();

  ASSERT_TRUE(write_all(fs, "PRN", "line 1\n", "a"));
  ASSERT_TRUE(write_all(fs, "LPT1.LST", "line 2\n\f", "a"));
  EXPECT_EQ(disk.read("spool.out"), "line 1\r\nline 2\r\n\f");
  EXPECT_EQ(DeviceErrorCount::errors, 0);

  // No spooler: the printer is not ready, which is a device error.
  env.set("PATH", disk.host("empty"));
  for (const char* name : {"PRN", "LPT1", "LPT2", "COM1"}) {
    // The count is shared by the whole process, so it goes back to zero for each name; one failed
    // open must raise exactly one device error.
    DeviceErrorCount::errors = 0;
    EXPECT_EQ(fs.open(name, "a"), nullptr) << name;
    EXPECT_EQ(fs.last_error(), platform::DOS_NOT_READY) << name;
    EXPECT_EQ(DeviceErrorCount::errors, 1) << name;
  }
}

// The host's current folder is the data folder: a file there named like
// the spooler must never run, whatever empty or relative elements PATH has.
TEST(DosDevices, TheSpoolerIsNotLookedUpInTheCurrentOrARelativeFolder) {
  TempDos disk;
  // Builtins and full paths only: PATH here holds no system folder.
  const std::string planted = "#!/bin/sh\n: > \"$KP_TEST_PLANTED\"\nexec /bin/cat > /dev/null\n";
  for (const char* where : {"data/lpr", "data/lp", "data/bin/lpr", "data/bin/lp"}) {
    disk.write(where, planted);
    disk.set_mode(where, 0755);
  }
  disk.write("sys/lpr", "#!/bin/sh\nexec /bin/cat >> \"$KP_TEST_SPOOL\"\n");
  disk.set_mode("sys/lpr", 0755);
  disk.make_dir("empty");
  ScopedEnv env;
  env.set("KP_TEST_PLANTED", disk.host("planted"));
  env.set("KP_TEST_SPOOL", disk.host("spool.out"));
  // With a null buffer getcwd allocates the string, hence the free at the end. The current folder
  // belongs to the whole process and is put back for the tests that follow.
  char* before = getcwd(nullptr, 0);
  ASSERT_EQ(chdir(disk.host("data").c_str()), 0);
  DeviceErrorCount count;
  platform::DosFs& fs = disk.fs();
  const std::string empty = disk.host("empty");
  // In PATH an empty element stands for the current folder, whether at the start, at the end or
  // between two colons. The explicit std::string objects give the list elements one common type,
  // which the loop needs.
  for (const std::string& path : {empty + ":", ":" + empty, empty + "::" + empty, std::string("bin"),
                                  "./bin:" + empty, "." + std::string(), std::string()}) {
    SCOPED_TRACE("PATH=" + path);
    env.set("PATH", path);
    platform::DosStream* s = fs.open("PRN", "a");
    EXPECT_EQ(s, nullptr);
    if (s != nullptr) fs.close(s);   // waits for the spooler
    else EXPECT_EQ(fs.last_error(), platform::DOS_NOT_READY);
    EXPECT_FALSE(disk.exists("planted"));
  }
  // An absolute element after the skipped ones is still searched.
  env.set("PATH", ":bin:" + disk.host("sys"));
  EXPECT_TRUE(write_all(fs, "PRN", "page\n", "a"));
  EXPECT_EQ(disk.read("spool.out"), "page\r\n");
  EXPECT_FALSE(disk.exists("planted"));
  if (before != nullptr) {
    EXPECT_EQ(chdir(before), 0);
    std::free(before);
  }
}
