// Clone data files (.ICF), the initial image file and the exchange file:
// a text of CR LF lines, the model and revision, a comment line, then
// data lines of hex text (address, count, bytes).
#pragma once
#include <cstdint>

#include "image/document.h"

namespace platform {
class DosStream;
}

enum class IcfMode : int16_t {
  exchange = 0,  // the clone driver's exchange file
  clone = 1,     // clone data files and the initial image file
};

// icf_read result bits.
constexpr int16_t ICF_MISSING = 1;
constexpr int16_t ICF_CANNOT_OPEN = 2;
constexpr int16_t ICF_ERROR_REPORT = 24;   // bits 3 and 4
constexpr int16_t ICF_ERROR_REPORT_LOW = 8;   // the bit only a report sets
constexpr int16_t ICF_BAD_FORMAT = 16;
constexpr int16_t ICF_OUTSIDE_MAP = 32;
constexpr int16_t ICF_MAP_MISSING = 64;
constexpr int16_t ICF_OTHER_MODEL = 128;
constexpr int16_t ICF_BAD_TAG = 512;

// icf_header results.
constexpr int16_t HEADER_CANNOT_OPEN = 1;
constexpr int16_t HEADER_ERROR_REPORT = 2;
constexpr int16_t HEADER_BAD_FORMAT = 4;
constexpr int16_t HEADER_OTHER_MODEL = 8;
constexpr int16_t HEADER_OTHER_REVISION = 16;
constexpr int16_t HEADER_REVISION = 64;

constexpr int REFERENCE_MAP_SIZE = RADIO_MEMORY_SIZE / 8;
constexpr int INITIAL_NAME_MAX = 31;

// The addresses the initial image file defines: bit 7 of byte 0 is
// address 0x00, then downwards within each byte.
using ReferenceMap = uint8_t[REFERENCE_MAP_SIZE];
const ReferenceMap& reference_map();
// Forgets the reference map and the initial image kept from earlier reads.
void clone_files_reset();

struct CloneInfo {
  char model[5];
  char revision[5];
  char comment[17];          // blank-padded, characters 0x20..0x7F only
  uint8_t band_plan;         // exchange files only
  uint8_t spacing_833;
  uint8_t edges_settable;
  uint16_t revision_number;  // decimal value of the revision; 1 before it is read
  // n + 100 (kept within 1..32767) when the file begins with the error
  // report "*n", else 0.
  int16_t report_code;
};

// Reads a clone data file (mode 1) or exchange file (mode 0) into the
// document's main image, or the initial image file into its reference
// image; a data file read into any other image (one to compare with)
// leaves the document's images alone. What a data or exchange file gave
// is normalised by the band rules of the settings. Returns the result
// bits, 0 for success; any failure leaves the target as it was. When the
// file begins with an error report (ICF_ERROR_REPORT; for a clone data
// file its header check fails first), its code (as CloneInfo::report_code)
// goes to `report_code` unless that is null; otherwise `report_code` is
// left as it was.
int16_t icf_read(const char* name, CloneImage& target, IcfMode mode, int16_t* report_code);
// The same without the normalisation: every byte as the file holds it
// (what a radio holds, to be compared with what was written to it).
int16_t icf_read_as_stored(const char* name, CloneImage& target, IcfMode mode, int16_t* report_code);
// Normalises `source` (by the band rules of the settings) and writes it;
// false when it could not. The file it replaces is kept until the new one
// is completely written.
bool icf_write(const char* name, CloneImage& source, IcfMode mode, int16_t revision,
               int16_t zero_revision);
// The same into a stream that open_replacing or open_backup gave (nullptr
// fails), which it commits when the file is whole and closes. The caller
// clears the disk error flag before opening the stream.
bool icf_write_stream(platform::DosStream* stream, CloneImage& source, IcfMode mode,
                      int16_t revision, int16_t zero_revision);
// Checks the header of a file as raw bytes and fills `info`.
int16_t icf_header(const char* name, CloneInfo& info, IcfMode mode);
// The initial image file (text "Bfini") into the reference image and the
// reference map. Fatal when it fails at start-up; later a failure keeps
// the reference image and map read before and returns the result bits.
int16_t read_initial_image();
// Start-up: model code and revision, the initial image, the main image made
// a normalised copy of it.
void load_start_image();

bool file_exists(const char* name);
// Value of the hex digits of the text (16 bits), -1 when a character is
// not a hex digit.
int16_t hex_value(const char* text);
// The lowest n (1..4) hex digits of the value, upper case.
struct HexText {
  char text[5];
};
HexText hex_text(uint16_t value, int16_t n);
