/*
 * Opens sheets, moves their cursor, renders rows or loads label text, and reads the outcome back
 * from the window buffers or from the display plane. A sheet has to be put into a visible state
 * first, because that is what gives it the window being checked. Cell text comes through
 * cell_text_hook, which a test replaces when it needs known contents. Tests that loop over cases
 * close the sheet at the end of each round, so the next round opens a new window.
 */
#include "support/settings_edit.h"
#include "support/sheets_fixture.h"

namespace {

class SheetContents : public SheetsTest {};

// One move: the state set up before it, the cell asked for and the cell reached. The request may
// name a gap or lie outside the sheet. The start matters too: asking for column 1 of left_pane
// gives 2 when coming from 0, but 0 when coming from 2.
struct Move {
  const char* what;
  SheetId sheet;
  int from_col, from_row, origin_row;  // before the move
  int to_col, to_row;                  // asked for
  int col, row;                        // where the cursor lands
  int new_origin_row;                  // -1: not checked
};

// clang-format off
const Move kMoves[] = {
    // Question box: gap, Yes, gap, No, gap; wrapping.
    {"right onto the gap between the answers", SheetId::question, 1, 0, 0, 2, 0, 3, 0, -1},
    {"right from the last answer wraps", SheetId::question, 3, 0, 0, 4, 0, 1, 0, -1},
    {"left from the first answer wraps", SheetId::question, 1, 0, 0, 0, 0, 3, 0, -1},
    // Channel pane: four cells, each with a gap after it; not wrapping.
    {"right skips the gap", SheetId::left_pane, 0, 0, 0, 1, 0, 2, 0, -1},
    {"left skips the gap", SheetId::left_pane, 2, 0, 0, 1, 0, 0, 0, -1},
    {"right onto the final gap stays", SheetId::left_pane, 6, 0, 0, 7, 0, 6, 0, -1},
    {"far right clamps to the last cell", SheetId::left_pane, 0, 0, 0, 99, 0, 6, 0, -1},
    {"left of the first cell stays", SheetId::left_pane, 0, 0, 0, -1, 0, 0, 0, -1},
    {"down from the last row stops", SheetId::left_pane, 0, 9, 0, 0, 10, 0, 9, -1},
    {"up from the first row stops", SheetId::left_pane, 0, 0, 0, 0, -1, 0, 0, -1},
    // Mode table: a gap, then its one column.
    {"left onto the leading gap turns back", SheetId::mode_table, 1, 4, 0, 0, 4, 1, 4, -1},
    // File menu: 8 rows, wrapping.
    {"down from the last row wraps", SheetId::file_menu, 0, 7, 0, 0, 8, 0, 0, -1},
    {"up from the first row wraps", SheetId::file_menu, 0, 0, 0, 0, -1, 0, 7, -1},
    // File list: 100 rows, 14 visible.
    {"down past the view keeps one more row", SheetId::file_list, 0, 13, 0, 0, 14, 0, 14, 2},
    {"up past the view keeps one more row", SheetId::file_list, 0, 10, 10, 0, 9, 0, 9, 8},
    {"jump to the end shows the last rows", SheetId::file_list, 0, 0, 0, 0, 99, 0, 99, 86},
    {"move within the view does not scroll", SheetId::file_list, 0, 20, 15, 0, 21, 0, 21, 15},
};
// clang-format on

TEST_F(SheetContents, CursorMoves) {
  for (const Move& m : kMoves) {
    SCOPED_TRACE(m.what);
    Sheet* s = sheet(m.sheet);
    sheet_set_state(s, SheetState::active);
    // Cursor and origin are written directly instead of being moved to, so a case does not depend
    // on where an earlier case on the same sheet ended. The origin belongs to the window and can
    // only be set once the sheet is open.
    s->cur_col = static_cast<int16_t>(m.from_col);
    s->cur_row = static_cast<int16_t>(m.from_row);
    window_scroll_to(s->window, 0, static_cast<int16_t>(m.origin_row));
    sheet_move_cursor(s, static_cast<int16_t>(m.to_col), static_cast<int16_t>(m.to_row));
    EXPECT_EQ(s->cur_col, m.col);
    EXPECT_EQ(s->cur_row, m.row);
    // With 14 rows visible, moving down to row 14 gives origin 2, which shows rows 2 to 15 and so
    // one row beyond the cursor. At row 99 there is nothing beyond, and the origin stops at 100 -
    // 14 = 86.
    if (m.new_origin_row >= 0) {
      EXPECT_EQ(s->window->origin_row, m.new_origin_row);
    }
    sheet_set_state(s, SheetState::closed);
  }
}

class NarrowScreen : public SheetsTest {
 protected:
  NarrowScreen() : SheetsTest(40, 25) {}
};

TEST_F(NarrowScreen, SidewaysMovesKeepMarginsInView) {
  // The menu bar is 80 columns in a 40-column window: 7, 9, 8, 8, 8, 8, gap.
  Sheet* bar = sheet(SheetId::menu_bar);
  sheet_set_state(bar, SheetState::active);
  ASSERT_EQ(bar->window->width, 40);
  bar->cur_col = 3;
  sheet_move_cursor(bar, 4, 0);  // x 32: keep 16 columns from its start visible
  // Column 4 starts at 7 + 9 + 8 + 8 = 32. Origin 9 shows columns 9 to 48, so the last one in view
  // is 16 past that start.
  EXPECT_EQ(bar->window->origin_col, 32 + 16 - 40 + 1);
  // Scrolled to 40, the start of column 4 is hidden on the left, and a cursor on column 5 makes
  // the next move a leftward one. The origin has to come back to 20.
  window_scroll_to(bar->window, 40, 0);
  bar->cur_col = 5;
  sheet_move_cursor(bar, 4, 0);  // keep 12 columns left of it visible
  EXPECT_EQ(bar->window->origin_col, 32 - 12);
}

TEST_F(SheetContents, CursorBarMarksForeignColoursByBit7) {
  struct Case {
    uint8_t background;
    uint8_t plain, barred;  // cells in the window's colours
  };
  // Grey bar on a blue window; black bar on a grey window; grey bar on a
  // bright white window, whose background has bit 7 of its own.
  const Case cases[] = {{1, 0x1E, 0x71}, {7, 0x7E, 0x0E}, {15, 0xFE, 0x71}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.background));
    // The palette is changed while the sheet is closed, so the window opened below is drawn with
    // the new colours.
    testsupport::edit_settings([&](Settings& s) { s.palette_0 = make_palette(c.background, 14); });
    // The escapes take up no cells: "ab" gets background 4, "cd" is back in the window's colours,
    // and two blanks fill the six cells compared.
    cell_text_hook = [](Sheet*, ColumnKind, int16_t, uint16_t) { return std::string("`Kab`Zcd"); };
    Sheet* s = sheet(SheetId::clone_menu);
    sheet_set_state(s, SheetState::shown);
    Window* w = s->window;
    const uint8_t foreign = static_cast<uint8_t>(0x40 | (c.plain & 0x0F));  // background K = 4
    const std::map<uint8_t, char> legend = {{c.plain, '.'},
                                            {c.barred, '#'},
                                            {foreign, 'f'},
                                            {static_cast<uint8_t>(foreign | 0x80), 'F'}};
    EXPECT_EQ(buffer_attrs(w, 0, 0, 6, 1, legend), "ff....");
    sheet_set_state(s, SheetState::active);
    // The bar recolours the cells that have the window's own attribute and merely adds bit 7 to
    // the others, here 0x4E to 0xCE. Their colours therefore survive the bar and are back when it
    // goes.
    EXPECT_EQ(buffer_attrs(w, 0, 0, 6, 1, legend), "FF####");
    sheet_set_state(s, SheetState::shown);
    EXPECT_EQ(buffer_attrs(w, 0, 0, 6, 1, legend), "ff....");
    sheet_set_state(s, SheetState::closed);
  }
}

