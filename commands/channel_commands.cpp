/*
 * Changes the channel list in the document's main image, asking first where a channel in use would
 * be lost. Insert and delete keep the pane and row in the file's state, and the same helper runs
 * either as the yes answer or at once when no question is needed. Blanking takes its position from
 * the question box's parent sheet instead.
 */
#include "commands/channel_commands.h"

#include "image/channel_ops.h"
#include "image/document.h"
#include "sheets/prompts.h"
#include "sheets/sheet_table.h"
#include "text/resource_keys.h"
#include "text/text_resources.h"

namespace {

// The position a question was asked for; the answer acts on it.
struct ChannelCommandsState {
  ChannelPane asked_pane = ChannelPane::none;
  int16_t asked_row = 0;
};

ChannelCommandsState state;

void insert_here() {
  channel_insert(*document().main, state.asked_pane, state.asked_row);
  sheets_queue_all();
  show_message(" Insert CH");
  sheet_queue_refresh(sheet_at(sheet_of_pane(state.asked_pane)));
}

void delete_here() {
  channel_delete(*document().main, state.asked_pane, state.asked_row);
  sheets_queue_all();
  show_message(" Delete CH");
}

// The no answer: the document stays as it is.
void nothing() {}

// The question box's parent is the pane the question was asked on.
void make_blank_here() {
  const Sheet* pane = sheet_at(SheetId::question)->parent;
  if (!pane) return;
  // Uses the pane's current row at the time of the answer; asked_row plays no part here.
  channel_make_blank(*document().main, channel_pane_of(sheet_number(pane)), pane->cur_row);
}

}  // namespace

void channel_commands_reset() { state = ChannelCommandsState{}; }

ChannelPane channel_pane_of(SheetId sheet) {
  switch (sheet) {
    case SheetId::left_pane: return ChannelPane::low;
    case SheetId::right_pane: return ChannelPane::high;
    default: return ChannelPane::none;
  }
}

SheetId sheet_of_pane(ChannelPane pane) {
  switch (pane) {
    case ChannelPane::low: return SheetId::left_pane;
    case ChannelPane::high: return SheetId::right_pane;
    default: return SheetId::none;
  }
}

void insert_command(ChannelPane pane, int16_t row) {
  // Must be set before either path below, since insert_here takes no arguments and reads its
  // position from here.
  state = ChannelCommandsState{pane, row};
  if (channel_in_use(*document().main, CHANNEL_COUNT - 1))
    ask_question(keys::ask_insert, insert_here, nothing);
  else
    insert_here();
}

void delete_command(ChannelPane pane, int16_t row) {
  // The row counts within its pane, so it is turned into a channel index before the in-use test.
  ChannelKind kind;
  int16_t index;
  channel_of_row(pane, row, kind, index);
  state = ChannelCommandsState{pane, row};
  if (channel_in_use(*document().main, index))
    ask_question(keys::ask_delete, delete_here, nothing);
  else
    delete_here();
}

void ask_make_blank() { ask_question(keys::ask_blank, make_blank_here, nothing); }
