#include "app/batch_mode.h"

#include <cstdio>
#include <cstring>

#include "app/command_line.h"
#include "app/shared_buffers.h"
#include "app/startup.h"
#include "commands/dispatcher.h"
#include "commands/print.h"
#include "files/channel_csv.h"
#include "files/clone_file.h"
#include "files/options.h"
#include "files/settings.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "image/image_diff.h"
#include "platform/platform.h"
#include "platform/posix/posix_platform.h"
#include "screen/main_loop.h"
#include "screen/windows.h"
#include "sheets/screen_order.h"
#include "sheets/sheet_contents.h"
#include "sheets/sheet_table.h"
#include "text/directories.h"
#include "text/resource_keys.h"
#include "text/text_fields.h"
#include "text/text_resources.h"
#include "text/text_utils.h"

namespace {

enum class Command { none, export_csv, import_csv, check, print, diff, help, version };

struct BatchArgs {
  Command command = Command::none;
  const char* file = nullptr;     // the clone data file, or for an import the CSV
  const char* out = nullptr;      // where an export goes (standard output when none); the other file of a diff
  const char* into = nullptr;     // the clone data file an import starts from
  const char* output = nullptr;   // where an import goes
};

// What makes the arguments no command, and the argument it is about.
struct UsageError {
  const char* key;
  const char* argument;
};

struct OptionName {
  const char* name;
  Command command;   // none: --into or --output
};
constexpr OptionName OPTIONS[] = {
    {"--export-csv", Command::export_csv}, {"--import-csv", Command::import_csv},
    {"--check", Command::check},           {"--print", Command::print},
    {"--diff", Command::diff},
    {"--help", Command::help},             {"--version", Command::version},
    {"--into", Command::none},             {"--output", Command::none},
};

bool takes_file(Command c) { return c != Command::help && c != Command::version; }

bool is_long_option(const char* arg) { return arg[0] == '-' && arg[1] == '-'; }

// The arguments after the program name into `a`; false with `e` set when
// they make no command.
bool parse_arguments(int argc, char** argv, BatchArgs& a, UsageError& e) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg == nullptr) continue;
    if (!is_long_option(arg)) {
      if (is_option_group(arg)) {
        e = {keys::cmd_editor_option, arg};
        return false;
      }
      if ((a.command != Command::export_csv && a.command != Command::diff) || a.out != nullptr) {
        e = {keys::cmd_extra, arg};
        return false;
      }
      a.out = arg;
      continue;
    }
    // "--name value" or "--name=value".
    const char* equals = std::strchr(arg, '=');
    const size_t name_length = equals != nullptr ? static_cast<size_t>(equals - arg) : std::strlen(arg);
    const OptionName* option = nullptr;
    for (const OptionName& o : OPTIONS)
      if (std::strlen(o.name) == name_length && std::strncmp(o.name, arg, name_length) == 0) option = &o;
    if (option == nullptr) {
      e = {keys::cmd_unknown, arg};
      return false;
    }
    const bool wants_value = option->command == Command::none || takes_file(option->command);
    const char* value = nullptr;
    if (wants_value) {
      value = equals != nullptr ? equals + 1 : (i + 1 < argc ? argv[++i] : nullptr);
      if (value == nullptr || value[0] == '\0' || is_long_option(value)) {
        e = {keys::cmd_need_file, option->name};
        return false;
      }
    } else if (equals != nullptr) {
      e = {keys::cmd_unknown, arg};
      return false;
    }
    if (option->command == Command::none) {
      const char*& slot = std::strcmp(option->name, "--into") == 0 ? a.into : a.output;
      if (slot != nullptr) {
        e = {keys::cmd_twice, option->name};
        return false;
      }
      slot = value;
      continue;
    }
    if (a.command != Command::none) {
      e = {keys::cmd_extra, arg};
      return false;
    }
    a.command = option->command;
    a.file = value;
  }
  if (a.command == Command::none || ((a.into != nullptr || a.output != nullptr) && a.command != Command::import_csv)) {
    e = {keys::cmd_no_command, nullptr};
    return false;
  }
  if (a.command == Command::import_csv && a.output == nullptr) {
    e = {keys::cmd_no_output, nullptr};
    return false;
  }
  if (a.command == Command::diff && a.out == nullptr) {
    e = {keys::cmd_need_second, "--diff"};
    return false;
  }
  return true;
}

// ---- Output ----

// A resource text for a line of its own: without the blanks the message
// line wants around it.
const char* console_text(const char* key, int16_t line = 0) {
  static char text[TEXT_RESULT_SIZE];
  copy_limited(text, sizeof text, text_line_n(key, line), TEXT_RESULT_SIZE - 1);
  return trim_text(text);
}

