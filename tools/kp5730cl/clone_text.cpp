/*
 * Converts between a 256-byte memory image and its line-based hex text. Parsing takes one line at
 * a time, checks a data line completely before storing its bytes, and marks each defined address
 * in a parallel set, so that an absent byte can be told from a zero. Writing puts out the two
 * header lines and then rows of at most 16 bytes, broken where the optional set has gaps.
 */
#include "clone_text.h"

#include <cstring>

namespace kpcl {
namespace {

constexpr char HEX_DIGITS[] = "0123456789ABCDEF";

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Caller has checked that all `count` characters are hex digits.
int hex_value(const char* text, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i) value = value * 16 + hex_digit(text[i]);
  return value;
}

// Shifts from the highest digit down: 0xE0 with 4 digits uses shifts 12, 8, 4 and 0 and gives
// "00E0". Bits above the requested digits are dropped.
void append_hex(std::string& out, int value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += HEX_DIGITS[(value >> shift) & 15];
}

void append_data_line(std::string& out, const Memory& memory, int address, int count) {
  append_hex(out, address, 4);
  append_hex(out, count, 2);
  for (int i = 0; i < count; ++i) append_hex(out, memory.bytes[address + i], 2);
  out += "\r\n";
}

// The outcome keeps the pointer, so the reason must outlive it; the callers here pass string
// literals.
ParseOutcome fault(int line, const char* what) { return {false, line, what}; }

}  // namespace

bool valid_model(const char* text, size_t length) {
  if (length != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    char c = text[i];
    bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!alnum) return false;
  }
  return true;
}

bool valid_revision(const char* text, size_t length) {
  if (length != 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

ParseOutcome parse_clone_text(const char* text, size_t size, CloneText& out) {
  // Clearing also terminates model and revision, because the copies below fill only 4 of their 5
  // bytes.
  memset(&out, 0, sizeof out);
  if (size == 0) return fault(1, "the file is empty");
  size_t pos = 0;
  int line = 0;
  while (pos < size) {
    ++line;
    const char* start = text + pos;
    // The search is bounded by the remaining size, so the text needs no terminator.
    const void* end = memchr(start, '\n', size - pos);
    if (!end) return fault(line, "the last line has no line end");
    size_t length = static_cast<size_t>(static_cast<const char*>(end) - start);
    pos += length + 1;
    if (length > 0 && start[length - 1] == '\r') --length;

    if (line == 1) {
      if (length != 8 || !valid_model(start, 4) || !valid_revision(start + 4, 4))
        return fault(line, "not a model code and revision");
      memcpy(out.model, start, 4);
      memcpy(out.revision, start + 4, 4);
      continue;
    }
    if (line == 2) {
      if (length == 0 || start[0] != '#') return fault(line, "does not begin with #");
      continue;
    }
    if (length > 0 && start[0] == '#') continue;
    // Four address digits and two count digits are the least a data line can hold; an empty line
    // fails here too.
    if (length < 6) return fault(line, "data line too short");
    for (size_t i = 0; i < length; ++i)
      if (hex_digit(start[i]) < 0) return fault(line, "not a hex digit");
    int address = hex_value(start, 4);
    int count = hex_value(start + 4, 2);
    // "0010020A0B" has count 2 and needs 6 + 4 = 10 characters; it stores 0A at address 10 and 0B
    // at 11.
    if (length != static_cast<size_t>(6 + 2 * count))
      return fault(line, "line length does not match its byte count");
    // Must come before the store loop, which indexes without a check of its own. F0 + 16 = 256
    // still fits, F1 + 16 does not. A count of 0 passes with any address, since it stores nothing.
    if (count > 0 && address + count > MEMORY_SIZE) return fault(line, "address outside 00..FF");
    for (int i = 0; i < count; ++i) {
      out.memory.bytes[address + i] = static_cast<uint8_t>(hex_value(start + 6 + 2 * i, 2));
      out.seen.has[address + i] = true;
    }
  }
  // Only the two header lines are required; a text without data lines parses well and leaves the
  // seen set empty.
  if (line < 2) return fault(2, "the file ends before line 2");
  return {true, 0, ""};
}

int first_missing(const AddressSet& set) {
  for (int a = 0; a < MEMORY_SIZE; ++a)
    if (!set.has[a]) return a;
  return -1;
}

std::string address_text(int address) {
  std::string out;
  append_hex(out, address, 2);
  return out;
}

bool has_format_tag(const Memory& memory) {
  return memcmp(memory.bytes + TAG_AT, FORMAT_TAG, TAG_SIZE) == 0;
}

std::string clone_header(const char* model, const char* revision, const std::string& line2,
                         const Memory& memory) {
  std::string out;
  out.append(model, 4);
  out.append(revision, 4);
  out += "\r\n#";
  out += line2;
  for (int i = 0; i < COMMENT_SIZE; ++i) {
    uint8_t c = memory.bytes[COMMENT_AT + i];
    out += (c >= 0x20 && c <= 0x7F) ? static_cast<char>(c) : ' ';
  }
  out += "\r\n";
  return out;
}

std::string clone_text(const char* model, const char* revision, const std::string& line2,
                       const Memory& memory, const AddressSet* present) {
  std::string out = clone_header(model, revision, line2, memory);
  for (int row = 0; row < MEMORY_SIZE; row += 16) {
    int a = row;
    while (a < row + 16) {
      if (present && !present->has[a]) {
        ++a;
        continue;
      }
      // Address a is present here, so b moves at least one step and no line is empty. With 03 and
      // 04 absent, the first row becomes a line of 3 bytes at 0000 and one of 11 at 0005.
      int b = a;
      while (b < row + 16 && (!present || present->has[b])) ++b;
      append_data_line(out, memory, a, b - a);
      a = b;
    }
  }
  return out;
}

}  // namespace kpcl
