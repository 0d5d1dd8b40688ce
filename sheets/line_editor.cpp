/*
 * Edits a fixed-width line of text one key at a time and reports the effect as an EditStep.
 * line_editor_open pads the text with blanks to max_len; line_editor_apply measures it, works on
 * local copies of length and position, and clamps the position before storing it. Opening does not
 * type first_key: the caller has to pass it on to line_editor_apply.
 */
#include "sheets/line_editor.h"

#include <algorithm>
#include <cstring>

#include "screen/main_loop.h"
#include "text/char_allowed.h"
#include "text/text_fields.h"

namespace {

bool opens_without_typing(uint16_t key) {
  return key == KEY_ENTER || key == KEY_LEFT || key == KEY_RIGHT;
}

// Returns the length of the text afterwards; the position may end one past
// the field, which the caller's clamp takes back.
int type_char(LineEditor& e, char c, int len, int& pos) {
  const int max_len = e.max_len;
  if (e.insert) {
    // Runs from the end so that no character is overwritten before it has moved. In a full field
    // the last one drops out: X typed at 0 into ABC, width 3, gives XAB.
    for (int i = len - 1; i >= pos; --i) e.text[i + 1] = e.text[i];
    e.text[pos++] = c;
    len = std::min(len + 1, max_len);
  } else {
    e.text[pos++] = c;
    len = std::max(len, std::min(pos, max_len));
  }
  e.text[len] = '\0';
  return len;
}

// The field keeps its width: what follows moves left, a blank comes in at
// the end.
void delete_at(LineEditor& e, int at, int len) {
  // The count takes in the terminator, which lands on the last cell and is then replaced by the
  // blank.
  std::memmove(e.text + at, e.text + at + 1, static_cast<size_t>(len - at));
  e.text[len - 1] = ' ';
}

// After the last non-blank character.
int end_of_text(const LineEditor& e, int len) {
  int pos = len;
  while (pos > 0 && e.text[pos - 1] == ' ') --pos;
  return pos;
}

}  // namespace

LineEditor line_editor_open(const char* initial, int16_t max_len, int16_t start, CharClass char_class,
                            const char* extra, uint16_t first_key, bool insert) {
  LineEditor e{};
  e.max_len = std::clamp<int16_t>(max_len, 0, EDIT_MAX_LEN);
  e.insert = insert;
  e.char_class = char_class;
  e.extra = extra ? extra : "";
  copy_limited(e.text, sizeof e.text, initial ? initial : "", e.max_len);
  if (opens_without_typing(first_key)) {
    first_key = 0;
  } else if (e.text[0] != '\0') {
    if (char_allowed(first_key, char_class, e.extra))
      e.text[0] = '\0';  // the typed character replaces the old value
    else
      first_key = 0;
  }
  const size_t len = std::strlen(e.text);
  std::memset(e.text + len, ' ', static_cast<size_t>(e.max_len) - len);
  e.text[e.max_len] = '\0';
  e.length = e.max_len;
  e.pos = std::clamp<int16_t>(start, 0, e.max_len);
  e.first_key = first_key;
  return e;
}

EditStep line_editor_apply(LineEditor& e, uint16_t key, bool shift) {
  int len = static_cast<int>(std::strlen(e.text));
  int pos = e.pos;
  EditStep step = EditStep::none;
  // A space is taken even at pos == max_len, where type_char writes it over the terminator and
  // then puts the terminator back; other characters need a cell inside the field.
  if (key == KEY_SPACE || (char_allowed(key, e.char_class, e.extra) && pos < e.max_len)) {
    len = type_char(e, static_cast<char>(key & 0xFF), len, pos);
    step = EditStep::changed;
  } else {
    switch (key) {
      case KEY_BACKSPACE:
        if (pos > 0) {
          --pos;
          delete_at(e, pos, len);
          step = EditStep::changed;
        }
        break;
      case KEY_DEL:
        if (pos < len) {
          delete_at(e, pos, len);
          step = EditStep::changed;
        }
        break;
      case KEY_HOME:
        std::memset(e.text, ' ', static_cast<size_t>(len));
        pos = 0;
        step = EditStep::changed;
        break;
      case KEY_LEFT:
        pos = shift ? 0 : pos - 1;
        break;
      case KEY_RIGHT:
        pos = shift ? end_of_text(e, len) : pos + 1;
        break;
      case KEY_INS:
        e.insert = !e.insert;
        step = EditStep::insert_toggled;
        break;
      case KEY_ENTER:
        e.length = static_cast<int16_t>(len);
        return EditStep::confirmed;
      case KEY_ESC:
        // Stored first, because line_editor_cancel reads it to decide on a terminator.
        e.length = static_cast<int16_t>(len);
        line_editor_cancel(e);
        return EditStep::cancelled;
      default:
        break;
    }
  }
  e.length = static_cast<int16_t>(len);
  // Left at 0 gives -1 and comes back as 0, so the step stays none rather than moved.
  pos = std::clamp(pos, 0, len);
  if (step == EditStep::none && pos != e.pos) step = EditStep::moved;
  e.pos = static_cast<int16_t>(pos);
  return step;
}

void line_editor_cancel(LineEditor& e) {
  e.text[0] = EDIT_CANCELLED;
  // With length 0 the mark has just overwritten the terminator, so a new one follows.
  if (e.length == 0) e.text[1] = '\0';
}