TEST_F(SheetContents, ModeTableRowsDrawRuleAndCellOverTheLabels) {
  Sheet* s = sheet(SheetId::mode_table);
  sheet_set_state(s, SheetState::shown);
  Window* w = s->window;
  EXPECT_EQ(buffer_text(w, 0, 0, 8, 1), "Comment ");
  // Until now the buffer holds just the label text. Rendering rows 0 and 1 adds the rule at column
  // 15 and the cell from column 16 on, and must leave the label in columns 0 to 14 alone.
  sheet_render_rows(s, 0, 2);
  EXPECT_EQ(buffer_text(w, 0, 0, 20, 2),
            "Comment        |0.6 \n"
            "               |1.6 ");
  EXPECT_EQ(w->chars[31], ' ');  // no rule after the last column
  EXPECT_EQ(buffer_text(s->heading_window, 0, 0, 14, 1), "Mode settings ");
}

TEST_F(SheetContents, RenderedRowsOfACleanWindowShowAtOnce) {
  Sheet* s = sheet(SheetId::clone_menu);  // Clone menu at (17, 2), 3 rows
  sheet_set_state(s, SheetState::shown);
  // The refresh brings the new window to the display and leaves it clean, which is the condition
  // for the direct drawing tested here.
  screen_refresh();
  ASSERT_FALSE(s->window->dirty);
  cell_text_hook = [](Sheet*, ColumnKind, int16_t row, uint16_t) {
    return "new " + std::to_string(row);
  };
  sheet_render_rows(s, 0, 3);
  EXPECT_FALSE(s->window->dirty);
  // No refresh was called after the rows were rendered, so this text can only have reached the
  // plane through sheet_render_rows itself.
  EXPECT_EQ(grid::plane_text(17, 2, 6, 3), "new 0 \nnew 1 \nnew 2 ");
}

