// How the program talks to the user: the message line, the yes/no
// question box, the scrollable text box and the pop-up choice list.
#pragma once
#include <cstdint>

#include "image/clone_image.h"
#include "screen/windows.h"

using Action = void (*)();

constexpr int MESSAGE_MAX = 90;

// The message line, the question's actions, the text box and its phase,
// the pop-up's choice request back as at program start (windows
// forgotten, not closed: start-up and tests call it with the window
// engine started afresh).
void prompts_reset();

// The text on the message line; empty when it shows only the version.
const char* last_message();
bool message_line_empty();
// Forgets the text without drawing the line again: the same text shows
// anew at the next show_message.
void message_forget();

// Shows the text on the message line and holds the running handler until
// a key comes; an empty text clears the line. A text beginning with "^" is
// shown without it, every other character lowered by one.
void show_message(const char* text);
// Moves the line, with what it shows, to the last shown row and the shown
// width when the display's size changed.
void message_line_fit();
void message_wait();
bool message_waiting();

// The actions of the question box's two answers.
struct QuestionRequest {
  Action yes;
  Action no;
};

void ask_question(const char* key, Action yes, Action no);
// The same with a line under the question naming what it acts on (a
// file's full path); the box widens to show it whole where the screen
// allows.
void ask_question_about(const char* key, const char* subject, Action yes, Action no);
// The action of the answer chosen in the last question asked.
Action question_action(bool yes);

// nullptr when the file has no such section (or no room for the box);
// else the box, shown until a key closes it.
// `more`: lines (each ending in a line feed) shown below the section's.
Window* show_text_box(const char* key, const char* more = nullptr);
// A centred window with the section's text; nullptr when the section is
// empty or there is no room for the window.
Window* text_box_open(const char* key, Frame frame, const char* more = nullptr);
void text_box_handler();
// The box shown by show_text_box, nullptr when none.
Window* text_box_window();

// What a choice in the pop-up list acts on, and the function that applies
// the chosen row to it when the choice is confirmed.
struct ChoiceRequest {
  void (*apply)(const ChoiceRequest& request, int16_t chosen) = nullptr;
  uint8_t* setting = nullptr;   // the setting byte a choice changes
  int16_t bit = 0;              // and its bit
  // The channel a flag choice is for, and the flag.
  ChannelKind channel_kind = ChannelKind::none;
  int16_t channel_index = 0;
  ChannelFlag flag = ChannelFlag::tskip;
};

// Shows the choices ("a@b@c", up to the line's end) beside the current
// cell, `initial_row` chosen, and keeps the request for the choice.
void popup_choice(const char* choices, int16_t initial_row, int16_t min_width, int16_t count,
                  const ChoiceRequest& request);
// The request of the pop-up list shown last.
const ChoiceRequest& choice_request();
