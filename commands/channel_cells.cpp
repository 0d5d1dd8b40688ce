// The four cells of a channel row: frequency, name and the two flags.
#include <cstring>

#include "files/options.h"
#include "files/settings.h"
#include "commands/cell_choices.h"
#include "commands/cell_context.h"
#include "commands/cells.h"
#include "commands/channel_commands.h"
#include "image/designator.h"
#include "image/freq_codec.h"
#include "image/name_codec.h"
#include "image/document.h"
#include "text/text_fields.h"
#include "screen/main_loop.h"
#include "text/char_allowed.h"
#include "sheets/prompts.h"
#include "sheets/sheet_contents.h"
#include "sheets/text_entry.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

constexpr uint8_t LIGHT_SHADE = 0xB0;
constexpr int16_t FREQ_FIELD_WIDTH = 9;

// The setting reduced to exactly 0 or 1, the form the frequency and designator calls take.
int16_t flag_833() { return settings().spacing_833 != 0 ? 1 : 0; }

}  // namespace

namespace {

struct ChannelCellsState {
  bool for_printout = false;
};

ChannelCellsState state;

}  // namespace

void cells_set_for_printout(bool on) { state.for_printout = on; }
void channel_cells_reset() { state = ChannelCellsState{}; }

bool designators_shown() { return options().show_designators && !state.for_printout; }

bool typed_frequency_taken(const char* typed) {
  if (freq_typed_valid(typed, flag_833())) return true;
  show_message(text_line(flag_833() ? keys::msg_freq_rule_833 : keys::msg_freq_rule_25));
  return false;
}

void blank_channel_rule(CellContext& c) {
  const int width = column_geometry(c.kind).width;
  size_t n = 0;
  auto put = [&](char ch) {
    // Stops one short of the size, so the terminator below has room; a small buffer cuts the
    // filler short. The size must be at least 1.
    if (n + 1 < c.size) c.text[n++] = ch;
  };
  const bool shaded = settings().colour_scheme == 0;
  put('`');
  put(shaded ? 'f' : 'Z');
  for (int i = 0; i < width; ++i) put(shaded ? static_cast<char>(LIGHT_SHADE) : ' ');
  put(' ');
  put('`');
  put('Z');
  c.text[n] = '\0';

  const bool frequency = c.kind == ColumnKind::channel_freq;
  // Only a frequency cell with a key pending, or a cell where F1 was pressed, keeps its kind. A
  // digit on a blank channel's frequency thus stays a frequency edit, while Enter, Space and
  // Backspace on its other cells get the message below.
  if (!((frequency && c.key != 0) || c.key == KEY_F1)) c.kind = ColumnKind::none;
  if (c.kind != ColumnKind::channel_freq && (c.key == KEY_ENTER || c.key == KEY_SPACE || c.key == KEY_BACKSPACE))
    show_message(text_line(keys::msg_blank));
}