TEST_F(SheetContents, RulesAndJunctionsOfAListWithHeading) {
  Sheet* s = sheet(SheetId::mode_table);
  sheet_set_state(s, SheetState::shown);
  // The rules around the heading are windows of their own, chained through attached: heading, then
  // lower rule, then upper rule.
  const Window* lower = s->heading_window->attached;
  const Window* upper = lower->attached;
  const Window* footer = s->footer_window;
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(footer, nullptr);
  auto row = [](const Window* w) {
    // The length is given because 33 characters are wanted: the 32 columns of the sheet and one
    // more, where the last junction stands.
    return std::string(reinterpret_cast<const char*>(w->chars), 33);
  };
  // In the PC character set C4 is a single and CD a double horizontal line. C2 has a stem going
  // down and CF one going up, so the column rule after 15 cells meets the lower rule and the
  // footer. The upper rule lies above the heading and has no junctions.
  const std::string single(15, '\xC4'), single16(16, '\xC4');
  const std::string dbl(15, '\xCD'), dbl16(16, '\xCD');
  EXPECT_EQ(row(lower), single + "\xC2" + single16 + "\xC2");
  EXPECT_EQ(row(upper), dbl + "\xCD" + dbl16 + "\xCD");
  EXPECT_EQ(row(footer), dbl + "\xCF" + dbl16 + "\xCF");
  // Heading area: upper rule, heading, lower rule above the rows.
  EXPECT_EQ(upper->row, 4);
  EXPECT_EQ(s->heading_window->row, 5);
  EXPECT_EQ(lower->row, 6);
  // The cells begin in row 7, right below the lower rule, and take 16 rows, so the footer is in
  // row 23.
  EXPECT_EQ(footer->row, 7 + 16);
}

// Each leading < moves a heading one column left, and @ begins its second line at the same shifted
// column. "Name" goes from 10 to 9 and "Inh" from 16 to 14, while "Freq" at column 0 has no room
// to move and stays.
TEST_F(SheetContents, ColumnHeadingsShiftLeftButNotPastTheStart) {
  Sheet* s = sheet(SheetId::left_pane);
  sheet_set_state(s, SheetState::shown);
  // T001 "<<Freq@ MHz" at 0, T002 "<Name@" at 10, T003 "<<Inh@bit" at 16,
  // no T004: no heading at 24.
  EXPECT_EQ(buffer_text(s->heading_window, 0, 0, 26, 2),
            "Freq     Name Inh         \n"
            " MHz          bit         ");
}

TEST_F(SheetContents, LabelSectionMustFitTheBuffer) {
  Sheet* s = sheet(SheetId::mode_table);
  sheet_set_state(s, SheetState::shown);
  sheet_fill_from_section(s, "Sfull");  // exactly rows + 1 lines
  // The table has 16 rows but its buffer takes 17 lines. Index 16 * buf_cols is the first cell of
  // that extra line, so the whole section was stored; one line more is fatal.
  EXPECT_EQ(s->window->chars[16 * s->window->buf_cols], 'q');
  EXPECT_FATAL(sheet_fill_from_section(s, "Sover"), "Overflow w_gtex\\.");
}

TEST_F(SheetContents, QuestionBoxIsCentredAroundItsAnswers) {
  cell_text_hook = [](Sheet*, ColumnKind kind, int16_t, uint16_t) -> std::string {
    return kind == ColumnKind::yes_button  ? " `eY`Zes"
           : kind == ColumnKind::no_button ? " `eN`Zo"
                                           : "";
  };
  Sheet* s = sheet(SheetId::question);
  sheet_set_state(s, SheetState::shown);
  // The question goes into the heading window, and before the refresh, so that the refresh shows
  // it together with the answers.
  window_put_at(s->heading_window, 0, 0, "Question?");
  screen_refresh();
  // The view starts one column left of the sheet and is two columns wider, to take in the frame.
  // The answers are in screen row 12, the sixth line shown.
  EXPECT_EQ(shown(21, 7, 38, 7),
            "1====================================2\n"
            "!Question?                           !\n"
            "!                                    !\n"
            "!                                    !\n"
            "!                                    !\n"
            "!             Yes    No              !\n"
            "4====================================3");
}

}  // namespace
