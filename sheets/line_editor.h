// The one-line editor behind text entry, without screen or keyboard: the
// text, the cursor position and the insert mode, changed one key at a time.
// The in-place editor of the cells reads the keys and draws what it says.
#pragma once
#include <cstdint>

#include "text/char_allowed.h"
#include "text/text_utils.h"  // EDIT_CANCELLED

constexpr int16_t EDIT_MAX_LEN = 255;

// What a key did to the editor.
enum class EditStep : int16_t {
  none,            // nothing: a key the field does not take, or a move against its end
  moved,           // the cursor moved
  changed,         // the text changed (or a blank went past the field's end): show it again
  confirmed,       // Enter: the edit is over, the text is its result
  cancelled,       // Esc: the edit is over, the text starts with EDIT_CANCELLED
  insert_toggled,  // Ins switched between inserting and writing over
};

struct LineEditor {
  char text[EDIT_MAX_LEN + 1];  // max_len characters, blank-padded
  int16_t max_len;
  int16_t length;  // characters the field shows: max_len, fewer after a typed NUL
  int16_t pos;     // 0..length
  bool insert;     // typed characters are inserted, else they write over
  // What may be typed, as char_allowed takes it; `extra` must last as long
  // as the editor.
  CharClass char_class;
  const char* extra;
  // The key that opened the edit when the editor still has to take it:
  // a character the field accepts, or any key on an empty field (0: none).
  uint16_t first_key;
};

// Opens on `initial`, cut to max_len (0..EDIT_MAX_LEN). A first key that
// the field accepts replaces an old value; other first keys on an old
// value, and Enter, Left and Right on any, only open the edit.
LineEditor line_editor_open(const char* initial, int16_t max_len, int16_t start, CharClass char_class,
                            const char* extra, uint16_t first_key, bool insert);
// Takes one key; `shift` makes Left and Right go to the ends of the text.
EditStep line_editor_apply(LineEditor& editor, uint16_t key, bool shift);
// Ends the edit as Esc does: the first character becomes EDIT_CANCELLED.
void line_editor_cancel(LineEditor& editor);
