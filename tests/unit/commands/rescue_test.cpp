// The start's look into the rescue folder.
#include <gtest/gtest.h>

#include <string>

#include "commands/rescue.h"
#include "platform/dosfs.h"
#include "platform/platform.h"

namespace {

// A DOS view with only a rescue folder, and a find that records its pattern.
class RescueFolderDos : public platform::DosFs {
 public:
  // What rescue_folder hands out. The pattern beside it keeps the last search, so the test can see
  // how the two were joined.
  std::string folder;
  std::string pattern;

  // Fails when the text and its closing zero do not fit, so a caller with too small a buffer gets
  // no folder at all instead of a shortened one. The zero is set by hand because std::string::copy
  // does not add it.
  bool rescue_folder(char* out, int size) override {
    if (static_cast<int>(folder.size()) >= size) return false;
    folder.copy(out, folder.size());
    out[folder.size()] = '\0';
    return true;
  }
  // Returning 0 reports a match for whatever pattern is asked, and the entry is left unfilled.
  int find_first(const char* p, uint8_t, platform::FindEntry&) override {
    pattern = p;
    return 0;
  }
  // From here on the overrides merely complete the interface with fixed answers.
  int current_drive() override { return 3; }
  void select_drive(int) override {}
  int current_directory(char*, int) override { return platform::DOS_PATH_NOT_FOUND; }
  int change_directory(const char*) override { return platform::DOS_PATH_NOT_FOUND; }
  int make_directory(const char*) override { return platform::DOS_PATH_NOT_FOUND; }
  bool exists(const char*) override { return false; }
  int remove_file(const char*) override { return platform::DOS_PATH_NOT_FOUND; }
  int rename_file(const char*, const char*) override { return platform::DOS_PATH_NOT_FOUND; }
  platform::DosStream* open(const char*, const char*) override { return nullptr; }
  platform::DosStream* open_replacing(const char*, bool) override { return nullptr; }
  bool commit(platform::DosStream*) override { return false; }
  bool close(platform::DosStream*) override { return false; }
  int find_next(platform::FindEntry&) override { return platform::DOS_PATH_NOT_FOUND; }
  int last_error() override { return platform::DOS_PATH_NOT_FOUND; }
};

// A backslash is added only where the folder lacks one, so the first two folders give the same
// pattern, C:\RESCUE\*.ICF. The longest has 3 + 78 = 81 characters, and its pattern 81 + 1 + 5 =
// 87.
TEST(RescueFolder, AFolderAsLongAsADosPathIsLookedIntoWhole) {
  const std::string longest = "C:\\" + std::string(78, 'R');   // DOS_PATH_SIZE characters
  for (const std::string& folder : {std::string("C:\\RESCUE"), std::string("C:\\RESCUE\\"), longest}) {
    SCOPED_TRACE(folder);
    RescueFolderDos dos;
    dos.folder = folder;
    platform::Services services;
    services.dos = &dos;
    // Puts the services in place for this round. Declared after dos, it is destroyed before it.
    platform::ServicesGuard guard(services);
    EXPECT_TRUE(rescue_files_waiting());
    const std::string with_backslash = folder.back() == '\\' ? folder : folder + "\\";
    EXPECT_EQ(dos.pattern, with_backslash + "*.ICF");
    // Clears what this round left behind, so that the next folder is looked into afresh.
    rescue_reset();
  }
}

}  // namespace
