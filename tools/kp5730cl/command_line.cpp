/*
 * Turns the program's arguments into a CommandLine: the exchange file name first, then slash
 * options in any order, of which the job and the port are used. The job letter is looked up in a
 * table and decides whether a model and revision must follow. Parsing stops at the first bad
 * argument with a reason, and the result is complete only when true is returned.
 */
#include "command_line.h"

#include <cstring>

#include "clone_text.h"

namespace kpcl {
namespace {

constexpr size_t MAX_ARGUMENT = 64;

struct JobLetter {
  char letter;
  Job job;
};
constexpr JobLetter JOB_LETTERS[] = {
    {'T', Job::probe}, {'I', Job::identify}, {'R', Job::read}, {'W', Job::write}};

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The fields after model and revision (",,,,0"): commas and decimal digits.
bool valid_tail(const char* text) {
  // The leading comma is what refuses a fifth revision digit: "2078,00001" leaves "1" as its tail.
  if (*text != '\0' && *text != ',') return false;
  for (; *text; ++text)
    if (*text != ',' && (*text < '0' || *text > '9')) return false;
  return true;
}

bool parse_job(const char* arg, CommandLine& out, std::string& error) {
  size_t length = strlen(arg);
  const JobLetter* found = nullptr;
  if (length >= 3)
    for (const JobLetter& entry : JOB_LETTERS)
      if (upper(arg[2]) == entry.letter) found = &entry;
  // An overlong argument is refused here and echoed only up to the limit, so the messages below
  // can quote theirs whole.
  if (!found || length > MAX_ARGUMENT) {
    error = "unknown job " + std::string(arg, length > MAX_ARGUMENT ? MAX_ARGUMENT : length);
    return false;
  }
  out.job = found->job;
  // For "/JR2078,0001,,,,0" this is "2078,0001,,,,0": model at 0, comma at 4, revision at 5, tail
  // at 9.
  const char* rest = arg + 3;
  if (out.job == Job::probe) {
    if (*rest != '\0') {
      error = std::string("malformed job ") + arg;
      return false;
    }
    return true;
  }
  // <model>,<revision>[,fields]
  if (strlen(rest) < 9 || !valid_model(rest, 4) || rest[4] != ',' || !valid_revision(rest + 5, 4) ||
      !valid_tail(rest + 9)) {
    error = std::string("malformed job ") + arg + " (want /J" + found->letter + "MMMM,RRRR)";
    return false;
  }
  memcpy(out.model, rest, 4);
  out.model[4] = '\0';
  memcpy(out.revision, rest + 5, 4);
  out.revision[4] = '\0';
  return true;
}

bool plain_name(const char* name) {
  size_t length = strlen(name);
  return length > 0 && length <= 255 && strchr(name, '/') == nullptr && strcmp(name, ".") != 0 &&
         strcmp(name, "..") != 0;
}

}  // namespace

bool parse_command_line(int argc, char** argv, CommandLine& out, std::string& error) {
  memset(&out, 0, sizeof out);
  // Set after the clearing, which would otherwise leave port 0 when no /P is given.
  out.port = 1;
  if (argc < 2 || !plain_name(argv[1])) {
    error = "the first argument must be the exchange file's name";
    return false;
  }
  // Keeps the pointer without copying, so argv must outlive the result.
  out.exchange = argv[1];
  bool have_job = false;
  for (int i = 2; i < argc; ++i) {
    const char* arg = argv[i];
    // Arguments without a slash, and a lone slash, are passed over without an error.
    if (arg[0] != '/' || arg[1] == '\0') continue;
    char option = upper(arg[1]);
    if (option == 'J') {
      if (have_job) {
        error = "more than one job";
        return false;
      }
      if (!parse_job(arg, out, error)) return false;
      have_job = true;
    } else if (option == 'P') {
      // "/P1,9600": the port digit is the third character.
      if (strlen(arg) < 3 || arg[2] < '1' || arg[2] > '9') {
        error = "malformed port argument (want /P<digit>,...)";
        return false;
      }
      // Only this one digit counts: "/P12" also gives port 1.
      out.port = arg[2] - '0';
    }
    // /T, /S, /B and /W tune the serial line, which is simulated here.
  }
  // Can be tested only after the loop, because the job may stand anywhere among the options.
  if (!have_job) {
    error = "no job (/JT, /JI, /JR or /JW)";
    return false;
  }
  return true;
}

const char* job_name(Job job) {
  switch (job) {
    case Job::probe: return "JT";
    case Job::identify: return "JI";
    case Job::read: return "JR";
    case Job::write: return "JW";
  }
  return "";
}

}  // namespace kpcl
