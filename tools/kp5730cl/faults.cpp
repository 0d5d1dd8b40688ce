/*
 * Parses a fault specification, a list of entries separated by semicolons such as
 * "JR:missing=10-1F; silent", into a Faults record for the job being run. Each entry is split into
 * an optional job scope, a mode name and a value; the name is looked up in a table and the value
 * checked before it is recorded. Entries scoped to another job are checked just as strictly but
 * record nothing, so a malformed entry fails under every job. Entries ahead of a bad one are
 * already recorded when parsing fails.
 */
#include "faults.h"

#include <cstring>
#include <string_view>

namespace kpcl {
namespace {

constexpr size_t MAX_SPEC = 4096;

enum class Mode { silent, exit_status, report, probe, model, revision, missing, tag, noconfirm, store };

struct ModeName {
  const char* name;
  Mode mode;
  // Must match the presence of "=" in the entry: both "silent=1" and a bare "exit" are refused.
  bool takes_value;
};
constexpr ModeName MODES[] = {
    {"silent", Mode::silent, false},   {"exit", Mode::exit_status, true},
    {"report", Mode::report, true},    {"probe", Mode::probe, true},
    {"model", Mode::model, true},      {"revision", Mode::revision, true},
    {"missing", Mode::missing, true},  {"tag", Mode::tag, true},
    {"noconfirm", Mode::noconfirm, false}, {"store", Mode::store, true}};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A view has no terminator, so the lengths are compared first and the loop then stays inside both
// texts.
bool same_text(std::string_view a, const char* b) {
  size_t n = strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool printable(std::string_view text) {
  // Bytes above 7E are refused whether char is signed or not: as negative values they fall below
  // 0x20.
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

bool decimal(std::string_view text, bool allow_sign, size_t max_digits) {
  // The sign is taken off before counting, so it does not use up a digit, and a lone "-" fails as
  // empty.
  if (allow_sign && !text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty() || text.size() > max_digits) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int hex_byte(std::string_view text) {
  // One or two digits are accepted, which keeps the result in 0..255 and leaves -1 free to mean
  // failure: "F" gives 15, "1F" gives 31.
  if (text.empty() || text.size() > 2) return -1;
  int value = 0;
  for (char c : text) {
    int d = (c >= '0' && c <= '9') ? c - '0'
            : (upper(c) >= 'A' && upper(c) <= 'F') ? upper(c) - 'A' + 10
                                                   : -1;
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

void copy_text(char* out, size_t size, std::string_view text) {
  // Cuts the text to leave room for the terminator. The size must be at least 1, or size - 1 would
  // wrap around.
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Checks one entry's value and, when `apply`, records it.
bool take_mode(Mode mode, std::string_view value, bool apply, Faults& out) {
  // Each case finishes its checks before it writes to out, so a refused value leaves no trace of
  // itself.
  switch (mode) {
    case Mode::silent:
      if (apply) out.silent = true;
      return true;
    case Mode::noconfirm:
      if (apply) out.noconfirm = true;
      return true;
    case Mode::exit_status: {
      // Three digits keep the sum at 999 or less, so it cannot overflow before the test against
      // 255.
      if (!decimal(value, false, 3)) return false;
      int status = 0;
      for (char c : value) status = status * 10 + (c - '0');
      if (status > 255) return false;
      if (apply) {
        out.exit_set = true;
        out.exit_status = status;
      }
      return true;
    }
    case Mode::report:
      if (!decimal(value, true, 9)) return false;
      if (apply) {
        out.report_set = true;
        copy_text(out.report, sizeof out.report, value);
      }
      return true;
    case Mode::probe:
      if (value.size() > sizeof out.probe - 1 || !printable(value)) return false;
      if (apply) {
        out.probe_set = true;
        copy_text(out.probe, sizeof out.probe, value);
      }
      return true;
    case Mode::model:
      if (!valid_model(value.data(), value.size())) return false;
      if (apply) {
        out.model_set = true;
        copy_text(out.model, sizeof out.model, value);
      }
      return true;
    case Mode::revision:
      if (!valid_revision(value.data(), value.size())) return false;
      if (apply) {
        out.revision_set = true;
        copy_text(out.revision, sizeof out.revision, value);
      }
      return true;
    case Mode::missing: {
      size_t dash = value.find('-');
      // Without a dash the substr takes the whole value and the range is a single address; "10-1F"
      // covers 16 addresses.
      int first = hex_byte(value.substr(0, dash));
      int last = dash == std::string_view::npos ? first : hex_byte(value.substr(dash + 1));
      // Testing last against first also catches a malformed end, whose -1 is below any valid first
      // address.
      if (first < 0 || last < first) return false;
      if (apply) {
        out.any_missing = true;
        // Marks are only added, so several entries build up one combined set.
        for (int a = first; a <= last; ++a) out.missing.has[a] = true;
      }
      return true;
    }
    case Mode::store: {
      const size_t colon = value.find(':');
      if (colon == std::string_view::npos) return false;
      const int address = hex_byte(value.substr(0, colon));
      const int byte = hex_byte(value.substr(colon + 1));
      if (address < 0 || byte < 0) return false;
      if (apply) {
        out.any_stored = true;
        out.stored.has[address] = true;
        // When entries repeat an address, the later byte stands.
        out.stored_value.bytes[address] = static_cast<uint8_t>(byte);
      }
      return true;
    }
    case Mode::tag:
      if (value.size() > TAG_SIZE || !printable(value)) return false;
      if (apply) {
        out.tag_set = true;
        // Blanks come first so that a short value is padded to the full tag size: "ABC" is
        // followed by 13 spaces.
        memset(out.tag, ' ', TAG_SIZE);
        memcpy(out.tag, value.data(), value.size());
        out.tag[TAG_SIZE] = '\0';
      }
      return true;
  }
  return false;
}

bool take_entry(std::string_view entry, Job job, Faults& out) {
  bool applies = true;
  size_t colon = entry.find(':');
  size_t equals = entry.find('=');
  // Only a colon ahead of the equals sign marks a scope. In "store=10:FF" the colon comes later
  // and belongs to the value.
  if (colon != std::string_view::npos && (equals == std::string_view::npos || colon < equals)) {
    std::string_view scope = trim(entry.substr(0, colon));
    if (!same_text(scope, "JT") && !same_text(scope, "JI") && !same_text(scope, "JR") &&
        !same_text(scope, "JW"))
      return false;
    applies = same_text(scope, job_name(job));
    entry = trim(entry.substr(colon + 1));
    // The old position counted from before the scope was cut off, so it has to be found again.
    equals = entry.find('=');
  }
  std::string_view name = entry.substr(0, equals);
  std::string_view value = equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
  for (const ModeName& mode : MODES) {
    // The name is trimmed but the value is not: "exit = 3" finds its mode, then fails on the space
    // before the 3.
    if (!same_text(trim(name), mode.name)) continue;
    if (mode.takes_value != (equals != std::string_view::npos)) return false;
    return take_mode(mode.mode, value, applies, out);
  }
  return false;
}

}  // namespace

bool parse_faults(const char* spec, Job job, Faults& out, std::string& error) {
  memset(&out, 0, sizeof out);
  if (!spec) return true;
  // Reading at most one byte past the limit is enough to tell that the text is too long.
  std::string_view rest(spec, strnlen(spec, MAX_SPEC + 1));
  if (rest.size() > MAX_SPEC) {
    error = "KP5730CL_FAIL is too long";
    return false;
  }
  while (!rest.empty()) {
    size_t semicolon = rest.find(';');
    std::string_view entry = trim(rest.substr(0, semicolon));
    // The last entry has no semicolon after it; emptying the rest then ends the loop.
    rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
    // Lets doubled or trailing semicolons pass.
    if (entry.empty()) continue;
    if (!take_entry(entry, job, out)) {
      error = "bad KP5730CL_FAIL entry \"" + std::string(entry.substr(0, 60)) + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace kpcl
