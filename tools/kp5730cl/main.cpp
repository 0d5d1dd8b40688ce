// KP5730CL: a stand-in for the radio's clone driver. It answers the
// editor's command lines (see command_line.h) through the exchange file
// named by argv[1] in the working directory, and simulates one radio per
// port, kept in a radio folder (see radio.h).
//
// Jobs and what the exchange file holds afterwards (CR LF line ends):
//   /JT  the timing value, a decimal number, as its only line
//   /JI  the identity header: model code and revision, then "#", the two
//        identity bytes and the radio's 16-character comment
//   /JR  the radio's whole memory: the identity header as above, then 16
//        data lines of 16 bytes
//   /JW  takes the exchange file's image into the radio when it is valid
//        (well-formed lines, line 1 of the job's model, every address
//        00..FF, the format tag) and answers "*83"; an image it refuses,
//        or a radio of another model, gets "*82" and leaves the radio as
//        it was. Line 1's revision is not checked (the editor sends 0000).
//
// Exit status: 0 whenever the exchange file was written (or left empty on
// purpose); 2 for a bad command line, 3 when the radio folder or a setting
// is unusable, 4 when the exchange file cannot be written; a one-line
// message goes to stderr then.
//
// Environment settings:
//   KP5730CL_RADIO_DIR  the radio folder (relative names from the working
//                       directory); default: "radio" beside this program's
//                       own file, symbolic links resolved
//   KP5730CL_FAIL       failure injection, grammar in faults.h
//   KP5730CL_LOG        a file to which every run appends its argument
//                       vector, argv[0] included, as one JSON array of
//                       strings per line; bytes outside 0x20..0x7E and
//                       the characters " and \ are escaped (\u00XX, \", \\)
//
// Files touched: the exchange file, the radio folder, the log, and the
// initial image KP5730IN.ICF of the program folder, which is only read.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clone_text.h"
#include "command_line.h"
#include "faults.h"
#include "files.h"
#include "radio.h"

namespace kpcl {
namespace {

constexpr int EXIT_USAGE = 2;
constexpr int EXIT_SETUP = 3;
constexpr int EXIT_EXCHANGE = 4;
constexpr size_t MAX_EXCHANGE = 64 * 1024;
constexpr char TIMING_VALUE[] = "1000";
constexpr char REPORT_WRITTEN[] = "83";
constexpr char REPORT_REFUSED[] = "82";

// Messages may quote outside input; keep them to one printable line.
int fail(int status, const std::string& message) {
  std::string line = "KP5730CL: ";
  for (char c : message) line += (c >= 0x20 && c <= 0x7E) ? c : '?';
  fprintf(stderr, "%s\n", line.c_str());
  return status;
}

const char* setting(const char* name) {
  const char* value = getenv(name);
  return value && *value ? value : nullptr;
}

void log_arguments(int argc, char** argv) {
  const char* path = setting("KP5730CL_LOG");
  if (!path) return;
  static constexpr char HEX[] = "0123456789abcdef";
  std::string line = "[";
  for (int i = 0; i < argc; ++i) {
    if (i > 0) line += ',';
    line += '"';
    for (const char* p = argv[i]; *p; ++p) {
      unsigned char c = static_cast<unsigned char>(*p);
      if (c == '"' || c == '\\') {
        line += '\\';
        line += static_cast<char>(c);
      } else if (c < 0x20 || c > 0x7E) {
        line += "\\u00";
        line += HEX[c >> 4];
        line += HEX[c & 15];
      } else {
        line += static_cast<char>(c);
      }
    }
    line += '"';
  }
  line += "]\n";
  if (!append_line(path, line)) fail(0, std::string("cannot append to the log ") + path);
}

int answer(const std::string& exchange, const std::string& text) {
  if (!write_whole(exchange, text)) return fail(EXIT_EXCHANGE, "cannot write " + exchange);
  return 0;
}

int report(const std::string& exchange, const char* number) {
  return answer(exchange, std::string("*") + number + "\r\n");
}

// Why the exchange file's image cannot go into the radio; empty when it can.
std::string refusal(const std::string& exchange, const CommandLine& command, const Radio& radio,
                    Memory& image) {
  if (strcmp(radio.identity.model, command.model) != 0)
    return std::string("the radio is model ") + radio.identity.model;
  std::string text;
  ReadStatus status = read_bounded(exchange, MAX_EXCHANGE, text);
  if (status == ReadStatus::missing) return "no exchange file";
  if (status == ReadStatus::too_big) return "the exchange file is too big";
  if (status != ReadStatus::ok) return "the exchange file cannot be read";
  CloneText parsed;
  ParseOutcome outcome = parse_clone_text(text.data(), text.size(), parsed);
  if (!outcome.ok) return "line " + std::to_string(outcome.line) + ": " + outcome.what;
  if (strcmp(parsed.model, command.model) != 0)
    return std::string("the image is of model ") + parsed.model;
  int missing = first_missing(parsed.seen);
  if (missing >= 0) return "the image lacks address " + address_text(missing);
  if (!has_format_tag(parsed.memory)) return "the image has another format tag";
  image = parsed.memory;
  return "";
}

int run(int argc, char** argv) {
  log_arguments(argc, argv);
  CommandLine command;
  std::string error;
  if (!parse_command_line(argc, argv, command, error)) return fail(EXIT_USAGE, error);
  Faults faults;
  if (!parse_faults(setting("KP5730CL_FAIL"), command.job, faults, error))
    return fail(EXIT_SETUP, error);

  if (faults.exit_set) return faults.exit_status;
  std::string exchange = entry_in(".", command.exchange);
  if (faults.silent) return answer(exchange, "");
  if (faults.report_set) return report(exchange, faults.report);
  if (command.job == Job::probe)
    return answer(exchange, std::string(faults.probe_set ? faults.probe : TIMING_VALUE) + "\r\n");

  std::string program = program_folder(argv[0]);
  const char* folder = setting("KP5730CL_RADIO_DIR");
  Radio radio;
  if (!radio_open(folder ? folder : program + "/radio", program, command.port, radio, error))
    return fail(EXIT_SETUP, error);

  Identity shown = radio.identity;
  if (faults.model_set) memcpy(shown.model, faults.model, sizeof shown.model);
  if (faults.revision_set) memcpy(shown.revision, faults.revision, sizeof shown.revision);

  switch (command.job) {
    case Job::identify:
      return answer(exchange,
                    clone_header(shown.model, shown.revision, identity_bytes(shown), radio.memory));
    case Job::read: {
      Memory memory = radio.memory;
      if (faults.tag_set) memcpy(memory.bytes + TAG_AT, faults.tag, TAG_SIZE);
      AddressSet present;
      for (int a = 0; a < MEMORY_SIZE; ++a) present.has[a] = !faults.missing.has[a];
      return answer(exchange, clone_text(shown.model, shown.revision, identity_bytes(shown), memory,
                                         &present));
    }
    case Job::write: {
      Memory image;
      std::string why = refusal(exchange, command, radio, image);
      if (!why.empty()) {
        fail(0, "image refused: " + why);
        return report(exchange, REPORT_REFUSED);
      }
      for (int a = 0; a < MEMORY_SIZE; ++a)
        if (faults.stored.has[a]) image.bytes[a] = faults.stored_value.bytes[a];
      if (!radio_store(radio, image, error)) return fail(EXIT_SETUP, error);
      return faults.noconfirm ? 0 : report(exchange, REPORT_WRITTEN);
    }
    case Job::probe:
      break;
  }
  return 0;
}

}  // namespace
}  // namespace kpcl

int main(int argc, char** argv) { return kpcl::run(argc, argv); }
