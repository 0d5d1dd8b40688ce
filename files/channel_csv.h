// Channel lists as CSV in the generic column layout that radio
// programming tools share: the image's channels into CSV text, and CSV
// text into a checked import plan that lists each row's channel or why the
// row is refused, applied to an image only when no row is refused.
#pragma once
#include <cstddef>
#include <cstdint>

#include "image/clone_image.h"

// The header line the export writes, without its line end.
inline constexpr char CSV_HEADER[] =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
    "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE";
// A glyph of the radio (0x10..0x1F) is written as this mark and the letter
// the screen shows for it (A..P): "~C" is glyph 0x12, "C" the letter.
constexpr char CSV_GLYPH_MARK = '~';
// Larger files are refused: a channel list of another tool for a large
// radio still fits many times over.
constexpr size_t CSV_TEXT_MAX = 256 * 1024;
// Room for the export of all 19 channels.
constexpr size_t CSV_EXPORT_SIZE = 4096;

// Writes the CSV of the channels in use (header, then one CR LF line per
// channel, in channel order) into `out`, terminated. Returns the length,
// or 0 when `size` is too small.
size_t csv_export(const CloneImage& image, char* out, size_t size);

// Why a row (or, at line 0 or the header's line, the whole file) is
// refused. Each but the last is told by the line of text "csv_why" of its
// number; the frequency rule in the words typing uses.
enum class CsvRefusal : int16_t {
  too_large,            // the file exceeds CSV_TEXT_MAX
  no_header,            // nothing but empty lines
  no_frequency_column,  // the header names no "Frequency"
  open_quote,           // a quoted field runs to the end of the file
  no_frequency,         // the row's Frequency is empty
  name_too_long,        // more than 5 characters
  name_character,       // a character the radio's names do not have
  bad_location,         // Location is no number 1..19
  location_twice,       // a channel named by an earlier row
  too_many_rows,        // a row beyond the 19th
  frequency_rule,       // outside 100..200 MHz or off the raster the settings allow
};

struct CsvRowRefusal {
  int32_t line;   // 1-based line of the file where the row begins
  CsvRefusal reason;
};

// One accepted row: what the channel becomes.
struct CsvChannel {
  int32_t line;
  int16_t index;              // 0..18
  uint8_t freq[3];
  uint8_t name[5];            // five zero bytes: no name
  uint8_t tinh;
  uint8_t tskip;
};

constexpr int CSV_REFUSALS_LISTED = 40;

struct CsvImportPlan {
  CsvChannel channels[CHANNEL_COUNT];
  int16_t channel_count;
  CsvRowRefusal refusals[CSV_REFUSALS_LISTED];   // the first ones, in line order
  int16_t refusals_listed;
  int32_t refused_rows;                          // all of them; 0: the plan may be applied
};

// The rules a row must meet: those of typing a frequency and a name.
constexpr int CSV_NAME_CHARS_SIZE = 256;
struct CsvRules {
  int16_t spacing_833;                   // 8.33 kHz channels are allowed
  char name_chars[CSV_NAME_CHARS_SIZE];  // what names take beside letters and digits (text "Dchr")
};

// The rules of the settings and text resources in use.
CsvRules csv_rules_in_use();

// Reads and checks the whole text (a UTF-8 byte order mark, CR LF or LF
// line ends, quoted fields). Columns are found by their header names in
// any order; unknown ones are passed over. Without a Location column the
// rows fill channels 1, 2, ... in order.
void csv_plan_import(const char* text, size_t size, const CsvRules& rules, CsvImportPlan& plan);

// "Line n: " and why, for a list of refused rows; `spacing_833` as the
// plan was made with. Cut to fit `size`.
void csv_refusal_text(const CsvRowRefusal& refusal, int16_t spacing_833, char* out, size_t size);
// The line that follows a list cut short: how many more rows are refused.
void csv_more_refused_text(const CsvImportPlan& plan, char* out, size_t size);

// Puts the plan's channels into the image; with `blank_unnamed` every
// other channel but channel 1 becomes blank, else they stay as they are.
// Then the image is normalised as after a load. Nothing happens to a plan
// with refused rows.
void csv_apply_import(const CsvImportPlan& plan, CloneImage& image, bool blank_unnamed);
