#include "radio.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "files.h"

namespace kpcl {
namespace {

constexpr size_t MAX_MEMORY_FILE = 64 * 1024;
constexpr size_t MAX_IDENTITY_FILE = 4096;
constexpr size_t MAX_IDENTITY_LINE = 200;
constexpr char INITIAL_IMAGE[] = "KP5730IN.ICF";

constexpr Identity DEFAULT_IDENTITY = {0, 1, 1, "2078", "0001"};

// A key whose value is one digit from 0 to `max`, so `max` must stay at 9 or below; `field` points
// to the Identity member that takes it.
struct NumberKey {
  const char* key;
  int Identity::*field;
  int max;
};
constexpr NumberKey NUMBER_KEYS[] = {{"band_plan", &Identity::band_plan, 3},
                                     {"spacing_833", &Identity::spacing_833, 1},
                                     {"edges_settable", &Identity::edges_settable, 1}};

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

std::string identity_text(const Identity& id) {
  // The text takes about 210 characters with one-digit numbers. snprintf() cuts a longer one
  // without notice, so new keys may need a larger buffer.
  char text[256];
  snprintf(text, sizeof text,
           "# Identity of the simulated radio (band_plan 0..3, spacing_833 0/1,\n"
           "# edges_settable 0/1, model: 4 letters or digits, revision: 4 digits).\n"
           "band_plan=%d\nspacing_833=%d\nedges_settable=%d\nmodel=%s\nrevision=%s\n",
           id.band_plan, id.spacing_833, id.edges_settable, id.model, id.revision);
  return text;
}

// Starts from the defaults, so a key left out keeps its default, and of a key given twice the last
// one counts. On failure `id` may already hold part of the file.
bool parse_identity(const std::string& text, Identity& id, std::string& error) {
  id = DEFAULT_IDENTITY;
  std::string_view rest(text);
  int line = 0;
  while (!rest.empty()) {
    ++line;
    size_t end = rest.find('\n');
    std::string_view raw = rest.substr(0, end);
    // The last line may lack its newline: substr() above then took all that was left, and an empty
    // rest ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (raw.size() > MAX_IDENTITY_LINE) {
      error = "line " + std::to_string(line) + " is too long";
      return false;
    }
    std::string_view entry = trim(raw);
    if (entry.empty() || entry.front() == '#') continue;
    size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      error = "line " + std::to_string(line) + " is not key=value";
      return false;
    }
    std::string_view key = trim(entry.substr(0, equals));
    std::string_view value = trim(entry.substr(equals + 1));
    bool known = false;
    for (const NumberKey& number : NUMBER_KEYS) {
      if (key != number.key) continue;
      known = true;
      // Exactly one digit is taken: for band_plan, with max 3, "3" passes while "4", "03" and an
      // empty value are refused.
      if (value.size() != 1 || value[0] < '0' || value[0] > '0' + number.max) {
        error = std::string(number.key) + " must be 0.." + std::to_string(number.max);
        return false;
      }
      id.*number.field = value[0] - '0';
    }
    if (key == "model") {
      known = true;
      if (!valid_model(value.data(), value.size())) {
        error = "model must be 4 letters or digits";
        return false;
      }
      // Only the four characters are copied; the terminator in model[4] is the one set by the
      // defaults.
      memcpy(id.model, value.data(), 4);
    } else if (key == "revision") {
      known = true;
      if (!valid_revision(value.data(), value.size())) {
        error = "revision must be 4 digits";
        return false;
      }
      memcpy(id.revision, value.data(), 4);
    }
    if (!known) {
      error = "unknown key \"" + std::string(key.substr(0, 40)) + "\"";
      return false;
    }
  }
  return true;
}

// A clone data file that must define every address.
bool load_memory_file(const std::string& path, Memory& memory, std::string& error) {
  std::string text;
  ReadStatus status = read_bounded(path, MAX_MEMORY_FILE, text);
  if (status != ReadStatus::ok) {
    error = path + (status == ReadStatus::too_big ? " is too big" : " cannot be read");
    return false;
  }
  CloneText parsed;
  ParseOutcome outcome = parse_clone_text(text.data(), text.size(), parsed);
  if (!outcome.ok) {
    error = path + ": line " + std::to_string(outcome.line) + ": " + outcome.what;
    return false;
  }
  int missing = first_missing(parsed.seen);
  if (missing >= 0) {
    error = path + " lacks address " + address_text(missing);
    return false;
  }
  // Assigned only after all checks, so a refused file leaves the caller's memory as it was.
  memory = parsed.memory;
  return true;
}

