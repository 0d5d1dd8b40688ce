// Streams: text mode, positions, replacing files, device errors.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/dos_posix.h"
#include "support/temp_dos.h"
#include "unit/platform/dos_test_util.h"

using dostest::DeviceErrorCount;
using dostest::read_all;
using dostest::write_all;
using testsupport::TempDos;

namespace {

// Runs the DOS stream layer against real host files in a temporary folder. The tests write on one
// side and read on the other: through DosFs, in text or binary mode, and directly as host bytes,
// so that translation of line ends shows. The later ones inject host errors and count how often
// the device error hook runs. HookedDisk joins the two needs; its members are destroyed in reverse
// order, so the previous hook is back before the disk goes away.
struct HookedDisk {
  TempDos disk;
  dostest::DeviceErrorCount count;
};

// Lists a host folder directly, past the DOS layer, so that leftover files with names outside the
// 8.3 form show up too. A folder that can't be opened gives an empty list.
std::vector<std::string> host_names(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = opendir(folder.c_str())) {
    // Drops "." and ".." but keeps names like ".~dos12-1.tmp", whose second character is neither a
    // dot nor the end.
    while (const dirent* e = readdir(d))
      if (e->d_name[0] != '.' || (e->d_name[1] != '\0' && e->d_name[1] != '.')) names.emplace_back(e->d_name);
    closedir(d);
  }
  // readdir promises no order, and callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// Each LF gains a CR whatever stands before it, so "a\r\nb" goes out as "a\r\r\nb". The cases
// share one file name, so the last also shows that "w" empties a file that had content.
TEST(DosStream, TextModeWritesLineFeedsAsCrLf) {
  TempDos disk;
  struct Case {
    const char* mode;
    std::string written, on_disk;
  } cases[] = {
      {"w", "a\nb\n", "a\r\nb\r\n"},
      {"wt", "a\r\nb", "a\r\r\nb"},   // as DOS does: the CR passes through
      {"wb", "a\nb\r\n", "a\nb\r\n"},
      {"w", "", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(write_all(disk.fs(), "OUT.TXT", c.written, c.mode)) << c.mode;
    EXPECT_EQ(disk.read("OUT.TXT"), c.on_disk) << c.mode;
  }
}

TEST(DosStream, TextModeReadsCrLfAndBareLineFeeds) {
  TempDos disk;
  // With 4095 bytes in front, the CR is byte 4096 and the LF opens the next 4096-byte block. A
  // reader that looks for the LF only within its current block would let the CR through.
  const std::string block(4095, 'x');   // a CR LF split across the read buffer
  struct Case {
    std::string on_disk;
    const char* mode;
    std::string read;
  } cases[] = {
      {"a\r\nb\r\n", "r", "a\nb\n"},
      {"a\nb\n", "rt", "a\nb\n"},
      {"a\rb\r", "r", "a\rb\r"},
      {"a\r\r\nb", "r", "a\r\nb"},
      {"a\r\nb\x1A" "c\r\n", "r", "a\nb"},   // Ctrl-Z ends a text file
      {"a\r\nb\x1A" "c", "rb", "a\r\nb\x1A" "c"},
      {block + "\r\ny", "r", block + "\ny"},
      {block + "\r", "r", block + "\r"},
  };
  for (const Case& c : cases) {
    // The file is written as raw host bytes, so a fault in text mode writing can't hide one in
    // reading.
    disk.write("IN.TXT", c.on_disk);
    EXPECT_EQ(read_all(disk.fs(), "IN.TXT", c.mode), c.read) << c.mode << " " << c.on_disk.size();
  }
}

TEST(DosStream, TextRoundTripIsByteExact) {
  TempDos disk;
  const std::string lines = "20780001\n#Comment of 16 ch\n0000102000\n\n";
  ASSERT_TRUE(write_all(disk.fs(), "A.ICF", lines, "wt"));
  // Checked on the host as well as read back: if both directions left out the translation, the
  // round trip alone would still pass.
  EXPECT_EQ(disk.read("A.ICF"), "20780001\r\n#Comment of 16 ch\r\n0000102000\r\n\r\n");
  EXPECT_EQ(read_all(disk.fs(), "A.ICF", "rt"), lines);
}

TEST(DosStream, TextPositionsAreByteOffsetsToSeekBackTo) {
  TempDos disk;
  std::string content;
  // Line ends are mixed so that text length and byte length differ from line to line. The 900
  // lines come to 7690 bytes, more than one 4096-byte block.
  for (int i = 0; i < 900; ++i) content += "#key" + std::to_string(i) + (i % 3 == 0 ? "\n" : "\r\n");
  disk.write("TEXT.OVL", content);
  platform::DosFs& fs = disk.fs();
  platform::DosStream* s = fs.open("TEXT.OVL", "rt");
  ASSERT_NE(s, nullptr);
  // positions[i] is where line i starts and positions[i + 1] where it ends, so there is one entry
  // more than there are lines.
  std::vector<long> positions{s->tell()};
  std::vector<std::string> lines;
  char line[256];
  while (s->read_line(line, sizeof line) != nullptr) {
    lines.emplace_back(line);
    positions.push_back(s->tell());
  }
  ASSERT_EQ(lines.size(), 900u);
  EXPECT_TRUE(s->at_end());
  EXPECT_EQ(positions.back(), static_cast<long>(content.size()));
  // "#key0\n" is 6 bytes on disk and "#key1\r\n" is 7, which gives 6 and then 13. The reader sees
  // 6 characters for both lines, so counting characters would give 12.
  EXPECT_EQ(positions[1], 6);
  EXPECT_EQ(positions[2], 13);
  // Back and forth, near and far from the current buffer.
  for (size_t i : {899u, 0u, 450u, 451u, 3u, 700u, 2u}) {
    // The first seek starts from the end of the file, so it must also clear the end state, or the
    // next read would give nothing.
    ASSERT_TRUE(s->seek(positions[i]));
    EXPECT_FALSE(s->at_end());
    ASSERT_NE(s->read_line(line, sizeof line), nullptr);
    EXPECT_EQ(line, lines[i]) << i;
    EXPECT_EQ(s->tell(), positions[i + 1]);
  }
  // A negative position is refused, and the stream can still be closed normally.
  EXPECT_FALSE(s->seek(-1));
  EXPECT_TRUE(fs.close(s));
}

TEST(DosStream, ReadLineKeepsToTheBuffer) {
  TempDos disk;
  disk.write("L.TXT", "abcdefgh\r\nij");
  platform::DosStream* s = disk.fs().open("L.TXT", "r");
  ASSERT_NE(s, nullptr);
  // Room for four characters and the terminating zero, so a longer line comes in pieces of four.
  char line[5];
  // A buffer of one byte holds only the terminator, so the call gives null. It must not use up
  // input either: the loop below still starts at "abcd".
  EXPECT_EQ(s->read_line(line, 1), nullptr);
  std::vector<std::string> parts;
  while (s->read_line(line, sizeof line) != nullptr) parts.emplace_back(line);
  // The CR LF is already a single LF when the line is cut, so the third piece is "\n". The last
  // line has no line end and comes back without one.
  EXPECT_EQ(parts, (std::vector<std::string>{"abcd", "efgh", "\n", "ij"}));
  disk.fs().close(s);
}

TEST(DosStream, AppendingToATextFileDropsItsEndMark) {
  TempDos disk;
  disk.write("LOG.TXT", "one\r\n\x1A");
  disk.write("LOG.BIN", "one\x1A");
  // Text read after a Ctrl-Z is lost to a text mode reader, so appending behind the mark would
  // hide the new line. In "ab" mode the same byte is plain data and stays.
  ASSERT_TRUE(write_all(disk.fs(), "LOG.TXT", "two\n", "a"));
  ASSERT_TRUE(write_all(disk.fs(), "LOG.BIN", "two\n", "ab"));
  ASSERT_TRUE(write_all(disk.fs(), "NEW.TXT", "x\n", "a"));
  EXPECT_EQ(disk.read("LOG.TXT"), "one\r\ntwo\r\n");
  EXPECT_EQ(disk.read("LOG.BIN"), "one\x1Atwo\n");
  EXPECT_EQ(disk.read("NEW.TXT"), "x\r\n");
}

TEST(DosStream, ReplacingWritesBesideTheOldFileUntilCommitted) {
  HookedDisk h;
  TempDos& disk = h.disk;
  platform::DosFs& fs = disk.fs();
  disk.write("D/kp5730.env", "old settings");
  // The new data goes to a different host file first, so the old permissions survive only if they
  // are carried over.
  disk.set_mode("D/kp5730.env", 0640);
  const std::string folder = disk.host("D");

  // Committed: the new data under the old name, with the old permissions.
  platform::DosStream* s = fs.open_replacing("D\\KP5730.ENV", false);
  ASSERT_NE(s, nullptr);
  // Opened with false, which means binary: the LF stays one byte. The later streams pass true and
  // get CR LF.
  ASSERT_TRUE(s->write("new\n", 4));
  EXPECT_EQ(disk.read("D/kp5730.env"), "old settings");   // untouched while writing
  // Commit puts the new file in place; close is still needed to end the stream, after a failed
  // commit as well.
  ASSERT_TRUE(fs.commit(s));
  EXPECT_TRUE(fs.close(s));
  EXPECT_EQ(disk.read("D/kp5730.env"), "new\n");
  struct stat st {};
  ASSERT_EQ(stat(disk.host("D/kp5730.env").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The name keeps its lower case spelling although it was opened in upper case, and no temporary
  // file remains.
  EXPECT_EQ(host_names(folder), (std::vector<std::string>{"kp5730.env"}));

  // Failures leave the old file and no partial one.
  struct Failure {
    const char* what;
    unsigned fault;
    int host_errno;
    bool commit;
    // A full disk is an ordinary failure and leaves the hook alone; EIO counts as a device error
    // and calls it once.
    int device_errors;
  } failures[] = {
      {"closed without commit", 0, 0, false, 0},
      {"disk full", platform::DOS_FAULT_WRITE, ENOSPC, true, 0},
      {"medium gone", platform::DOS_FAULT_WRITE, EIO, true, 1},
  };
  for (const Failure& f : failures) {
    // The counter is static, so it would carry over from the case before.
    DeviceErrorCount::errors = 0;
    s = fs.open_replacing("D\\KP5730.ENV", true);
    ASSERT_NE(s, nullptr) << f.what;
    // Set after the open, so that the fault meets the data being written.
    if (f.fault != 0) platform::dos_inject_fault(f.fault, f.host_errno);
    // The result is not checked here; commit is the call that must report that the data did not
    // get through.
    s->write("partial\n", 8);
    if (f.commit) {
      EXPECT_FALSE(fs.commit(s)) << f.what;
    }
    fs.close(s);
    EXPECT_EQ(disk.read("D/kp5730.env"), "new\n") << f.what;
    EXPECT_EQ(host_names(folder), (std::vector<std::string>{"kp5730.env"})) << f.what;
    EXPECT_EQ(DeviceErrorCount::errors, f.device_errors) << f.what;
  }

  // A new file appears only on commit, in text mode with CR LF.
  s = fs.open_replacing("D\\NEW.ICF", true);
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->write("a\n", 2));
  EXPECT_FALSE(disk.exists("D/NEW.ICF"));
  ASSERT_TRUE(fs.commit(s));
  fs.close(s);
  EXPECT_EQ(disk.read("D/NEW.ICF"), "a\r\n");

  // The host lets a read-only file be renamed over if its folder is writable, so the refusal has
  // to come from an explicit check.
  disk.set_mode("D/NEW.ICF", 0444);
  EXPECT_EQ(fs.open_replacing("D\\NEW.ICF", true), nullptr);
  EXPECT_EQ(fs.last_error(), platform::DOS_ACCESS_DENIED);
  // A missing folder is told apart from a missing file by its own error code.
  EXPECT_EQ(fs.open_replacing("NODIR\\NEW.ICF", true), nullptr);
  EXPECT_EQ(fs.last_error(), platform::DOS_PATH_NOT_FOUND);
}

// What a killed save or settings write leaves behind goes before the next
// write to that folder; nothing else does.
TEST(DosStream, NewFilesOfEndedProcessesAreRemovedBeforeAReplacingWrite) {
  TempDos disk;
  platform::DosFs& fs = disk.fs();
  // A child that ends at once supplies a process number that was real and no longer runs.
  const pid_t dead = fork();
  // _exit skips the exit handlers and stream buffers the child inherited from the test program.
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  // Until it is waited for, an ended child still exists as a zombie and would pass for a running
  // process.
  ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
  const std::string d = std::to_string(dead), own = std::to_string(getpid());
  // Near misses of the name pattern: leading zeros, a missing count, a sign, other case, a further
  // suffix. A loose match would delete files that are not ours.
  const std::vector<std::string> kept = {
      ".~dos1-1.tmp",                 // its process runs
      ".~dos" + d + "-01.tmp", ".~dos0" + d + "-1.tmp", ".~dos" + d + "-1.tmp.x",
      ".~dos" + d + "-.tmp", ".~dos-" + d + "-1.tmp", ".~DOS" + d + "-1.TMP",
      ".~dos99999999999-1.tmp",       // no process number
  };
  for (const std::string& name : kept) disk.write("D/" + name, "x");
  disk.write("D/.~dos" + d + "-1.tmp", "half");
  disk.write("D/.~dos" + own + "-99.tmp", "half");   // an earlier process with our number
  disk.write("E/.~dos" + d + "-2.tmp", "half");      // another folder
  // A folder with a fitting name must stay: only files are removed.
  ASSERT_TRUE(disk.make_dir("D/.~dos" + d + "-3.tmp"));
  std::vector<std::string> left = kept;
  left.push_back(".~dos" + d + "-3.tmp");
  std::sort(left.begin(), left.end());
  // Filters out the finished files such as A.ICF, leaving just the temporary names to compare.
  auto abandoned_left = [&](const char* folder) {
    std::vector<std::string> names;
    for (const std::string& n : host_names(disk.host(folder)))
      if (n.find("dos") != std::string::npos || n.find("DOS") != std::string::npos) names.push_back(n);
    return names;
  };

  platform::DosStream* first = fs.open_replacing("D\\A.ICF", true);
  ASSERT_NE(first, nullptr);
  std::vector<std::string> with_first = left;
  // The first new file opened through this DosFs is expected to carry the count 1.
  with_first.push_back(".~dos" + own + "-1.tmp");
  std::sort(with_first.begin(), with_first.end());
  EXPECT_EQ(abandoned_left("D"), with_first);
  // Our own new file of a write still open stays.
  platform::DosStream* second = fs.open_replacing("D\\B.ICF", true);
  ASSERT_NE(second, nullptr);
  // The first stream commits only after the second open has done its own clean-up. If that had
  // removed the first one's file, this commit could not succeed.
  ASSERT_TRUE(first->write("a\n", 2) && fs.commit(first));
  ASSERT_TRUE(second->write("b\n", 2) && fs.commit(second));
  fs.close(first);
  fs.close(second);
  EXPECT_EQ(disk.read("D/A.ICF"), "a\r\n");
  EXPECT_EQ(disk.read("D/B.ICF"), "b\r\n");
  EXPECT_EQ(abandoned_left("D"), left);
  // Both writes went to D, so the leftover in E has not been touched yet.
  EXPECT_TRUE(disk.exists("E/.~dos" + d + "-2.tmp"));

  // The same for the current directory on request.
  ASSERT_TRUE(disk.enter("C:\\E"));
  fs.remove_abandoned_files();
  EXPECT_TRUE(abandoned_left("E").empty());
}

TEST(DosStream, DeviceErrorsCallTheHookAndOrdinaryFailuresDoNot) {
  HookedDisk h;
  platform::DosFs& fs = h.disk.fs();
  h.disk.write("A.TXT", "line\n");
  char text[80];
  platform::FindEntry entry{};
  struct Case {
    const char* what;
    unsigned fault;
    int host_errno;
    // 1 for EIO, ENXIO, ENOMEDIUM and EROFS, which speak of the medium; 0 for EACCES, ENOENT and
    // ENOSPC, which a program meets in normal use.
    int hook_calls;
  } cases[] = {
      {"open EIO", platform::DOS_FAULT_OPEN, EIO, 1},
      {"open ENOMEDIUM", platform::DOS_FAULT_OPEN, ENOMEDIUM, 1},
      {"open EACCES", platform::DOS_FAULT_OPEN, EACCES, 0},
      {"read EIO", platform::DOS_FAULT_READ, EIO, 1},
      {"read ENOENT", platform::DOS_FAULT_READ, ENOENT, 0},
      {"write EIO", platform::DOS_FAULT_WRITE, EIO, 1},
      {"write EROFS", platform::DOS_FAULT_WRITE, EROFS, 1},
      {"write ENOSPC", platform::DOS_FAULT_WRITE, ENOSPC, 0},
      {"directory ENXIO", platform::DOS_FAULT_DIRECTORY, ENXIO, 1},
      {"directory ENOENT", platform::DOS_FAULT_DIRECTORY, ENOENT, 0},
  };
  for (const Case& c : cases) {
    DeviceErrorCount::errors = 0;
    // Set before the file is opened. Faults are kept by kind, so a read or write fault passes the
    // open and waits for its own operation.
    platform::dos_inject_fault(c.fault, c.host_errno);
    bool failed = false;
    if (c.fault == platform::DOS_FAULT_OPEN) {
      failed = fs.open("A.TXT", "r") == nullptr;
    } else if (c.fault == platform::DOS_FAULT_DIRECTORY) {
      failed = fs.find_first("*.*", 0, entry) != 0;
    } else {
      platform::DosStream* s = fs.open("A.TXT", c.fault == platform::DOS_FAULT_READ ? "r" : "a");
      ASSERT_NE(s, nullptr) << c.what;
      // The one-byte write has to fail in this very call; a byte merely held back for a later
      // flush would report success.
      failed = c.fault == platform::DOS_FAULT_READ ? s->read_line(text, sizeof text) == nullptr
                                                   : !s->write("x", 1);
      EXPECT_TRUE(s->failed()) << c.what;
      fs.close(s);
    }
    EXPECT_TRUE(failed) << c.what;
    // Counted after the close, so a close that reported the same trouble again would make it 2.
    EXPECT_EQ(DeviceErrorCount::errors, c.hook_calls) << c.what;
    if (c.fault == platform::DOS_FAULT_OPEN || c.fault == platform::DOS_FAULT_DIRECTORY) {
      // DOS_NOT_READY and the hook go together: the one appears exactly when the other was called.
      EXPECT_EQ(fs.last_error() == platform::DOS_NOT_READY, c.hook_calls == 1) << c.what;
    }
  }
  // Each injected fault is used up by one call.
  DeviceErrorCount::errors = 0;
  // Without an errno the injected fault counts as a device error, as the next checks show.
  platform::dos_inject_fault(platform::DOS_FAULT_DIRECTORY);
  EXPECT_EQ(fs.current_directory(text, sizeof text), platform::DOS_NOT_READY);
  EXPECT_EQ(fs.current_directory(text, sizeof text), 0);
  EXPECT_EQ(DeviceErrorCount::errors, 1);
  // A real missing file is no device error.
  EXPECT_EQ(fs.open("MISSING.TXT", "r"), nullptr);
  EXPECT_EQ(fs.last_error(), platform::DOS_FILE_NOT_FOUND);
  EXPECT_EQ(DeviceErrorCount::errors, 1);
}
