// The file name line and the file list, driven as the screen handler
// drives them: the File menu command opens the line, keys go to the cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/dispatcher.h"
#include "file_commands_fixture.h"
#include "image/document.h"

namespace {

using selector::clone_text;
using selector::FilesTest;
using Step = ScriptKeyboard::Step;

// Plays the screen handler's part by hand: a cell posts a sheet request, the test checks it, makes
// the requested sheet current and clears the request. C:\DATA holds SUB, MY.ICF and OTHER.ICF, and
// SUB holds DEEP and INNER.ICF; the row numbers in the tests rest on this.
class FileLine : public FilesTest {
 protected:
  FileLine() {
    use_script_keyboard();
    disk.make_dir("DATA/SUB");
    disk.make_dir("DATA/SUB/DEEP");
    disk.write("DATA/SUB/INNER.ICF", valid());
    write_data("MY.ICF", valid());
    write_data("OTHER.ICF", valid());
    // A copy of the image at the start; comparing with it shows that browsing or a failed command
    // loaded nothing.
    std::memcpy(&before, document().main, sizeof before);
  }

  // File text made from the reference image, so loading it succeeds.
  static std::string valid() { return clone_text(document().reference->radio_memory); }

  // The File menu's command, and its request carried out.
  Sheet* open_line(FileCommand command) {
    // The menu is made current before the line, since Esc on the line posts a request back to it.
    open_current(SheetId::file_menu);
    open_file_selector(command);
    EXPECT_EQ(sheet_request().target, sheet(SheetId::file_line));
    EXPECT_EQ(sheet_request().mode, PostMode::child);
    line = open_current(SheetId::file_line);
    // Cleared so that a later check sees only what the next key posts.
    sheet_request_clear();
    return line;
  }
  // A key on the name line; `more` are the keys the text entry then reads.
  std::string key(uint16_t k, std::vector<Step> more = {}) {
    // Key 0 only fetches the text of the cell. Both checks after the call are needed: one catches
    // scripted keys the entry never read, the other an entry that wanted more than it got.
    script.script(std::move(more));
    char text[CELL_TEXT_SIZE];
    file_name_cell(line, 0, k, text, sizeof text);
    EXPECT_TRUE(script.done()) << "keys left over";
    EXPECT_FALSE(script.ran_out) << "the edit wanted more keys";
    return text;
  }
  // Typed characters and Enter, the first one as the key on the cell.
  std::string type(const std::string& chars) {
    // Starts at index 1 because the first character is the key that opens the entry: "my" gives
    // the cell 'm' and scripts 'y' and Enter. chars must not be empty.
    std::vector<Step> more;
    for (size_t i = 1; i < chars.size(); ++i) more.push_back({static_cast<uint16_t>(chars[i]), 0});
    more.push_back({KEY_ENTER, 0});
    return key(static_cast<uint16_t>(chars[0]), more);
  }
  // The list the name line opened, current as the screen handler makes it.
  Sheet* take_list() {
    // Needs the list request still posted, so it comes right after the key that opened the list.
    EXPECT_EQ(sheet_request().target, sheet(SheetId::file_list));
    EXPECT_EQ(sheet_request().mode, PostMode::child);
    list = sheet(SheetId::file_list);
    sheets_set_current(list);
    sheet_request_clear();
    return list;
  }
  // Acts on the row under the cursor, so move the cursor first. The text begins as "x" so that an
  // empty result proves the cell cleared it.
  void list_key(uint16_t k) {
    char text[CELL_TEXT_SIZE] = "x";
    file_list_cell(list, list->cur_row, k, text, sizeof text);
    EXPECT_STREQ(text, "") << "list rows keep what the listing wrote";
  }
  // A row is 12 columns wide: the name padded to 8, then the extension, so MY.ICF reads "MY
  // .ICF".
  std::string row(int r) const { return buffer_text(list->window, 0, r, 12, 1); }
  // The name cell fills its whole width of 78 columns with blanks.
  std::string shown_line(const std::string& text) const {
    std::string padded = text;
    padded.resize(78, ' ');
    return padded;
  }