// Model and revision come from the radio's identity, so a radio started from the initial image is
// saved under its own model, not the image's.
std::string memory_text(const Identity& id, const Memory& memory) {
  return clone_text(id.model, id.revision, "", memory, nullptr);
}

// The three bytes, read as decimal digits, are three times the frequency in kHz: 121.500 MHz gives
// 3 * 121500 = 364500, stored as 36 45 00.
void put_freq(Memory& memory, int at, uint8_t b0, uint8_t b1, uint8_t b2) {
  memory.bytes[at] = b0;
  memory.bytes[at + 1] = b1;
  memory.bytes[at + 2] = b2;
}

}  // namespace

void default_memory(Memory& memory) {
  memset(&memory, 0, sizeof memory);
  // Channel 1 in use on 121.500 MHz, 2..19 blank on 118.000 MHz, no names.
  for (int ch = 0; ch < 19; ++ch) {
    if (ch == 0)
      put_freq(memory, 0, 0x36, 0x45, 0x00);
    else
      put_freq(memory, 8 * ch, 0x35, 0x40, 0x00);
    // Channel records are 8 bytes apart, the last at 8 * 18 = 0x90; each channel also has one byte
    // here, from 0xB0 to 0xC2.
    memory.bytes[0xB0 + ch] = ch == 0 ? 0x00 : 0x80;
  }
  put_freq(memory, 0x98, 0x36, 0x45, 0x00);  // default frequency 121.500
  memory.bytes[0x9C] = 0x80;
  put_freq(memory, 0xC4, 0x35, 0x40, 0x00);  // band 1: 118.000 .. 136.975
  put_freq(memory, 0xC7, 0x41, 0x09, 0x25);
  put_freq(memory, 0xCA, 0x32, 0x40, 0x00);  // band 2: 108.000 .. 117.975
  put_freq(memory, 0xCD, 0x35, 0x39, 0x25);
  memset(memory.bytes + COMMENT_AT, ' ', COMMENT_SIZE);
  memcpy(memory.bytes + TAG_AT, FORMAT_TAG, TAG_SIZE);
}

// The spacing bit sits above the two band plan bits. The default identity (0, 1, 1) gives 0x30 | 0
// | 4 = 0x34 and 0x30 | 1 = 0x31, the characters "41".
std::string identity_bytes(const Identity& id) {
  std::string bytes;
  bytes += static_cast<char>(0x30 | (id.band_plan & 3) | ((id.spacing_833 & 1) << 2));
  bytes += static_cast<char>(0x30 | (id.edges_settable & 1));
  return bytes;
}

bool radio_open(const std::string& radio_folder, const std::string& program_folder, int port,
                Radio& radio, std::string& error) {
  if (!is_directory(radio_folder) && mkdir(radio_folder.c_str(), 0755) != 0 && errno != EEXIST) {
    error = "cannot create the radio folder " + radio_folder;
    return false;
  }
  std::string base = radio_folder + "/COM" + std::to_string(port);

  std::string identity_path = base + ".ID";
  std::string text;
  ReadStatus status = read_bounded(identity_path, MAX_IDENTITY_FILE, text);
  if (status == ReadStatus::missing) {
    radio.identity = DEFAULT_IDENTITY;
    if (!replace_file(identity_path, identity_text(radio.identity))) {
      error = "cannot create " + identity_path;
      return false;
    }
  } else if (status != ReadStatus::ok) {
    error = identity_path + (status == ReadStatus::too_big ? " is too big" : " cannot be read");
    return false;
  } else if (!parse_identity(text, radio.identity, error)) {
    error = identity_path + ": " + error;
    return false;
  }

  // Must be set before radio_store() below, which writes to this path.
  radio.memory_path = base + ".ICF";
  if (file_exists(radio.memory_path)) return load_memory_file(radio.memory_path, radio.memory, error);
  std::string initial = entry_in(program_folder, INITIAL_IMAGE);
  if (file_exists(initial)) {
    if (!load_memory_file(initial, radio.memory, error)) return false;
  } else {
    default_memory(radio.memory);
  }
  return radio_store(radio, radio.memory, error);
}

bool radio_store(Radio& radio, const Memory& memory, std::string& error) {
  // The file goes first: if it cannot be written, the new image is not copied into the Radio. On
  // first use `memory` is radio.memory itself, and the copy below changes nothing.
  if (!replace_file(radio.memory_path, memory_text(radio.identity, memory))) {
    error = "cannot write " + radio.memory_path;
    return false;
  }
  radio.memory = memory;
  return true;
}

}  // namespace kpcl
