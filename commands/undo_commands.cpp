/*
 * Turns changes of the radio memory into undo steps and plays them back. The screen handler calls
 * undo_observe late in each pass; it compares the memory with the copy last seen and stores both
 * as one step when they differ, so editing code reports nothing here. undo_command copies one side
 * of a step back, names the change in the message line and moves the cursor to the first
 * difference. A second copy, the clean one, follows the memory while the document is unmodified
 * and later decides whether an undo has returned to that content.
 */
#include "commands/undo_commands.h"

#include <cstring>

#include "commands/dispatcher.h"
#include "files/settings.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "image/image_diff.h"
#include "image/undo_history.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_fields.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

constexpr int16_t MODE_TABLE_ROWS = 16;
constexpr int16_t CHANNEL_ROWS = 10;
constexpr int LABEL_SIZE = 64;

struct UndoState {
  UndoHistory history;
  // The radio memory at the last look, and as it was when it last needed
  // no saving (a load, a save, the start).
  uint8_t seen[RADIO_MEMORY_SIZE] = {};
  uint8_t clean[RADIO_MEMORY_SIZE] = {};
  bool has_seen = false;
  // Room for the comparison that names a step.
  CloneImage now{};
  // The command refreshes only the radio memory of these two images before it compares them.
  CloneImage was{};
  ImageDiff diff{};
};

UndoState state;

uint8_t* main_memory() { return document().main->radio_memory; }

// A cell of a table: sheet, column, row.
struct CellPlace {
  SheetId sheet = SheetId::none;
  int16_t col = 0;
  int16_t row = 0;
};

int16_t column_of_kind(const Sheet* sheet, ColumnKind kind) {
  const int16_t n = column_count(sheet);
  for (int16_t col = 0; col < n; ++col)
    if (column_kind_at(sheet, col) == kind) return col;
  // A sheet without such a column gives its first column, so the result can still be used as a
  // cursor position.
  return 0;
}

// Channels count from 1 and fill the left pane first: channel 10 is row 9 on the left, channel 13
// is row (13 - 1) % 10 = 2 on the right.
CellPlace channel_cell(int channel, ColumnKind kind) {
  CellPlace p;
  p.sheet = channel <= CHANNEL_ROWS ? SheetId::left_pane : SheetId::right_pane;
  p.row = static_cast<int16_t>((channel - 1) % CHANNEL_ROWS);
  p.col = column_of_kind(sheet_at(p.sheet), kind);
  return p;
}

// The channel whose bytes (frequency, name or flags) lie at the address;
// 0 for none.
int channel_at(uint16_t address) {
  // The channel records start at address 0, one stride apart, so the first stride of bytes gives
  // channel 1. The flags are one byte per channel: ADDR_FLAGS + 4 gives channel 5.
  if (address < CHANNEL_COUNT * CHANNEL_STRIDE) return address / CHANNEL_STRIDE + 1;
  if (address >= ADDR_FLAGS && address < ADDR_FLAGS + CHANNEL_COUNT) return address - ADDR_FLAGS + 1;
  return 0;
}

// Where the difference shows: its cell on the channel list or the mode
// table; no sheet for what no cell shows.
CellPlace place_of(const Difference& d) {
  switch (d.field) {
    case DiffField::frequency: return channel_cell(d.channel, ColumnKind::channel_freq);
    case DiffField::name: return channel_cell(d.channel, ColumnKind::channel_name);
    case DiffField::inhibit: return channel_cell(d.channel, ColumnKind::channel_tinh);
    case DiffField::skip: return channel_cell(d.channel, ColumnKind::channel_tskip);
    case DiffField::other_bytes: {
      const int channel = channel_at(d.address);
      return channel != 0 ? channel_cell(channel, ColumnKind::channel_freq) : CellPlace{};
    }
    default: break;
  }
  for (int16_t row = 0; row < MODE_TABLE_ROWS; ++row) {
    const ColumnGeometry k = column_geometry(mode_row_kind(row));
    // Rows whose geometry has the value 0 are passed over, as they would otherwise match a
    // difference at address 0.
    if (k.value != 0 && k.value == d.address)
      return CellPlace{SheetId::mode_table,
                       column_of_kind(sheet_at(SheetId::mode_table), ColumnKind::mode_comment), row};
  }
  return CellPlace{};
}