  Sheet* line = nullptr;
  Sheet* list = nullptr;
  CloneImage before{};
};

TEST_F(FileLine, LoadWithEnterListsTheDataDirectoryOnTheFirstFile) {
  open_line(FileCommand::load);
  EXPECT_EQ(file_command(), FileCommand::load);
  EXPECT_EQ(key(0), shown_line("C:\\DATA\\*.ICF"));
  EXPECT_EQ(key(KEY_ENTER), shown_line("C:\\DATA\\*.ICF"));
  take_list();
  EXPECT_EQ(list->parent, line);
  // "..", SUB, MY.ICF and OTHER.ICF: directories come before files.
  EXPECT_EQ(list->rows, 4);
  EXPECT_EQ(row(0), "..          ");
  EXPECT_EQ(row(1), "SUB         ");
  EXPECT_EQ(row(2), "MY      .ICF");
  EXPECT_EQ(list->cur_row, 2) << "on the first file, not on a directory";
  EXPECT_TRUE(on_stack(preview_handler));
  EXPECT_EQ(std::memcmp(document().main, &before, sizeof before), 0) << "nothing loaded yet";
}

TEST_F(FileLine, ANameTypedWithoutExtensionIsLoaded) {
  open_line(FileCommand::load);
  type("my");
  EXPECT_EQ(last_message(), std::string(" Loading completed: MY.ICF"));
  EXPECT_STREQ(document().file_name, "MY.ICF");
  EXPECT_STREQ(file_entry(), "MY.ICF");
  // The drive is written as its number, 3 for C:.
  EXPECT_EQ(text_of_dir(), "3:\\DATA");

  open_line(FileCommand::load);
  // The path is relative to the data directory and is split: SUB is entered, and INNER gets the
  // extension.
  type("sub\\inner");
  EXPECT_EQ(last_message(), std::string(" Loading completed: INNER.ICF"));
  EXPECT_EQ(text_of_dir(), "3:\\DATA\\SUB") << "the file's directory becomes the data directory";
}

TEST_F(FileLine, AMissingNameKeepsTheLineOpenWithTheTypedText) {
  for (FileCommand command : {FileCommand::load, FileCommand::erase}) {
    open_line(command);
    // A delete line confirms itself when it opens; that is switched off so the typed name is what
    // counts.
    file_line_set_auto_confirm(false);
    // Both rounds expect the same message, so the first one must not be left for the second.
    message_forget();
    EXPECT_EQ(type("nosuch"), shown_line("nosuch"));
    EXPECT_EQ(last_message(), message("Rfnerr"));
    EXPECT_EQ(sheet_request().mode, PostMode::none) << "the line stays current";
    EXPECT_TRUE(disk.exists("DATA/MY.ICF"));
  }
  EXPECT_EQ(std::memcmp(document().main, &before, sizeof before), 0);
}

TEST_F(FileLine, DirectoriesAndPatternsOpenTheList) {
  struct Case {
    FileCommand command;
    const char* typed;
    const char* dir;
    const char* entry;
    const char* first;   // row 0..2 of the list
  };
  // A pattern without an extension gets .ICF, and directories are listed whatever the pattern. The
  // root has no ".." row and only two folders here, so its third row is blank. For save, the
  // trailing backslash is what marks "sub\" as a directory.
  const Case cases[] = {
      {FileCommand::load, "sub", "3:\\DATA\\SUB", "*.ICF", "..          \nDEEP        \nINNER   .ICF"},
      {FileCommand::load, "sub\\deep\\..", "3:\\DATA\\SUB", "*.ICF", "..          \nDEEP        \nINNER   .ICF"},
      {FileCommand::load, "..", "3:\\", "*.ICF", "DATA        \nKP5730      \n            "},
      {FileCommand::load, "o*", "3:\\DATA", "O*.ICF", "..          \nSUB         \nOTHER   .ICF"},
      {FileCommand::erase, "sub", "3:\\DATA\\SUB", "*.ICF", "..          \nDEEP        \nINNER   .ICF"},
      {FileCommand::save, "sub\\", "3:\\DATA\\SUB", "*.ICF", "..          \nDEEP        \nINNER   .ICF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The round before moved the data directory. Both the record and the current DOS directory go
    // back, or the relative paths would start in the wrong place.
    data_dir_set(start_dir());
    enter_dir(data_dir());
    open_line(c.command);
    file_line_set_auto_confirm(false);
    type(c.typed);
    take_list();
    EXPECT_EQ(text_of_dir(), c.dir);
    EXPECT_STREQ(file_entry(), c.entry);
    EXPECT_EQ(buffer_text(list->window, 0, 0, 12, 3), c.first);
    sheet_set_state(list, SheetState::closed);
  }
}

TEST_F(FileLine, SaveTakesABareDirectoryNameAsAFileName) {
  open_line(FileCommand::save);
  // Load would list SUB for the same text; save without a backslash makes it SUB.ICF beside the
  // directory.
  type("sub");
  EXPECT_EQ(last_message(), std::string(" Saving completed: SUB.ICF"));
  EXPECT_TRUE(disk.exists("DATA/SUB.ICF"));
  EXPECT_TRUE(disk.exists("DATA/SUB/INNER.ICF"));
}

TEST_F(FileLine, SaveWithEnterUsesTheCurrentFileAndAsksBeforeWritingOverIt) {
  document_set_file("MY.ICF", nullptr);
  open_line(FileCommand::save);
  EXPECT_EQ(key(0), shown_line("C:\\DATA\\MY.ICF"));
  key(KEY_ENTER);
  EXPECT_EQ(sheet_request().target, sheet(SheetId::question)) << "\"Asave\"";
  // Only the action for a yes answer is looked up here; it is not run.
  EXPECT_EQ(question_action(true), &save_file);
  EXPECT_EQ(data("MY.ICF"), valid());

  sheet_set_state(sheet(SheetId::question), SheetState::closed);
  // No such file exists yet, so this save goes through without a question.
  document_set_file("FRESH.ICF", nullptr);
  open_line(FileCommand::save);
  key(KEY_ENTER);
  EXPECT_EQ(last_message(), std::string(" Saving completed: FRESH.ICF"));
  EXPECT_TRUE(disk.exists("DATA/FRESH.ICF"));
}

TEST_F(FileLine, AFolderThatCannotBeEnteredKeepsTheDataDirectory) {
  for (FileCommand command : {FileCommand::load, FileCommand::save}) {
    open_line(command);
    message_forget();
    EXPECT_EQ(type("nowhere\\x"), shown_line("nowhere\\x"));
    EXPECT_EQ(last_message(), message("Rdirerr"));
    EXPECT_EQ(text_of_dir(), "3:\\DATA");
    // The record and the current DOS directory are checked apart, since a failed change could
    // leave them different.
    EXPECT_EQ(disk.current(), "C:\\DATA");
    EXPECT_EQ(sheet_request().mode, PostMode::none);
  }
  open_line(FileCommand::load);
  message_forget();
  type("q:x");
  EXPECT_EQ(last_message(), message("Rdirerr")) << "a drive that does not exist";
  EXPECT_EQ(disk.current(), "C:\\DATA");
  EXPECT_EQ(get_drive(), 3);
}

TEST_F(FileLine, EscGoesBackAndChangesNothing) {
  open_line(FileCommand::load);
  // 'x' opens the entry, 'y' is typed into it and Esc drops both.
  key('x', {{'y', 0}, {KEY_ESC, 0}});
  EXPECT_EQ(sheet_request().target, sheet(SheetId::file_menu));
  EXPECT_EQ(sheet_request().mode, PostMode::back);
  EXPECT_STREQ(file_entry(), "*.ICF");
  EXPECT_EQ(text_of_dir(), "3:\\DATA");
}

TEST_F(FileLine, DeleteStartsInTheListAndAsksFirst) {
  open_line(FileCommand::erase);
  EXPECT_EQ(keyboard_state().pushed_key, KEY_ENTER) << "the line confirms itself";
  // No main loop runs here to deliver the pushed Enter, so it is taken away and given to the cell
  // directly.
  keyboard_push_key(0);
  key(KEY_ENTER);
  // The line confirms itself once only.
  EXPECT_FALSE(file_line_auto_confirm());
  take_list();
  EXPECT_EQ(row(list->cur_row), "MY      .ICF");
  list_key(KEY_ENTER);
  EXPECT_STREQ(file_target(), "MY.ICF");
  EXPECT_EQ(sheet_request().target, sheet(SheetId::question));
  EXPECT_EQ(question_action(true), &file_delete);
  EXPECT_TRUE(disk.exists("DATA/MY.ICF")) << "nothing deleted before the answer";
  // Calls the yes action as the answered question would. The list is then filled again, and
  // OTHER.ICF moves up into row 2.
  question_action(true)();
  EXPECT_FALSE(disk.exists("DATA/MY.ICF"));
  EXPECT_EQ(row(2), "OTHER   .ICF");
}

TEST_F(FileLine, ABackquoteInTheLineShowsAsItIs) {
  document_set_file("A`B.ICF", nullptr);
  open_line(FileCommand::save);
  const std::string text = key(0);
  // The cell text doubles a backquote so that the screen shows one. The path takes 15 columns on
  // screen but 16 characters here, hence 63 blanks for 78 columns.
  EXPECT_EQ(text, "C:\\DATA\\A``B.ICF" + std::string(78 - 15, ' '));
  repaint_screen();
  EXPECT_NE(shown(0, 0, 80, 25).find("C:\\DATA\\A`B.ICF "), std::string::npos);
}

// Each test starts with C:\DATA listed and the cursor on MY.ICF in row 2.
class FileListKeys : public FileLine {
 protected:
  FileListKeys() {
    open_line(FileCommand::load);
    key(KEY_ENTER);
    take_list();
  }
};

TEST_F(FileListKeys, EnterOnAFileRunsTheCommandOnItsRealName) {
  ASSERT_EQ(row(list->cur_row), "MY      .ICF");
  list_key(KEY_ENTER);
  EXPECT_STREQ(file_target(), "MY.ICF");
  EXPECT_STREQ(document().file_name, "MY.ICF") << "no blanks of the name field";
  EXPECT_EQ(last_message(), std::string(" Loading completed: MY.ICF"));
}

TEST_F(FileListKeys, EnterOnADirectoryListsItAndDotDotComesBack) {
  sheet_move_cursor(list, 0, 1);
  ASSERT_EQ(row(1), "SUB         ");
  list_key(KEY_ENTER);
  EXPECT_EQ(text_of_dir(), "3:\\DATA\\SUB");
  EXPECT_EQ(list->cur_row, 0);
  // "..", DEEP and INNER.ICF.
  EXPECT_EQ(list->rows, 3);
  EXPECT_EQ(row(2), "INNER   .ICF");
  EXPECT_EQ(buffer_text(sheet(SheetId::file_line)->window, 0, 0, 20, 1), std::string(20, ' '))
      << "the name line is cleared for its refresh";

  sheet_move_cursor(list, 0, 1);
  list_key(KEY_ENTER);   // DEEP
  EXPECT_EQ(text_of_dir(), "3:\\DATA\\SUB\\DEEP");
  // Entering a directory puts the cursor on "..", so Enter without a move goes straight back up.
  list_key(KEY_ENTER);   // ..
  EXPECT_EQ(text_of_dir(), "3:\\DATA\\SUB");
  EXPECT_EQ(row(list->cur_row), "DEEP        ") << "on the directory just left";
  // Going up left the cursor on DEEP, so it has to be moved to ".." first.
  sheet_move_cursor(list, 0, 0);
  list_key(KEY_ENTER);
  EXPECT_EQ(text_of_dir(), "3:\\DATA");
  EXPECT_EQ(row(list->cur_row), "SUB         ");
  EXPECT_EQ(std::memcmp(document().main, &before, sizeof before), 0);
}

TEST_F(FileListKeys, ANameCharacterGoesBackToTheLine) {
  // Makes sure there is a scroll bar, so that its removal below is really tested.
  if (list->window->vbar == nullptr) window_add_scrollbar(list->window, ScrollBarSide::vertical);
  list_key('q');
  // The character is pushed back so that the name line can read it as the first one typed.
  EXPECT_EQ(keyboard_state().pushed_key, 'q');
  EXPECT_EQ(sheet_request().target, line);
  EXPECT_EQ(sheet_request().mode, PostMode::back);
  EXPECT_EQ(list->window->vbar, nullptr);

  keyboard_push_key(0);
  sheet_request_clear();
  // A cursor key is no name character: it posts nothing and pushes nothing back.
  list_key(KEY_DOWN);
  EXPECT_EQ(sheet_request().mode, PostMode::none);
  EXPECT_EQ(keyboard_state().pushed_key, 0);
}

TEST_F(FileListKeys, APathTooLongForTheDirectoryRecordIsRefused) {
  DirRecord longest{3, ""};
  // A backslash and 89 letters make 90 characters; adding "\SUB" would need 94. The record is
  // replaced after the listing, so the row for SUB is still there to press Enter on.
  std::memset(longest.dir, 'D', 90);
  longest.dir[0] = '\\';
  data_dir_set(longest);
  sheet_move_cursor(list, 0, 1);   // SUB
  list_key(KEY_ENTER);
  EXPECT_EQ(last_message(), message("Rdirerr"));
  // The whole record is compared, so even a partly appended name would show.
  EXPECT_EQ(std::memcmp(&data_dir(), &longest, sizeof longest), 0);
  EXPECT_EQ(sheet_request().mode, PostMode::none);
}

TEST_F(FilesTest, DeleteListsAgainWithTheCursorOnARowThatExists) {
  write_data("A.ICF", "x");
  write_data("B.ICF", "x");
  Sheet* list = open_current(SheetId::file_list);
  // The list is filled directly, without a name line. The fill returns the number of rows: "..",
  // A.ICF and B.ICF.
  list->rows = file_list_fill(list->window, data_dir(), FILE_PATTERN);
  ASSERT_EQ(list->rows, 3);
  sheet_move_cursor(list, 0, 2);
  // Set by hand, where Enter on a list row would otherwise do it.
  file_set_target("B.ICF");
  file_delete();
  EXPECT_FALSE(disk.exists("DATA/B.ICF"));
  EXPECT_EQ(buffer_text(list->window, 0, 0, 12, 3), "..          \nA       .ICF\n            ");
  // Row 2 is blank after the delete, so the cursor drops to A.ICF in row 1.
  EXPECT_EQ(list->cur_row, 1);
  EXPECT_EQ(list->rows, 3) << "the row count never shrinks";
  EXPECT_TRUE(on_stack(preview_handler));

  file_set_target("A.ICF");
  file_delete();
  EXPECT_EQ(list->cur_row, 0);

  // The target is still A.ICF, so this delete finds no file.
  file_delete();   // gone already
  EXPECT_EQ(last_message(), message("Rfkerr"));
  write_data("RO.ICF", "x");
  // A read-only file must give the same error and stay on the disk.
  disk.set_mode("DATA/RO.ICF", 0444);
  file_set_target("RO.ICF");
  message_forget();
  file_delete();
  EXPECT_EQ(last_message(), message("Rfkerr"));
  EXPECT_TRUE(disk.exists("DATA/RO.ICF"));
}

}  // namespace
