// The directory listing and the preview column, over a temporary DOS tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/document.h"
#include "support/file_selector_fixture.h"

namespace {

using selector::FileSelectorTest;

// A directory search that gives scripted entries, for what the real file
// system cannot produce (dates before 1980, names that fill the record).
class ScriptedFind : public platform::DosFs {
 public:
  // Both searches of a fill get these same entries: next is the one to hand out, and find_first
  // sets it back to 0. patterns keeps what was asked for, in order.
  std::vector<platform::FindEntry> entries;
  size_t next = 0;
  std::vector<std::string> patterns;

  int find_first(const char* pattern, uint8_t, platform::FindEntry& entry) override {
    // The pattern is recorded but not matched, so a search for *.ICF hands out the other names
    // too, and the attribute mask has no effect.
    patterns.push_back(pattern);
    next = 0;
    return find_next(entry);
  }
  int find_next(platform::FindEntry& entry) override {
    if (next >= entries.size()) return platform::DOS_NO_MORE_FILES;
    entry = entries[next++];
    return 0;
  }
  int current_drive() override { return 3; }
  void select_drive(int) override {}
  int current_directory(char* out, int size) override {
    return std::snprintf(out, static_cast<size_t>(size), "C:\\") < size ? 0 : 3;
  }
  int change_directory(const char*) override { return 3; }
  int make_directory(const char*) override { return 5; }
  bool exists(const char*) override { return false; }
  int remove_file(const char*) override { return 2; }
  int rename_file(const char*, const char*) override { return 2; }
  platform::DosStream* open(const char*, const char*) override { return nullptr; }
  platform::DosStream* open_replacing(const char*, bool) override { return nullptr; }
  bool commit(platform::DosStream*) override { return false; }
  bool close(platform::DosStream*) override { return false; }
  int last_error() override { return 2; }
};

platform::FindEntry entry(const char* name, uint8_t attributes, uint16_t date, uint16_t time) {
  platform::FindEntry e{};
  std::snprintf(e.name, sizeof e.name, "%s", name);
  e.attributes = attributes;
  e.date = date;
  e.time = time;
  return e;
}

class FileList : public FileSelectorTest {
 protected:
  // The window shows 10 rows, while buf_rows sets how many its buffer holds. The listing limit
  // follows the buffer, so a test picks its limit here: 20 gives 19 entries, 6 gives 5.
  Window* open_list(int buf_rows) {
    WindowDef def;
    window_define(def, 2, 2, 28, 10, 0, 0, 28, static_cast<int16_t>(buf_rows), Frame::box);
    return window_open(def, &settings().palette_0);
  }
};

TEST_F(FileList, DirectoriesFirstThenMatchingFilesNoHiddenAtMostBufRowsLessOne) {
  // With the parent entry, the three visible directories take 4 of the 19 rows. That leaves 15 for
  // files, F10 to F24, and F25 is the first one left out.
  for (const char* d : {"DATA/SUB1", "DATA/SUB2", "DATA/OLD.BAK", "DATA/.hiddendir"}) disk.make_dir(d);
  for (int i = 0; i < 40; ++i) write_data("F" + std::to_string(10 + i) + ".ICF", "x");
  write_data(".secret.icf", "x");
  write_data("README.TXT", "x");
  disk.set_time("DATA/F10.ICF", 2024, 3, 5, 13, 7, 0);
  disk.set_time("DATA/F11.ICF", 1999, 12, 31, 9, 59, 0);
  Window* w = open_list(20);
  ASSERT_NE(w, nullptr);

  EXPECT_EQ(file_list_fill(w, data_dir(), "*.ICF"), 19);
  const std::string rows = listing(w, 20);
  // A row is 28 characters and a line break, so 29 * 6 takes the first six rows. OLD.BAK is among
  // them although it does not match *.ICF: the pattern holds for files alone.
  EXPECT_EQ(rows.substr(0, 29 * 6),
            "..           <DIR>          \n"
            "OLD     .BAK <DIR>          \n"
            "SUB1         <DIR>          \n"
            "SUB2         <DIR>          \n"
            "F10     .ICF Mar-05-24 13:07\n"
            "F11     .ICF Dec-31-99  9:59\n");
  EXPECT_EQ(rows.find("F25"), std::string::npos) << "19 rows, no more";
  EXPECT_NE(rows.find("F24"), std::string::npos);
  EXPECT_EQ(rows.find("README"), std::string::npos);
  EXPECT_EQ(rows.find("SECRET"), std::string::npos);
  EXPECT_EQ(rows.find("HIDDEN"), std::string::npos);
  EXPECT_EQ(rows.substr(29 * 19), std::string(28, ' ')) << "the last buffer row stays empty";
  // Directory rows in palette colour e, file rows in the window's colour.
  EXPECT_NE(w->attrs[1 * 28], w->attrs[4 * 28]);
  EXPECT_EQ(w->attrs[4 * 28], w->attr);
}

TEST_F(FileList, DirectoriesCountAgainstTheLimitToo) {
  for (int i = 0; i < 12; ++i) disk.make_dir("DATA/D" + std::to_string(10 + i));
  write_data("A.ICF", "x");
  Window* w = open_list(6);
  // Thirteen directory entries compete for 5 rows: the parent and D10 to D13 fill them, and A.ICF
  // finds no room.
  EXPECT_EQ(file_list_fill(w, data_dir(), "*.ICF"), 5);
  const std::string rows = listing(w, 6);
  EXPECT_EQ(rows.find("A       .ICF"), std::string::npos);
  EXPECT_EQ(rows.substr(29 * 5), std::string(28, ' '));
}

TEST_F(FileList, TheRootHasNoParentAndAnEmptyListingIsOneEmptyRow) {
  Window* w = open_list(20);
  disk.make_dir("ONLY");
  EXPECT_EQ(file_list_fill(w, DirRecord{3, "\\"}, "*.ICF"), 3);
  EXPECT_EQ(listing(w, 3),
            "DATA         <DIR>          \n"
            "KP5730       <DIR>          \n"
            "ONLY         <DIR>          ");

  window_clear(w);
  EXPECT_EQ(file_list_fill(w, DirRecord{3, "\\DATA"}, "*.XYZ"), 1);
  EXPECT_EQ(listing(w, 1), "..           <DIR>          ");

  window_clear(w);
  // When the search fails not even the parent entry appears, yet the count is 1, so the caller has
  // one blank row and not a list of none.
  platform::dos_inject_fault(platform::DOS_FAULT_DIRECTORY, 0, 2);
  EXPECT_EQ(file_list_fill(w, data_dir(), "*.ICF"), 1) << "a directory that cannot be searched";
  EXPECT_EQ(listing(w, 1), std::string(28, ' '));
}

TEST_F(FileList, BadMonthsAndFullNameRecordsFromTheSearch) {
  ScriptedFind find;
  platform::FindEntry full = entry("", platform::ATTR_ARCHIVE, 0, 0);
  std::memset(full.name, 'N', sizeof full.name);   // no terminator
  // DOS packs a date as years since 1980 from bit 9, the month from bit 5 and the day below. Here
  // 44 is 2024, month 0 has no name and prints as ***, and the day is 7. In the time, 8 << 11 is
  // the hour and 5 << 5 the minutes: 8:05.
  find.entries = {entry("ZERO.ICF", platform::ATTR_ARCHIVE, (44 << 9) | (0 << 5) | 7, (8 << 11) | (5 << 5)),
                  entry("THIRTEEN.ICF", platform::ATTR_ARCHIVE, (13 << 5) | 1, 0),
                  entry("A`B.ICF", platform::ATTR_ARCHIVE, (1 << 5) | 1, 0), full};
  Window* w = open_list(20);
  platform::Services services;
  services.dos = &find;
  platform::install(services);
  const int16_t n = file_list_fill(w, DirRecord{3, "\\DATA"}, "*.ICF");
  // The disk is put back before the first check, so that neither a failed ASSERT nor the end of
  // the test leaves the services pointing at the local find.
  services.dos = &disk.fs();
  platform::install(services);

  EXPECT_EQ(n, 4) << "the scripted search lists files only in the second phase";
  EXPECT_EQ(listing(w, 4),
            "ZERO    .ICF ***-07-24  8:05\n"
            "THIRTEEN.ICF ***-01-80  0:00\n"
            "A`B     .ICF Jan-01-80  0:00\n"
            "NNNNNNNNNNNN ***-00-80  0:00");
  // A fill searches twice: *.* for the directories, then the given pattern for the files. None of
  // the scripted entries is a directory, so the first search adds no row.
  ASSERT_EQ(find.patterns.size(), 2u);
  EXPECT_EQ(find.patterns[0], "C:\\DATA\\*.*");
  EXPECT_EQ(find.patterns[1], "C:\\DATA\\*.ICF");
}

class Preview : public FileSelectorTest {
 protected:
  Sheet* list = nullptr;