// Relies on the order of DiffField: the values up to skip must be the channel fields. name_change
// also uses the value as the index of the field's words in the text line, so a reordering has to
// change both.
bool is_channel_field(const Difference& d) {
  return d.channel > 0 && static_cast<int>(d.field) <= static_cast<int>(DiffField::skip);
}

// Which channels' bytes differ (shown or not), and whether anything else does.
struct ChangedChannels {
  int16_t low = 0, high = 0;  // 0: none
  bool other = false;
};

// Works on raw bytes, so it also sees changes that no cell shows. Low and high are only the ends
// of the range: changes in channels 3 and 7 give 3 and 7, whether or not those between changed.
ChangedChannels changed_channels(const uint8_t* a, const uint8_t* b) {
  ChangedChannels c;
  for (int i = 0; i < RADIO_MEMORY_SIZE; ++i) {
    if (a[i] == b[i]) continue;
    const int channel = channel_at(static_cast<uint16_t>(i));
    if (channel == 0) {
      c.other = true;
      continue;
    }
    if (c.low == 0 || channel < c.low) c.low = static_cast<int16_t>(channel);
    if (channel > c.high) c.high = static_cast<int16_t>(channel);
  }
  return c;
}

// What a step changed, in a few words: the one field ("channel 5
// frequency", "Comment"), the channel or channels when only channels
// changed, else the first field and how many more.
void name_change(const ImageDiff& diff, const ChangedChannels& changed, char* out, size_t size) {
  // The difference list must not be empty; undo_command checks its count first.
  const Difference& first = diff.items[0];
  char label[LABEL_SIZE];
  const bool one_field = diff.count == 1 && first.field != DiffField::other_bytes;
  if (!changed.other && changed.low != 0 && !one_field) {
    const int32_t range[2] = {changed.low, changed.high};
    const int16_t line = changed.low == changed.high ? 2 : 3;
    format_numbers(label, sizeof label, text_line_n(keys::undo_words, line), range, 2);
  } else if (is_channel_field(first)) {
    char format[LABEL_SIZE];
    text_field(text_line_n(keys::undo_words, 0), static_cast<int16_t>(first.field), format,
               sizeof format, FIELD_SEPARATOR);
    const int32_t channel = first.channel;
    format_numbers(label, sizeof label, format, &channel, 1);
  } else {
    copy_limited(label, sizeof label, first.field_name, LABEL_SIZE - 1);
  }
  // Four differences of which some lie outside the channels give the first one's label followed by
  // the text for 3 more. A label made from a channel range gets no such addition, because it
  // already covers everything.
  if (changed.other && diff.count > 1) {
    char more[LABEL_SIZE];
    const int32_t others = diff.count - 1;
    format_numbers(more, sizeof more, text_line_n(keys::undo_words, 1), &others, 1);
    const size_t used = std::strlen(label);
    copy_limited(label + used, sizeof label - used, more, static_cast<int16_t>(sizeof label - used - 1));
  }
  copy_limited(out, size, label, static_cast<int16_t>(size - 1));
}

// The cursor to the cell, switching screens as Shift+PgDn does when the
// cell is on the other one.
void go_to(Sheet* current, const CellPlace& place) {
  Sheet* target = sheet_at(place.sheet);
  if (!target || !current) return;
  if (target == current) {
    sheet_move_cursor(target, place.col, place.row);
    return;
  }
  // The home request makes the target pane keep the focus; otherwise the screen handler could
  // follow the focus link to the pane that had the cursor before.
  if (same_screen(target, current)) {
    sheet_move_cursor(target, place.col, place.row);
    sheet_post(target, PostMode::home, SheetState::shown);
    return;
  }
  // The tables are closed before the target is shown, since the other order would close the target
  // as well.
  sheets_set_kind_state(SheetKind::table, SheetState::closed);
  sheet_set_state(target, SheetState::shown);
  sheet_move_cursor(target, place.col, place.row);
  sheet_post(target, PostMode::home, SheetState::closed);
}

}  // namespace