// "kp5730: subject: text" on standard error; no subject when null.
void say(const char* subject, const char* text) {
  char line[2 * TEXT_RESULT_SIZE];
  copy_limited(line, sizeof line, text, 2 * TEXT_RESULT_SIZE - 1);
  std::fputs(console_text(keys::cmd_prefix), stderr);
  std::fputc(' ', stderr);
  if (subject != nullptr) {
    // A path's control characters would act on the terminal.
    for (const char* p = subject; *p != '\0'; ++p)
      std::fputc(static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F ? '?' : *p, stderr);
    std::fputs(": ", stderr);
  }
  std::fputs(line, stderr);
  std::fputc('\n', stderr);
}

void say_key(const char* subject, const char* key) { say(subject, console_text(key)); }

void write_section(const char* key, std::FILE* to, int16_t first = 0, int16_t last = INT16_MAX) {
  int16_t width = 0, count = 0;
  measure_section(key, width, count);
  for (int16_t i = first; i < count && i <= last; ++i) {
    char line[TEXT_RESULT_SIZE];
    copy_limited(line, sizeof line, text_line_n(key, i), TEXT_RESULT_SIZE - 1);
    strip_newlines(line);
    std::fputs(line, to);
    std::fputc('\n', to);
  }
}

// The printout's lines, which the print operations write with line feeds,
// go to standard output with the CR LF of a printer or print file.
class StandardOutput : public platform::DosStream {
 public:
  char* read_line(char*, int) override { return nullptr; }
  size_t read(void*, size_t) override { return 0; }
  bool write(const void* data, size_t size) override {
    const char* bytes = static_cast<const char*>(data);
    for (size_t i = 0; i < size; ++i) {
      if (bytes[i] == '\n' && std::fputc('\r', stdout) == EOF) return false;
      if (std::fputc(bytes[i], stdout) == EOF) return false;
    }
    return true;
  }
  long tell() override { return -1; }
  bool seek(long) override { return false; }
  bool at_end() override { return true; }
  bool failed() override { return std::ferror(stdout) != 0; }
  void clear_error() override { std::clearerr(stdout); }
};

// The window engine draws into its planes only: printing reads them, and
// nothing is shown.
class HeadlessDisplay : public platform::Display {
 public:
  void read_size(int& columns, int& rows) override {
    columns = 80;
    rows = 25;
  }
  void store_cells(int, int, const uint8_t*, const uint8_t*, int) override {}
  void show_rows(int, int) override {}
  void set_cursor_shape(platform::CursorShape) override {}
  void set_cursor_position(int, int) override {}
  void console_clear() override {}
  void console_write(const char*) override {}
  bool take_resize() override { return false; }
};

// No key ever comes: the text indexer asks whether one waits.
class NoKeyboard : public platform::Keyboard {
 public:
  bool peek_key(uint16_t&) override { return false; }
  uint16_t take_key() override { return 0; }
  uint8_t shift_flags() override { return 0; }
  void poll(int) override {}
};

// ---- Files by host path ----

enum class Use { read, write };

// A file not there yet is made as the host path spells its name; the DOS
// path names it in upper case.
void keep_host_spelling(const char* host, char* dos) {
  const char* slash = std::strrchr(host, '/');
  const char* name = slash != nullptr ? slash + 1 : host;
  const size_t n = std::strlen(name), length = std::strlen(dos);
  if (n == 0 || n > length) return;
  char* tail = dos + length - n;
  for (size_t i = 0; i < n; ++i)
    if (upcase_char(tail[i]) != upcase_char(name[i])) return;
  std::memcpy(tail, name, n);
}

// The DOS path that reaches the host file; false, with the message said,
// when there is none.
bool dos_path_for(const char* host, Use use, char* dos, size_t size) {
  bool is_folder = false;
  const int found = platform::dos().dos_path_of_host(host, dos, static_cast<int>(size), is_folder);
  if (found == platform::DOS_OK && is_folder) {
    say_key(host, keys::cmd_folder);
    return false;
  }
  if (found == platform::DOS_OK) {
    if (platform::dos().exists(dos)) return true;
    if (use == Use::write) {
      keep_host_spelling(host, dos);
      return true;
    }
    say_key(host, keys::file_not_found);
    return false;
  }
  if (found == platform::DOS_FILE_NOT_FOUND)
    say_key(host, use == Use::read ? keys::file_not_found : keys::cmd_dos_name);
  else
    say_key(host, keys::folder_error);
  return false;
}