  void SetUp() override {
    disk.make_dir("DATA/SUB");
    uint8_t memory[256];
    std::memcpy(memory, document().main->radio_memory, 256);
    write_data("BAD.ICF", "not a clone data file\r\n");
    write_data("GOOD.ICF", selector::clone_text(memory, "20780001", "Tower `1 test   "));
    write_data("LOCKED.ICF", selector::clone_text(memory));
    write_data("OTHER.ICF", selector::clone_text(memory, "12340001"));
    write_data("REV.ICF", selector::clone_text(memory, "20780002"));
    // The names sort as BAD, GOOD, LOCKED, OTHER, REV after the parent and SUB, which makes them
    // list rows 2 to 6. The tests count passes and preview rows by this order.
    list = open_current(SheetId::file_list);
    list->rows = file_list_fill(list->window, data_dir(), "*.ICF");
    preview_start(list, &data_dir());
  }

  std::string preview_rows(int first, int count) const {
    return buffer_text(preview_window(), 1, first, 20, count);
  }
};

TEST_F(Preview, OneHeaderPerPassWithTheTextOfEachKind) {
  ASSERT_NE(preview_window(), nullptr);
  EXPECT_TRUE(on_stack(preview_handler));
  EXPECT_EQ(preview_window()->col, list->window->col + list->window->width);
  EXPECT_EQ(preview_window()->height, list->window->height);
  // A call handles one list row, from the top down. The parent and SUB use up a pass each although
  // their preview rows stay blank, so BAD.ICF is reached on the third call.
  preview_handler();   // ".."
  preview_handler();   // SUB
  EXPECT_EQ(preview_rows(0, 3), std::string(20, ' ') + "\n" + std::string(20, ' ') + "\n" +
                                    std::string(20, ' '));
  preview_handler();   // BAD
  EXPECT_EQ(preview_rows(2, 2), "--------            \n" + std::string(20, ' '))
      << "one file per pass";
  preview_handler();   // GOOD
  // The fault is set just before the pass that opens LOCKED.ICF; set earlier, it would hit another
  // file. It is spent there, since OTHER.ICF can be read on the next pass.
  platform::dos_inject_fault(platform::DOS_FAULT_OPEN);
  preview_handler();   // LOCKED
  preview_handler();   // OTHER
  preview_handler();   // REV
  EXPECT_EQ(preview_rows(0, 7), std::string(20, ' ') + "\n" + std::string(20, ' ') +
                                    "\n"
                                    "--------            \n"
                                    "# Tower `1 test     \n"
                                    "? Cannot read       \n"
                                    "? Another Model     \n"
                                    "? Another Model     ");
  EXPECT_EQ(disk.current(), "C:\\DATA") << "the directory is entered again";
}

TEST_F(Preview, FollowsTheListWhenItScrollsAndWhenTheDirectoryChanges) {
  for (int i = 0; i < 7; ++i) preview_handler();
  window_scroll_to(list->window, 0, 1);
  preview_handler();
  // Everything moved up one line; the row that came into view is blank
  // until its turn comes.
  const int last = preview_window()->height - 1;
  EXPECT_EQ(preview_rows(1, 1), "--------            ");
  EXPECT_EQ(preview_rows(last, 1), std::string(20, ' '));
  window_scroll_to(list->window, 0, 0);
  preview_handler();
  EXPECT_EQ(preview_rows(2, 1), "--------            ");

  // The test does not fill the list again: the new directory record alone has to make the preview
  // drop its old headers.
  data_dir_set(DirRecord{3, "\\DATA\\SUB"});
  preview_handler();
  EXPECT_EQ(preview_rows(0, 7).find_first_not_of(" \n"), std::string::npos)
      << "a new directory starts a new column";
}

TEST_F(Preview, EndsWhenTheListCloses) {
  preview_start(list, &data_dir());   // a second start reuses the handler
  int handlers = 0;
  for (int i = 0; i < handler_stack().handler_count; ++i)
    handlers += handler_stack().handlers[i] == preview_handler ? 1 : 0;
  EXPECT_EQ(handlers, 1);
  sheet_set_state(list, SheetState::closed);
  // One more pass after the sheet is closed is all the handler gets: by its end the window must be
  // gone and the handler off the stack.
  preview_handler();
  EXPECT_EQ(preview_window(), nullptr);
  EXPECT_FALSE(on_stack(preview_handler));
}

}  // namespace
