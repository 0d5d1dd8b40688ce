// DOS name rules used by the POSIX file system layer: 8.3 names, short
// aliases for host names that are not 8.3, device names, FCB-style
// wildcards and packed dates. Pure functions, no host access.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace platform::dosnames {

char upcase(char c);
std::string upcase(std::string_view text);

// Characters a DOS name may hold once upper-cased (ASCII only).
bool legal_char(unsigned char c);
// 1-8 legal characters, optionally a dot and 1-3 more. Expects upper case.
bool is_valid_83(std::string_view name);

enum DeviceId {
  DEVICE_NONE = -1,
  DEVICE_CON,
  DEVICE_PRN,
  DEVICE_AUX,
  DEVICE_NUL,
  DEVICE_CLOCK,
  DEVICE_COM1,
  DEVICE_COM2,
  DEVICE_COM3,
  DEVICE_COM4,
  DEVICE_LPT1,
  DEVICE_LPT2,
  DEVICE_LPT3,
};
// The device a name stands for: only the part before the first dot counts,
// in any case ("prn.txt" is PRN). DEVICE_NONE for ordinary names.
DeviceId device_of(std::string_view name);
const char* device_name(DeviceId device);

// The stem of a short alias for a host name: upper-cased, spaces and all
// dots but the last dropped, other characters DOS forbids replaced by '_'
// (one '_' per UTF-8 character), base and extension cut to 8 and 3.
// False when nothing usable is left (a name of dots and spaces only).
bool alias_stem(std::string_view host_name, std::string& base, std::string& ext);
// BASE~N.EXT, the base cut so that the whole base field stays 8 characters.
std::string alias_name(std::string_view base, std::string_view ext, int n);

// An 8.3 search pattern in the 11 positions of a directory entry
// (8 name, 3 extension; '?' matches anything). False for a second dot.
struct FcbPattern {
  char field[11];
};
bool make_fcb_pattern(std::string_view pattern, FcbPattern& out);
bool has_wildcards(std::string_view pattern);
bool fcb_match(const FcbPattern& pattern, std::string_view name83);

// Packed DOS date and time of a broken-down local time, the whole
// timestamp clamped to 1980-01-01 00:00:00 .. 2107-12-31 23:59:58.
struct PackedTime {
  uint16_t date;
  uint16_t time;
};
PackedTime pack_time(const std::tm& local);
PackedTime pack_host_time(std::time_t when);   // in local time

}  // namespace platform::dosnames
