// A program folder for the clone image and file tests: a small text
// resource file, the shipped initial image file, the images allocated and
// the start image loaded, all over a temporary folder.
#pragma once
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "support/test_start.h"
#include "text/directories.h"
#include "image/clone_image.h"
#include "image/document.h"
#include "platform/fake/fake_platform.h"
#include "screen/main_loop.h"
#include "screen/services.h"
#include "support/temp_dos.h"
#include "text/text_resources.h"

namespace clone_fixture {

// "tedge": two lines (25 kHz, 8.33 kHz) per band plan. Plans 1 and 2 are
// told apart by their values; plan 3 holds an empty field, a value the
// codec rejects and a missing default.
inline constexpr char RESOURCES[] =
    "#Dchr\n"
    " -/.+*\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\n"
    "#tedge\n"
    "118.000@136.975@108.000@117.975@121.500\n"
    "118.000@136.99167@108.000@117.975@121.500\n"
    "119.000@137.000@109.000@116.000@120.000\n"
    "119.000@137.00833@109.000@116.000@120.000\n"
    "130.000@140.000@110.000@115.000@135.000\n"
    "130.000@140.01667@110.000@115.000@135.000\n"
    "@118.01@108.000@117.975@\n"
    "@118.01@108.000@117.975@\n"
    "#Bfini\n"
    "KP5730IN.ICF\n"
    "#\n";

inline std::string read_host_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_host_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The shipped initial image file, as the source tree holds it.
inline std::string shipped_initial_image() {
  return read_host_file(std::string(KP_SOURCE_DIR) + "/resources/KP5730IN.ICF");
}

// Text lines joined with CR LF, as a DOS text file holds them.
inline std::string dos_lines(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The program folder is C:\KP5730, current from the start.
struct Folder {
  platform::FakePlatform fakes;
  testsupport::TempDos dos{"KP5730"};

  std::string dir() const { return dos.host("KP5730"); }
  std::string path(const std::string& name) const { return dos.host("KP5730/" + name); }
  void write(const std::string& name, const std::string& bytes) const { write_host_file(path(name), bytes); }
  std::string read(const std::string& name) const { return read_host_file(path(name)); }
};

// Sets up the program folder and (unless told not to) loads the start
// image. Settings: band plan 0, 25 kHz spacing, edges not settable.
inline Folder& setup(bool load = true) {
  // One folder a process, removed at exit with the object.
  static Folder the_folder;
  Folder* folder = &the_folder;
  folder->write("KP5730.OVL", RESOURCES);
  folder->write("KP5730IN.ICF", shipped_initial_image());
  StartOptions options =
      testsupport::start_without({&StartOptions::settings, &StartOptions::screen, &StartOptions::sheets});
  options.start_image = load;
  start_up(options);
  if (load) document_remember_saved();
  return *folder;
}

}  // namespace clone_fixture
