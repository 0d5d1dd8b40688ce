// Failure injection, from the environment setting KP5730CL_FAIL: a list of
// entries separated by ";", each "[JOB:]MODE", JOB one of JT, JI, JR, JW
// (any case; without it the entry applies to every job):
//
//   silent         exit 0, the exchange file left empty (no answer)
//   exit=N         exit with status N (0..255) at once, files untouched
//   report=N       the exchange file holds the error report "*N" (N decimal,
//                  optionally negative); a write takes nothing
//   probe=TEXT     the probe's first line is TEXT (up to 40 printable
//                  characters, may be empty) instead of the timing value
//   model=MMMM     the identity and the read carry this model code
//   revision=RRRR  ... and this revision (4 digits)
//   missing=AA[-BB] the read leaves out addresses AA..BB (hex)
//   tag=TEXT       the read carries TEXT (blank-padded to 16) as format tag
//   noconfirm      a write takes a valid image but leaves the exchange
//                  file as it was, without the report *83
//   store=AA:VV    a write stores the byte VV at address AA instead of
//                  the image's (both hex); given again for more bytes
//
// Of exit, silent and report the first in that order wins; the rest shape
// a job's normal answer and are ignored by jobs they do not concern.
// Example: KP5730CL_FAIL="JI:report=81;JR:missing=9E"
#pragma once
#include <string>

#include "clone_text.h"
#include "command_line.h"

namespace kpcl {

struct Faults {
  bool exit_set;
  int exit_status;
  bool silent;
  bool report_set;
  char report[12];
  bool probe_set;
  char probe[41];
  bool model_set;
  char model[5];
  bool revision_set;
  char revision[5];
  bool any_missing;
  AddressSet missing;
  bool tag_set;
  char tag[TAG_SIZE + 1];
  bool noconfirm;
  bool any_stored;
  AddressSet stored;      // addresses a write stores otherwise ...
  Memory stored_value;    // ... and what it stores there
};

// The entries of `spec` (nullptr: none) that apply to `job`. Every entry
// is checked, whichever job it names; false with a reason on a bad one.
bool parse_faults(const char* spec, Job job, Faults& out, std::string& error);

}  // namespace kpcl
