// Runs the built KP5730CL as the editor does (no shell, working directory
// the program folder) on a fresh temporary program folder per test.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace driver_test {

struct Image {
  uint8_t bytes[256];
};

// A memory that differs from the built-in default everywhere it can.
Image fixture_image();
// The 16 data lines of an image, upper-case hex, CR LF.
std::string data_lines(const Image& image);
// One data line for `count` bytes from `address`.
std::string data_line(const Image& image, int address, int count);
// A whole clone data text: line 1, "#" + line2, the data lines.
std::string clone_file(const std::string& line1, const std::string& line2, const Image& image);
// The comment as line 2 carries it: bytes outside 0x20..0x7F as blanks.
std::string comment_of(const Image& image);

struct Outcome {
  int status;  // exit status, -1 when the program did not exit normally
  std::string stderr_text;
};

// Argument vectors of the editor, without argv[0].
std::vector<std::string> probe_args();
std::vector<std::string> identify_args(char port = '1');
std::vector<std::string> read_args(char port = '1');
std::vector<std::string> write_args(char port = '1');

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs KP5730CL from the program folder with argv[0] "KP5730CL" and the
  // test's environment without any KP5730CL_ setting, plus `env`.
  Outcome run(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
  Outcome run_in(const std::string& cwd, const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env);

  // The program folder gets the fixture image as KP5730IN.ICF.
  void install_initial_image(const Image& image);

  std::string exchange() const { return read(prog + "/KP5730.ICT"); }
  void set_exchange(const std::string& text) const { write(prog + "/KP5730.ICT", text); }
  std::string radio_file(const char* name) const { return read(prog + "/radio/" + name); }

  static std::string read(const std::string& path);
  static void write(const std::string& path, const std::string& text);
  static bool exists(const std::string& path);

  std::string root;  // the temporary folder
  std::string prog;  // root/prog: KP5730CL and its initial image
};

}  // namespace driver_test
