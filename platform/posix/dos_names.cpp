/*
 * Rules for turning host file names into DOS names, matching them against search patterns and
 * packing their times. An alias is made in two steps: alias_stem cleans and cuts a host name into
 * base and extension, then alias_name joins them with a number chosen by the caller. A search goes
 * through make_fcb_pattern once, then fcb_match for each candidate, both laying names out in the
 * same 11 blank-padded positions. The only shared data is a constant device table, so calls depend
 * on nothing but their arguments.
 */
#include "platform/posix/dos_names.h"

#include <cstring>

namespace platform::dosnames {

char upcase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upcase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upcase(c);
  return out;
}

bool legal_char(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  // strchr also finds the terminating zero of its string, so without the first test a zero byte
  // would count as legal.
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// A second dot ends up in the extension and fails there, since '.' is not a legal character. "A."
// fails too: a dot needs an extension after it.
bool is_valid_83(std::string_view name) {
  const size_t dot = name.find('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8) return false;
  if (dot != std::string_view::npos && (ext.empty() || ext.size() > 3)) return false;
  for (char c : base)
    if (!legal_char(static_cast<unsigned char>(c))) return false;
  for (char c : ext)
    if (!legal_char(static_cast<unsigned char>(c))) return false;
  return true;
}

namespace {

struct DeviceRow {
  const char* name;
  DeviceId id;
};
constexpr DeviceRow DEVICES[] = {
    {"CON", DEVICE_CON},   {"PRN", DEVICE_PRN},   {"AUX", DEVICE_AUX},
    {"NUL", DEVICE_NUL},   {"CLOCK$", DEVICE_CLOCK}, {"COM1", DEVICE_COM1},
    {"COM2", DEVICE_COM2}, {"COM3", DEVICE_COM3}, {"COM4", DEVICE_COM4},
    {"LPT1", DEVICE_LPT1}, {"LPT2", DEVICE_LPT2}, {"LPT3", DEVICE_LPT3},
};

// Length of a well-formed UTF-8 sequence starting at text[i], or 0.
size_t utf8_length(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  size_t n = 0;
  if (lead >= 0xC2 && lead <= 0xDF) n = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
  else return 0;
  // Must come before the loop, which reads up to text[i + n - 1].
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// Upper-cases, drops spaces and dots, and turns everything DOS forbids into '_'.
std::string clean_part(std::string_view part) {
  std::string out;
  for (size_t i = 0; i < part.size();) {
    const auto c = static_cast<unsigned char>(part[i]);
    if (c == ' ' || c == '.') {
      ++i;
    } else if (c < 0x80) {
      const char u = upcase(static_cast<char>(c));
      out += legal_char(static_cast<unsigned char>(u)) ? u : '_';
      ++i;
    } else {
      const size_t n = utf8_length(part, i);
      out += '_';
      // A malformed byte advances by one, so the loop cannot stall; a two-byte "é" gives a single
      // '_'.
      i += n > 0 ? n : 1;
    }
  }
  return out;
}

void fill_field(char* field, size_t width, std::string_view part) {
  size_t pos = 0;
  for (char c : part) {
    if (c == '*') {
      while (pos < width) field[pos++] = '?';
      return;
    }
    if (pos < width) field[pos++] = upcase(c);
  }
}

}  // namespace

DeviceId device_of(std::string_view name) {
  const std::string base = upcase(name.substr(0, name.find('.')));
  for (const DeviceRow& row : DEVICES)
    if (base == row.name) return row.id;
  return DEVICE_NONE;
}

const char* device_name(DeviceId device) {
  for (const DeviceRow& row : DEVICES)
    if (row.id == device) return row.name;
  return "";
}

bool alias_stem(std::string_view host_name, std::string& base, std::string& ext) {
  std::string_view base_part = host_name;
  std::string_view ext_part;
  const size_t last_dot = host_name.rfind('.');
  // A dot with only dots and spaces before it does not split the name, so ".profile" yields base
  // PROFILE and no extension rather than an empty base.
  if (last_dot != std::string_view::npos &&
      host_name.substr(0, last_dot).find_first_not_of(". ") != std::string_view::npos) {
    base_part = host_name.substr(0, last_dot);
    ext_part = host_name.substr(last_dot + 1);
  }
  base = clean_part(base_part);
  ext = clean_part(ext_part);
  // Cut after cleaning, so dropped characters take no room: "my long file.text" gives MYLONGFI and
  // TEX.
  if (base.size() > 8) base.resize(8);
  if (ext.size() > 3) ext.resize(3);
  return !base.empty();
}

std::string alias_name(std::string_view base, std::string_view ext, int n) {
  const std::string tail = "~" + std::to_string(n);
  // The base shrinks as the number grows: MYLONGFI becomes MYLONG~1, then MYLON~12. The size test
  // keeps the unsigned subtraction from wrapping on very long numbers.
  const size_t keep = tail.size() < 8 ? 8 - tail.size() : 0;
  std::string out(base.substr(0, keep));
  out += tail;
  if (!ext.empty()) {
    out += '.';
    out += ext;
  }
  return out;
}

bool has_wildcards(std::string_view pattern) {
  return pattern.find_first_of("*?") != std::string_view::npos;
}

bool make_fcb_pattern(std::string_view pattern, FcbPattern& out) {
  std::memset(out.field, ' ', sizeof out.field);
  // Handled first, because the dot split below would reject ".." and leave "." blank.
  if (pattern == "." || pattern == "..") {
    std::memcpy(out.field, pattern.data(), pattern.size());
    return true;
  }
  const size_t dot = pattern.find('.');
  std::string_view ext;
  if (dot != std::string_view::npos) {
    ext = pattern.substr(dot + 1);
    if (ext.find('.') != std::string_view::npos) return false;
  }
  fill_field(out.field, 8, pattern.substr(0, dot));
  fill_field(out.field + 8, 3, ext);
  return true;
}

bool fcb_match(const FcbPattern& pattern, std::string_view name83) {
  char name[11];
  std::memset(name, ' ', sizeof name);
  if (name83 == "." || name83 == "..") {
    std::memcpy(name, name83.data(), name83.size());
  } else {
    const size_t dot = name83.find('.');
    const std::string_view base = name83.substr(0, dot);
    std::memcpy(name, base.data(), base.size() < 8 ? base.size() : 8);
    if (dot != std::string_view::npos) {
      const std::string_view ext = name83.substr(dot + 1);
      std::memcpy(name + 8, ext.data(), ext.size() < 3 ? ext.size() : 3);
    }
  }
  // Case matters here: the pattern was upper-cased, name83 is not. '?' also matches a padding
  // blank, so "A?.TXT" finds A.TXT, while "*" alone leaves the extension blank and finds only
  // names without one.
  for (int i = 0; i < 11; ++i)
    if (pattern.field[i] != '?' && pattern.field[i] != name[i]) return false;
  return true;
}

PackedTime pack_time(const std::tm& t) {
  const int year = t.tm_year + 1900;
  if (year < 1980) return {0x0021, 0};
  if (year > 2107) return {0xFF9F, 0xBF7D};
  // Seven bits of years since 1980, four of month, five of day; tm_mon counts from 0. 5 March 2024
  // gives 44, 3, 5, or 0x5865.
  const auto date = static_cast<uint16_t>((year - 1980) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
  // Five bits cannot hold 59, so seconds are stored halved and odd ones round down: 13:45:31
  // becomes 0x6DAF, read back as 13:45:30.
  const auto time = static_cast<uint16_t>(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
  return {date, time};
}

PackedTime pack_host_time(std::time_t when) {
  std::tm local{};
  // A time that cannot be broken down gets the earliest DOS date.
  if (localtime_r(&when, &local) == nullptr) return {0x0021, 0};
  return pack_time(local);
}

}  // namespace platform::dosnames