bool is_undo_key(uint16_t key) { return key == KEY_CTRL_Z || key == KEY_ALT_BACKSPACE; }

bool is_redo_key(uint16_t key) { return key == KEY_CTRL_Y; }

void undo_commands_reset() {
  // Field by field: a fresh UndoState would be a large temporary.
  undo_clear(state.history);
  std::memset(state.seen, 0, sizeof state.seen);
  std::memset(state.clean, 0, sizeof state.clean);
  state.has_seen = false;
  state.now = {};
  state.was = {};
  state.diff = {};
}

// If the document is already modified, the clean copy stays as it was, so the changes made before
// the restart still count as unsaved.
void undo_restart() {
  undo_clear(state.history);
  std::memcpy(state.seen, main_memory(), RADIO_MEMORY_SIZE);
  state.has_seen = true;
  if (!document().modified) undo_saved();
}

void undo_saved() { std::memcpy(state.clean, main_memory(), RADIO_MEMORY_SIZE); }

// Whatever edits the image must have set the modified flag before this runs. With the flag still
// clear, the edited bytes would become the clean copy, and undoing the edit would then mark the
// document as modified.
void undo_observe() {
  if (!document().main) return;
  if (!state.has_seen) undo_restart();
  const uint8_t* memory = main_memory();
  if (std::memcmp(memory, state.seen, RADIO_MEMORY_SIZE) != 0) {
    undo_push(state.history, state.seen, memory);
    std::memcpy(state.seen, memory, RADIO_MEMORY_SIZE);
  }
  if (!document().modified) undo_saved();
}

void undo_command(Sheet* current, bool redo) {
  const UndoStep* step = redo ? undo_forward(state.history) : undo_back(state.history);
  if (!step) {
    show_message(text_line(redo ? keys::msg_nothing_to_redo : keys::msg_nothing_to_undo));
    return;
  }
  const uint8_t* to = redo ? step->after : step->before;
  const uint8_t* from = redo ? step->before : step->after;
  std::memcpy(main_memory(), to, RADIO_MEMORY_SIZE);
  // The seen copy moves along with the memory; without this the next undo_observe would record the
  // undo itself as a new step.
  std::memcpy(state.seen, to, RADIO_MEMORY_SIZE);
  // Undoing the only edit since a save brings back the clean bytes and clears the flag; redoing it
  // sets the flag again.
  document_set_modified(std::memcmp(to, state.clean, RADIO_MEMORY_SIZE) != 0);
  dispatcher_forget_channel();
  sheets_queue_all();

  std::memcpy(state.now.radio_memory, to, RADIO_MEMORY_SIZE);
  std::memcpy(state.was.radio_memory, from, RADIO_MEMORY_SIZE);
  const DiffStyle style{static_cast<int16_t>(settings().spacing_833), false};
  const int16_t count = image_diff(state.now, state.was, style, state.diff);
  char label[LABEL_SIZE] = "";
  // With no listed difference the label stays empty and the cursor stays where it is, but the
  // memory has been restored all the same.
  if (count > 0) {
    name_change(state.diff, changed_channels(to, from), label, sizeof label);
    go_to(current, place_of(state.diff.items[0]));
  }
  char message[MESSAGE_MAX + 1];
  format_text(message, sizeof message, text_line(redo ? keys::msg_redone : keys::msg_undone), label);
  show_message(message);
}

int16_t undo_steps_done() { return state.history.done; }

// Steps before the done position can be undone and the rest redone: 5 steps with 3 done leave 2 to
// redo.
int16_t undo_steps_to_redo() {
  return static_cast<int16_t>(state.history.count - state.history.done);
}