// What is wrong with a clone data file, from the reader's result and, for
// a header it refused, the header check.
const char* load_problem(const char* dos, int16_t result) {
  const uint16_t bits = static_cast<uint16_t>(result);
  if (bits & ICF_MISSING) return keys::file_not_found;
  if (bits & ICF_CANNOT_OPEN) return keys::file_unreadable;
  if ((bits & ICF_ERROR_REPORT) == ICF_ERROR_REPORT) return keys::cmd_error_report;
  if (bits & ICF_BAD_FORMAT) {
    CloneInfo info{};
    switch (icf_header(dos, info, IcfMode::clone)) {
      case HEADER_ERROR_REPORT: return keys::cmd_error_report;
      case HEADER_OTHER_MODEL: return keys::cmd_other_model;
      case HEADER_REVISION: return keys::identity_other_revision;
      default: return keys::cmd_bad_format;
    }
  }
  if (bits & ICF_OUTSIDE_MAP) return keys::file_outside_map;
  if (bits & ICF_MAP_MISSING) return keys::file_map_missing;
  if (bits & ICF_OTHER_MODEL) return keys::cmd_other_model;
  if (bits & ICF_BAD_TAG) return keys::cmd_bad_tag;
  return keys::file_unreadable;
}

// Reads the clone data file into the main image with every check of a load;
// it becomes the current file, as a load makes it.
bool load_clone_file(const char* host) {
  char dos[DOS_PATH_SIZE];
  if (!dos_path_for(host, Use::read, dos, sizeof dos)) return false;
  const int16_t result = icf_read(dos, *document().main, IcfMode::clone, nullptr);
  if (result != 0) {
    say_key(host, load_problem(dos, result));
    return false;
  }
  const char* name = std::strrchr(dos, '\\');
  document_set_file(name != nullptr ? name + 1 : dos, nullptr);
  return true;
}

// The bytes as the whole new content of the host file, which keeps its
// old content unless they are completely written.
bool write_host_file(const char* host, const char* data, size_t size) {
  char dos[DOS_PATH_SIZE];
  if (!dos_path_for(host, Use::write, dos, sizeof dos)) return false;
  platform::DosStream* stream = platform::dos().open_replacing(dos, false);
  bool ok = stream != nullptr && stream->write(data, size) && platform::dos().commit(stream);
  if (stream != nullptr) ok = platform::dos().close(stream) && ok;
  if (!ok) say_key(host, keys::file_unwritable);
  return ok;
}

char csv_text[CSV_TEXT_MAX + 1];

// At most one byte more than the import takes, so that it can tell a file too large.
bool read_csv_file(const char* host, size_t& size) {
  char dos[DOS_PATH_SIZE];
  if (!dos_path_for(host, Use::read, dos, sizeof dos)) return false;
  platform::DosStream* stream = platform::dos().open(dos, "rb");
  if (stream == nullptr) {
    say_key(host, keys::file_unreadable);
    return false;
  }
  size = stream->read(csv_text, sizeof csv_text);
  const bool failed = stream->failed();
  platform::dos().close(stream);
  if (failed) say_key(host, keys::file_unreadable);
  return !failed;
}

// ---- The commands ----

int export_csv(const BatchArgs& a) {
  if (!load_clone_file(a.file)) return BATCH_REFUSED;
  char text[CSV_EXPORT_SIZE];
  const size_t size = csv_export(*document().main, text, sizeof text);
  if (a.out != nullptr) return write_host_file(a.out, text, size) ? BATCH_DONE : BATCH_REFUSED;
  const bool ok = std::fwrite(text, 1, size, stdout) == size && std::fflush(stdout) == 0;
  return ok ? BATCH_DONE : BATCH_REFUSED;
}

int import_csv(const BatchArgs& a) {
  // Without --into the import starts from the initial image, as a new file does.
  if (a.into != nullptr && !load_clone_file(a.into)) return BATCH_REFUSED;
  size_t size = 0;
  if (!read_csv_file(a.file, size)) return BATCH_REFUSED;
  static CsvImportPlan plan;
  const CsvRules rules = csv_rules_in_use();
  csv_plan_import(csv_text, size, rules, plan);
  if (plan.refused_rows != 0) {
    char line[TEXT_RESULT_SIZE * 2];
    for (int16_t i = 0; i < plan.refusals_listed; ++i) {
      csv_refusal_text(plan.refusals[i], rules.spacing_833, line, sizeof line);
      say(a.file, line);
    }
    if (plan.refused_rows > plan.refusals_listed) {
      csv_more_refused_text(plan, line, sizeof line);
      say(a.file, line);
    }
    format_numbers(line, sizeof line, console_text(keys::cmd_refused), &plan.refused_rows, 1);
    say(nullptr, line);
    return BATCH_REFUSED;
  }
  csv_apply_import(plan, *document().main, options().import_blanks_unnamed);
  char dos[DOS_PATH_SIZE];
  if (!dos_path_for(a.output, Use::write, dos, sizeof dos)) return BATCH_REFUSED;
  if (!icf_write(dos, *document().main, IcfMode::clone, 1, 0)) {
    say_key(a.output, keys::file_unwritable);
    return BATCH_REFUSED;
  }
  return BATCH_DONE;
}

