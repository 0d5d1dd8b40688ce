// The clone data text layout, used both for the radio's memory files and
// for the exchange file: line 1 the model code and revision ("20780001"),
// line 2 "#" and (for the exchange file) two identity bytes and the
// 16-character comment, then data lines of hex digits "AAAACC" followed
// by CC bytes, every line ended by CR LF.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace kpcl {

constexpr int MEMORY_SIZE = 256;
constexpr int COMMENT_AT = 0xE0;
constexpr int COMMENT_SIZE = 16;
constexpr int TAG_AT = 0xF0;
constexpr char FORMAT_TAG[] = "ZorvCloneFormat3";
constexpr int TAG_SIZE = 16;

struct Memory {
  uint8_t bytes[MEMORY_SIZE];
};

struct AddressSet {
  bool has[MEMORY_SIZE];
};

struct CloneText {
  char model[5];
  char revision[5];
  Memory memory;
  AddressSet seen;  // addresses some data line defined
};

struct ParseOutcome {
  bool ok;
  int line;          // 1-based line of the fault
  const char* what;  // short reason, for the one-line message
};

// Reads the whole text. Line ends are CR LF or LF; every line, the last
// too, needs one. Lines after line 2 that begin with "#" are skipped;
// when an address occurs twice the later byte stands.
ParseOutcome parse_clone_text(const char* text, size_t size, CloneText& out);

// The first address the set lacks, -1 when it holds all 256.
int first_missing(const AddressSet& set);

// Two hex digits of a memory address, for messages.
std::string address_text(int address);

bool has_format_tag(const Memory& memory);

// 4 letters or digits, the radio's model code.
bool valid_model(const char* text, size_t length);
// 4 decimal digits.
bool valid_revision(const char* text, size_t length);

// Lines 1 and 2 only.
std::string clone_header(const char* model, const char* revision, const std::string& line2,
                         const Memory& memory);

// The text of an image. `line2` follows the "#" of line 2 before the
// comment (the identity bytes in the exchange file, nothing in a memory
// file). With `present`, addresses outside it are left out and a row
// around a gap is cut into shorter lines.
std::string clone_text(const char* model, const char* revision, const std::string& line2,
                       const Memory& memory, const AddressSet* present);

}  // namespace kpcl
