// Loading and saving clone data files through the commands: what reaches
// the disk, what the user is told, and that a failure loses nothing.
#include <gtest/gtest.h>

#include <string>

#include "file_commands_fixture.h"
#include "image/document.h"
#include "sheets/screen_order.h"

namespace {

using selector::clone_text;
using selector::FilesTest;

// A failure test calls unsaved_work() first, then the command, then expect_nothing_changed(). The
// order matters because the two snapshots start zeroed and are filled by unsaved_work().
class LoadSave : public FilesTest {
 protected:
  // An image with unsaved work, a file name and a baseline of its own, so
  // that anything a failure touches shows.
  void unsaved_work() {
    edit_channel_2(document().main, "WORK ");
    document_set_modified(true);
    // The saved image gets a fill that sets it apart from the main one, so a failing command that
    // copied either over the other would show in the comparison.
    std::memset(document().saved->radio_memory, 0x11, RADIO_MEMORY_SIZE);
    document_set_file("KEEP.ICF", nullptr);
    // Taken after all the edits, so the snapshots hold the unsaved state itself and not what was
    // there before it.
    main_before = *document().main;
    saved_before = *document().saved;
  }
  void expect_nothing_changed() {
    EXPECT_EQ(std::memcmp(document().main, &main_before, sizeof main_before), 0) << "the main image";
    EXPECT_EQ(std::memcmp(document().saved, &saved_before, sizeof saved_before), 0) << "the saved image";
    EXPECT_TRUE(document().modified);
    EXPECT_STREQ(document().file_name, "KEEP.ICF");
    // Holds only if no request was pending before the command, so a test that loops or has run a
    // command already clears it with sheet_request_clear() first.
    EXPECT_EQ(sheet_request().mode, PostMode::none) << "the screen is left as it was";
  }
  void target(const char* name) { file_set_target(name); }