// Every channel field and setting in which the second file differs from
// the first, one line each, as the File menu's comparison lists them.
// Equal files print nothing and end with 0; different ones end with 1, as
// scripts expect of a comparison.
int diff_files(const BatchArgs& a) {
  if (!load_clone_file(a.file)) return BATCH_REFUSED;
  char dos[DOS_PATH_SIZE];
  if (!dos_path_for(a.out, Use::read, dos, sizeof dos)) return BATCH_REFUSED;
  static CloneImage other;
  const int16_t result = icf_read(dos, other, IcfMode::clone, nullptr);
  if (result != 0) {
    say_key(a.out, load_problem(dos, result));
    return BATCH_REFUSED;
  }
  static ImageDiff differences;
  if (image_diff(*document().main, other, {0, false}, differences) == 0) return BATCH_DONE;
  char line[TEXT_RESULT_SIZE];
  diff_heading(line, sizeof line);
  std::printf("%s\n", line);
  for (int16_t i = 0; i < differences.count; ++i) {
    diff_line(differences.items[i], line, sizeof line);
    std::printf("%s\n", line);
  }
  std::fflush(stdout);
  return BATCH_REFUSED;
}

// Every screen, as the Print menu's "all views" prints them.
int print_all(const BatchArgs& a) {
  if (!load_clone_file(a.file)) return BATCH_REFUSED;
  screen_init();
  sheets_define_startup();
  sheets_set_cell_renderer(cell_text);
  sheets_reset();
  sheets_set_current(nth_table(0));
  sheets_set_root(nth_table(0));
  StandardOutput out;
  PrintJob job{&out};
  bool ok = true;
  const int16_t tables = table_count();
  for (int16_t i = 0; i < tables; ++i) {
    ok = print_heading(job) && ok;
    ok = print_sheets(job, nth_table(i)) && ok;
    ok = print_sheets(job, nullptr) && ok;
  }
  ok = std::fflush(stdout) == 0 && ok;
  return ok ? BATCH_DONE : BATCH_REFUSED;
}

// What a start of the editor reads, without the terminal: the program's
// folder, its texts, settings and options, and the initial image. Nothing
// here is written back.
void start_without_terminal(int argc, char** argv) {
  platform::install_posix_dos_services(argc, argv);
  static HeadlessDisplay display;
  static NoKeyboard keyboard;
  platform::Services services;
  services.display = &display;
  services.keyboard = &keyboard;
  platform::install(services);
  platform::set_device_error_handler(critical_error_handler);
  allocate_shared_buffers();
  start_dir_reread();
  data_dir_reread();
  enter_program_dir();
  handler_stack_reset();
  open_text_resources();
  settings_load_at_start(-1);
  options_load();
  load_start_image();
}

}  // namespace

bool batch_mode_asked(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (argv[i] != nullptr && is_long_option(argv[i])) return true;
  return false;
}

int batch_mode_run(int argc, char** argv) {
  start_without_terminal(argc, argv);
  BatchArgs a;
  UsageError e{};
  if (!parse_arguments(argc, argv, a, e)) {
    say_key(e.argument, e.key);
    std::fputs(console_text(keys::cmd_try), stderr);
    std::fputc('\n', stderr);
    return BATCH_USAGE;
  }
  switch (a.command) {
    case Command::help:
      write_section(keys::cmd_help, stdout);
      return BATCH_DONE;
    case Command::version:
      write_section(keys::version, stdout, 1, 2);
      return BATCH_DONE;
    case Command::export_csv: return export_csv(a);
    case Command::import_csv: return import_csv(a);
    case Command::check: return load_clone_file(a.file) ? BATCH_DONE : BATCH_REFUSED;
    case Command::print: return print_all(a);
    case Command::diff: return diff_files(a);
    case Command::none: break;
  }
  return BATCH_USAGE;
}