// Works in two stages: the text is always made first, then a key may ask for blanking or open the
// editor. Nothing is stored until the entry has passed every check; each early return before that
// leaves c.changed as it was.
void frequency_cell(CellContext& c) {
  c.text[0] = '\0';
  if (c.view.blank == 0) {
    if (designators_shown())  // shorter than a frequency: blanks cover what was there
      pad_text(designator_format(c.view.freq, c.text, c.size, flag_833()), c.size, ' ',
               FREQ_FIELD_WIDTH);
    else
      freq_field(c.view.freq, c.text, c.size, flag_833());
  }
  uint16_t key = c.key;
  if (key == KEY_SPACE || key == KEY_BACKSPACE) {
    // A kind's first channel and one not in use are not offered for blanking. On a yes
    // make_blank_here does the work, so the key is used up here.
    if (channel_in_use(*document().main, c.ch_index) &&
        !is_first_channel(c.ch_kind, c.ch_index)) {
      ask_make_blank();
      key = 0;
    }
  }
  if (key != KEY_ENTER && char_allowed(key, CharClass::decimal, " ") == 0) return;

  const bool was_blank = c.view.blank != 0;
  int16_t start = 0;
  // A point starts the edit at the fraction: 118.250 is cut to "118." and start becomes 3 + 1 = 4.
  // A blank channel gets "." and start 1; a text without a point stays whole with start 0. The key
  // turns into Enter because the point is already in the text.
  if (key == '.') {
    if (was_blank) {
      std::strcpy(c.text, ".");
      start = 1;
    } else {
      char* point = std::strchr(c.text, '.');
      if (point) {
        start = static_cast<int16_t>(point - c.text + 1);
        point[1] = '\0';
      }
    }
    key = KEY_ENTER;
  }
  char typed[EDIT_MAX_LEN + 1];
  copy_limited(typed, sizeof typed,
               edit_cell(c.sheet, FREQ_FIELD_WIDTH, start, CharClass::decimal, " ", c.text, key).text,
               EDIT_MAX_LEN);
  // The view is unpacked again after the edit, so a write-back starts from the channel as the
  // document holds it now.
  channel_get(*document().main, c.ch_index, c.view);
  copy_limited(c.text, c.size, typed, EDIT_MAX_LEN);
  // The cancel mark stays at the front of c.text, where the caller can see it.
  if (typed[0] == EDIT_CANCELLED) return;
  if (strip_blanks(typed)[0] == '\0') return;
  if (designators_shown() && designator_entry(typed, sizeof typed) == TypedForm::not_designator) {
    show_message(text_line(keys::msg_designator_rule));
    return;
  }
  if (!typed_frequency_taken(typed)) return;
  // The entry is worked into a copy, so an empty result leaves the view's frequency untouched.
  uint8_t fresh[FREQ_BYTES];
  std::memcpy(fresh, c.view.freq, FREQ_BYTES);
  if (freq_field(fresh, typed, sizeof typed, flag_833())[0] == '\0') return;
  // The reference goes into the view first and the typed frequency after it; the other way round,
  // the reference could replace what was typed.
  if (was_blank)
    channel_from_reference(*document().main, *document().reference, c.ch_kind, c.ch_index, c.view);
  std::memcpy(c.view.freq, fresh, FREQ_BYTES);
  c.view.blank = 0;
  c.changed = true;
}

void name_cell(CellContext& c) {
  uint8_t* name = c.view.name_at;
  if (!name) return;
  bool has_name = name[0] != 0;
  bool changed = false;
  name_field(c.sheet, c.text, c.size, name, has_name, changed, c.key);
  // The name went straight into the image: the view's copy is stale.
  c.changed = false;
  // A zero first byte is what marks a missing name above, so all the bytes are cleared to keep the
  // next call's has_name false.
  if (!has_name) std::memset(name, 0, NAME_BYTES);
  pad_text(c.text, c.size, ' ', NAME_BYTES);
}

// A channel flag is off or on.
constexpr int16_t FLAG_CHOICES = 2;

// Every kind other than channel_tinh is handled as tskip.
void flag_kind_cell(CellContext& c) {
  if (c.kind == ColumnKind::channel_tinh)
    c.view.tinh = flag_cell(c.text, c.size, keys::choices_tinh, c.ch_kind, c.ch_index,
                            ChannelFlag::tinh, c.view.tinh, FLAG_CHOICES, c.changed, c.key);
  else
    c.view.tskip = flag_cell(c.text, c.size, keys::choices_tskip, c.ch_kind, c.ch_index,
                             ChannelFlag::tskip, c.view.tskip, FLAG_CHOICES, c.changed, c.key);
}

uint8_t flag_cell(char* text, size_t size, const char* section, ChannelKind kind, int16_t index,
                  ChannelFlag flag, uint8_t value, int16_t count, bool& changed, uint16_t key) {
  text_field(text_line(section), value, text, size, FIELD_SEPARATOR);
  // Also keeps the remainder below from dividing by zero.
  if (count <= 0) return value;
  const int d = key == KEY_SPACE ? 1 : key == KEY_BACKSPACE ? -1 : 0;
  if (d != 0) {
    changed = true;
    // Adding count keeps the sum from going negative: Backspace on 0 with two values gives (0 + 2
    // - 1) % 2 = 1.
    return static_cast<uint8_t>((value + count + d) % count);
  }
  if (key == KEY_ENTER) {
    // The value is returned unchanged and changed is not set: the chosen row reaches the document
    // through flag_choice_apply, not through the caller's view.
    popup_choice(text_line_n(section, 1), value, -1, -1,
                 {.apply = flag_choice_apply,
                  .channel_kind = kind,
                  .channel_index = index,
                  .flag = flag});
  }
  return value;
}