  CloneImage main_before{};
  CloneImage saved_before{};
};

TEST_F(LoadSave, ASavedFileLoadsBackToTheSameMemory) {
  edit_channel_2(document().main, "TWR  ");
  // Sixteen characters, the last a control byte. The comment line of the file must show a blank
  // for it, yet the byte itself has to come back on loading, because the reloaded image is
  // compared whole.
  std::memcpy(document().main->radio_memory + ADDR_COMMENT, "My `radio` A1  \x01", 16);
  document_set_modified(true);
  target("ROUND.ICF");
  save_file();
  EXPECT_EQ(last_message(), std::string(" Saving completed: ROUND.ICF"));
  EXPECT_FALSE(document().modified);
  EXPECT_STREQ(document().file_name, "ROUND.ICF");
  EXPECT_EQ(std::memcmp(document().saved, document().main, sizeof(CloneImage)), 0);
  EXPECT_EQ(sheet_request().target, root_sheet());
  EXPECT_EQ(sheet_request().mode, PostMode::root);

  // 20780001, the comment line and 16 data lines of 38 characters.
  const std::string bytes = data("ROUND.ICF");
  // The header is 8 characters and CR LF, 10 in all. The comment line is '#', 16 characters and CR
  // LF, 19. Each data line is 38 characters and CR LF, 40. Together that is 669 bytes.
  ASSERT_EQ(bytes.size(), 10u + 19u + 16u * 40u);
  EXPECT_EQ(bytes.substr(0, 29), "20780001\r\n#My `radio` A1   \r\n");
  for (int i = 0; i < 16; ++i) {
    const std::string line = bytes.substr(29 + 40 * i, 40);
    char address[5];
    std::snprintf(address, sizeof address, "%04X", 16 * i);
    EXPECT_EQ(line.substr(0, 6), std::string(address) + "10") << i;
    EXPECT_EQ(line.substr(38), "\r\n") << i;
    // The first character that is no upper-case hexadecimal digit must be the CR at 38, which
    // proves everything before it in one check.
    EXPECT_EQ(line.find_first_not_of("0123456789ABCDEF"), 38u) << i;
  }

  // Keeps the expected image, then wipes the memory, sets the modified flag and forgets the name,
  // so that what is checked after load_file() has to come from the file and not from the save
  // above. The target name stays set.
  const CloneImage saved = *document().main;
  std::memset(document().main->radio_memory, 0, RADIO_MEMORY_SIZE);
  document_set_modified(true);
  document_forget_file();
  sheet_request_clear();
  load_file();
  EXPECT_EQ(last_message(), std::string(" Loading completed: ROUND.ICF"));
  EXPECT_EQ(std::memcmp(document().main, &saved, sizeof saved), 0);
  EXPECT_EQ(std::memcmp(document().saved, document().main, sizeof(CloneImage)), 0);
  EXPECT_FALSE(document().modified);
  EXPECT_STREQ(document().file_name, "ROUND.ICF");
  EXPECT_EQ(sheet_request().mode, PostMode::root);
}

TEST_F(LoadSave, EveryLoadErrorShowsItsMessageAndLosesNothing) {
  uint8_t memory[256];
  std::memcpy(memory, document().reference->radio_memory, 256);
  const std::string valid = clone_text(memory);
  std::string lf_header = valid;
  // Index 8 is the CR after the eight header characters; without it the first line ends in LF
  // alone.
  lf_header.erase(8, 1);
  std::string wrong_tag = valid;
  // The text ends in CR LF, so size - 3 is the last character of the last line.
  wrong_tag[wrong_tag.size() - 3] = '4';
  std::string short_map = valid;
  // Offset 29 + 40 * 5 = 229 is where the sixth data line starts. Cutting its 40 characters leaves
  // well-formed lines with a gap at address 0050.
  short_map.erase(29 + 40 * 5, 40);
  struct Case {
    const char* what;
    std::string bytes;   // nothing written when empty
    const char* key;
  };
  const Case cases[] = {
      {"missing", "", "Rfnerr"},
      {"first line ending in LF only", lf_header, "Rdpaterr"},
      {"an error report", "*81\r\n", "Rdpaterr"},
      {"another model", clone_text(memory, "12340001"), "Rdpaterr"},
      {"a wrong format tag", wrong_tag, "Rdpaterr"},
      {"an address outside the map", valid + "010001AA\r\n", "Rovmap"},
      {"an address of the map missing", short_map, "Rsmap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the "missing" case, or any case that writes nothing, could find a file from an
    // earlier run of the loop.
    std::remove(disk.host("DATA/TEST.ICF").c_str());
    if (!c.bytes.empty()) write_data("TEST.ICF", c.bytes);
    unsaved_work();
    target("TEST.ICF");
    // Cleared after the setup and just before the load, so a request found afterwards can only be
    // one load_file() made.
    sheet_request_clear();
    load_file();
    EXPECT_EQ(last_message(), message(c.key));
    expect_nothing_changed();
    EXPECT_EQ(disk.current(), "C:\\DATA");
  }
}

TEST_F(LoadSave, ResultsAndIdentityChecksPickTheirMessagesInOrder) {
  // Where two bits are set, the pair shows which one wins: ICF_BAD_FORMAT with ICF_OUTSIDE_MAP
  // gives "Rdpaterr", while ICF_OUTSIDE_MAP with ICF_MAP_MISSING gives "Rovmap".
  const std::pair<int16_t, const char*> load[] = {
      {ICF_MISSING, "Rfnerr"},          {ICF_CANNOT_OPEN | ICF_BAD_FORMAT, "Rfrerr"},
      {ICF_ERROR_REPORT, "Rdpaterr"},    {ICF_BAD_FORMAT | ICF_OUTSIDE_MAP, "Rdpaterr"},
      {ICF_OUTSIDE_MAP | ICF_MAP_MISSING, "Rovmap"}, {ICF_MAP_MISSING, "Rsmap"},
      {ICF_OTHER_MODEL, "Rdpaterr"},     {ICF_BAD_TAG, "Rdpaterr"},
  };
  for (const auto& [result, key] : load) {
    // Neighbouring rows can expect the same text, so a message left from the previous row would
    // pass the check even if this call showed nothing.
    message_forget();
    load_error_message(result);
    EXPECT_EQ(last_message(), message(key)) << result;
  }
  const std::pair<int16_t, const char*> identity[] = {
      {HEADER_CANNOT_OPEN, "Rfrerr"}, {HEADER_ERROR_REPORT, "Rcerr"},
      {HEADER_OTHER_MODEL, "Runmodel"}, {HEADER_REVISION, "Runmodel"},
      {HEADER_BAD_FORMAT, "Rfrerr"},  {HEADER_OTHER_REVISION, "Rdifrev"},
  };
  for (const auto& [result, key] : identity) {
    message_forget();
    identity_error_message(result);
    EXPECT_EQ(last_message(), message(key)) << result;
  }
}

TEST_F(LoadSave, LoadAsksFirstWhenThereAreUnsavedChanges) {
  write_data("A.ICF", clone_text(document().reference->radio_memory));
  target("A.ICF");
  unsaved_work();
  load_command();
  EXPECT_EQ(sheet_request().target, sheet(SheetId::question));
  // The yes answer is only compared with load_file, not run. The no answer is run on the next
  // line, and must leave both the image and the modified flag alone.
  EXPECT_EQ(question_action(true), &load_file);
  question_action(false)();
  EXPECT_EQ(std::memcmp(document().main, &main_before, sizeof main_before), 0);
  EXPECT_TRUE(document().modified);

  // With the flag off, the same call goes past the question and loads at once.
  document_set_modified(false);
  sheet_request_clear();
  load_command();
  EXPECT_EQ(last_message(), std::string(" Loading completed: A.ICF")) << "no question without changes";
}

TEST_F(LoadSave, TheCellsShowTheLoadedImageAndTheScreensTakeTheirDefaultOrder) {
  CloneImage file_image = *document().reference;
  std::memcpy(file_image.radio_memory, "\x37\x20\x00", 3);   // channel 1 at 124.000
  write_data("A.ICF", clone_text(file_image.radio_memory));
  target("A.ICF");
  // Reading the cell here also makes the cell dispatcher keep this channel, so the later check
  // fails unless the load makes it read the channel afresh.
  const std::string before = cell_text(sheet(SheetId::left_pane), ColumnKind::channel_freq, 0, 0).text;
  ASSERT_EQ(before.find("124.000"), std::string::npos);
  // Any order but the default one will do; without it the final comparison would hold even if the
  // load never reset the order.
  screen_order_set({SheetId::mode_table, SCREEN_ORDER_END});

  load_file();
  EXPECT_EQ(last_message(), std::string(" Loading completed: A.ICF"));
  const std::string after = cell_text(sheet(SheetId::left_pane), ColumnKind::channel_freq, 0, 0).text;
  EXPECT_NE(after.find("124.000"), std::string::npos) << after;
  EXPECT_EQ(std::memcmp(screen_order(), default_screen_order, sizeof default_screen_order), 0);
}

TEST_F(LoadSave, TheLoadShowsItsWaitMessageAndDropsKeysTypedMeanwhile) {
  write_data("A.ICF", clone_text(document().reference->radio_memory));
  target("A.ICF");
  // Both keys are queued before the load starts. They must be gone when it returns, or Enter would
  // act on whatever screen comes next.
  fake.keyboard.press('x');
  fake.keyboard.press(KEY_ENTER);
  load_file();
  EXPECT_EQ(key_waiting_word(), 0);
  // The completion message is already recorded but not painted yet, so the bottom row still
  // carries the wait text.
  EXPECT_NE(shown(0, 24, 80, 1).find(message("Rwait")), std::string::npos)
      << "the wait message was on the display while the file was read";
  EXPECT_EQ(last_message(), std::string(" Loading completed: A.ICF"));
}

TEST_F(LoadSave, SaveAsksBeforeWritingOverAFile) {
  write_data("OLD.ICF", "old contents");
  target("OLD.ICF");
  unsaved_work();
  save_command();
  EXPECT_EQ(sheet_request().target, sheet(SheetId::question));
  EXPECT_EQ(question_action(true), &save_file);
  EXPECT_EQ(data("OLD.ICF"), "old contents") << "nothing written before the answer";

  sheet_request_clear();
  // The document is still modified at this point, so it is the absence of NEW.ICF, and not the
  // flag, that lets save_command() write without asking.
  target("NEW.ICF");
  save_command();
  EXPECT_EQ(last_message(), std::string(" Saving completed: NEW.ICF")) << "a new name is written at once";
  EXPECT_EQ(data("NEW.ICF").substr(0, 10), "20780001\r\n");
}

TEST_F(LoadSave, AFailedSaveLeavesTheOldFileAndTheState) {
  write_data("OLD.ICF", "old contents");
  for (unsigned fault : {platform::DOS_FAULT_WRITE, platform::DOS_FAULT_OPEN}) {
    SCOPED_TRACE(fault);
    unsaved_work();
    target("OLD.ICF");
    message_forget();
    // The fault is armed after the setup and cleared before the checks, so it covers save_file()
    // alone.
    platform::dos_inject_fault(fault);
    save_file();
    platform::dos_clear_faults();
    EXPECT_EQ(last_message(), message("Rfwerr"));
    EXPECT_EQ(data("OLD.ICF"), "old contents");
    EXPECT_TRUE(document().modified);
    EXPECT_STREQ(document().file_name, "KEEP.ICF");
    EXPECT_EQ(sheet_request().mode, PostMode::none);
  }
  // A real refusal by the file system, with no injected fault, must end in the same message. The
  // message is forgotten first because the loop above left that same text.
  disk.set_mode("DATA/OLD.ICF", 0444);
  target("OLD.ICF");
  message_forget();
  save_file();
  EXPECT_EQ(last_message(), message("Rfwerr")) << "a read-only file";
  EXPECT_EQ(data("OLD.ICF"), "old contents");
}

TEST_F(LoadSave, SavingToADeviceWritesNothing) {
  // DOS takes a device name for the device even with an extension, so NUL.ICF has to be refused
  // like NUL.
  for (const char* device : {"NUL", "PRN", "NUL.ICF"}) {
    unsaved_work();
    target(device);
    message_forget();
    save_file();
    EXPECT_EQ(last_message(), message("Rfderr")) << device;
    EXPECT_TRUE(document().modified);
    EXPECT_STREQ(document().file_name, "KEEP.ICF");
  }
}

TEST_F(LoadSave, ABackquoteInTheNameShowsAsItIs) {
  target("A`B.ICF");
  save_file();
  // In message text a backquote is written doubled, and painting turns the pair into one. The
  // document's own file name keeps the single character.
  EXPECT_EQ(last_message(), std::string(" Saving completed: A``B.ICF"));
  // The message reaches the display only when the screen is painted, so the row can't be checked
  // before this.
  repaint_screen();
  EXPECT_NE(shown(0, 24, 80, 1).find("Saving completed: A`B.ICF "), std::string::npos)
      << shown(0, 24, 80, 1);
  load_file();
  EXPECT_EQ(last_message(), std::string(" Loading completed: A``B.ICF"));
  EXPECT_STREQ(document().file_name, "A`B.ICF");
}

TEST_F(LoadSave, TheCommandLineFileLoadsWhenTheScreenStarts) {
  disk.make_dir("DATA/SUB");
  uint8_t memory[256];
  std::memcpy(memory, document().reference->radio_memory, 256);
  std::memcpy(memory + ADDR_COMMENT, "From the start  ", 16);
  disk.write("DATA/SUB/START.ICF", clone_text(memory));
  document_set_file("START.ICF", nullptr);
  // A folder without a leading backslash is taken below the data folder, which gives 3:\DATA\SUB.
  // The name comes from the document here, not from file_set_target().
  data_dir_set(DirRecord{3, "SUB"});
  load_command_line_file();
  EXPECT_EQ(last_message(), std::string(" Loading completed: START.ICF"));
  EXPECT_EQ(std::memcmp(document().main->radio_memory + ADDR_COMMENT, "From the start  ", 16), 0);
  EXPECT_EQ(text_of_dir(), "3:\\DATA\\SUB");

  document_set_file("LOST.ICF", nullptr);
  // The leading backslash makes the path start at the root, where there is no such folder. The
  // directory must then fall back to 3:\DATA, while the file name stays.
  data_dir_set(DirRecord{3, "\\NOWHERE"});
  load_command_line_file();
  EXPECT_EQ(last_message(), message("Rdirerr"));
  EXPECT_EQ(text_of_dir(), "3:\\DATA") << "start_dir";
  EXPECT_STREQ(document().file_name, "LOST.ICF");
}

}  // namespace
