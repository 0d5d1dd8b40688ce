/*
 * Builds images, clone texts and argument lists, and runs the driver as a child process in a
 * temporary folder made anew for each test. SetUp creates the folder and copies the driver into
 * it, so it must succeed before anything can be run. A test then places its input files, runs the
 * driver and compares the exit status, the error text and the files left behind. The text helpers
 * build on each other: single rows form the data lines, and two header lines in front of them make
 * a clone file.
 */
#include "driver_harness.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace driver_test {

namespace fs = std::filesystem;

Image fixture_image() {
  Image image;
  // The factor 7 is odd, so the 256 values are all different before the two texts go in: address 0
  // gives 3, and address 37 gives 262, stored as 6.
  for (int a = 0; a < 256; ++a) image.bytes[a] = static_cast<uint8_t>(a * 7 + 3);
  memcpy(image.bytes + 0xE0, "TOWER 118.1 GND ", 16);
  memcpy(image.bytes + 0xF0, "ZorvCloneFormat3", 16);
  return image;
}

// The address and count must stay within the 256 bytes. Fourteen bytes from 0x90 start with
// "00900E", followed by 28 hex digits.
std::string data_line(const Image& image, int address, int count) {
  char text[8];
  snprintf(text, sizeof text, "%04X%02X", address, count);
  std::string line = text;
  for (int i = 0; i < count; ++i) {
    snprintf(text, sizeof text, "%02X", image.bytes[address + i]);
    line += text;
  }
  return line + "\r\n";
}

std::string data_lines(const Image& image) {
  std::string lines;
  for (int a = 0; a < 256; a += 16) lines += data_line(image, a, 16);
  return lines;
}

std::string comment_of(const Image& image) {
  std::string comment;
  for (int i = 0; i < 16; ++i) {
    uint8_t c = image.bytes[0xE0 + i];
    comment += (c >= 0x20 && c <= 0x7F) ? static_cast<char>(c) : ' ';
  }
  return comment;
}

std::string clone_file(const std::string& line1, const std::string& line2, const Image& image) {
  return line1 + "\r\n#" + line2 + "\r\n" + data_lines(image);
}

std::vector<std::string> probe_args() { return {"KP5730.ICT", "/S", "/JT"}; }

static std::string comset(char port) { return std::string("/P") + port + ",9600"; }

std::vector<std::string> identify_args(char port) {
  return {"KP5730.ICT", comset(port), "/JI2078,0000", "/T1000", "/S", "/B10"};
}
std::vector<std::string> read_args(char port) {
  return {"KP5730.ICT", comset(port), "/JR2078,0001,,,,0", "/T1000", "/S", "/B10"};
}
std::vector<std::string> write_args(char port) {
  return {"KP5730.ICT", comset(port), "/JW2078,0000,,,,0", "/T1000", "/S", "/B10", "/W"};
}

void DriverTest::SetUp() {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kp5730cl-test-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  ASSERT_NE(mkdtemp(name.data()), nullptr);
  root = name.data();
  prog = root + "/prog";
  ASSERT_EQ(mkdir(prog.c_str(), 0755), 0);
  std::error_code error;
  fs::copy_file(KP_PROGRAM_DIR "/KP5730CL", prog + "/KP5730CL", error);
  ASSERT_FALSE(error) << "the driver is not built: " << error.message();
}

void DriverTest::TearDown() {
  std::error_code error;
  // An empty root means that SetUp failed before making the folder. The error code keeps a failed
  // removal from throwing.
  if (!root.empty()) fs::remove_all(root, error);
}

void DriverTest::install_initial_image(const Image& image) {
  write(prog + "/KP5730IN.ICF", clone_file("20780001", comment_of(image), image));
}

Outcome DriverTest::run(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  return run_in(prog, prog + "/KP5730CL", args, env);
}

Outcome DriverTest::run_in(const std::string& cwd, const std::string& program,
                       const std::vector<std::string>& args, const std::vector<std::string>& env) {
  std::vector<std::string> argv_text = {"KP5730CL"};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers refer to the strings in argv_text, which must not change or grow until the
  // child has started.
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);

  std::vector<std::string> env_text;
  // Inherited driver settings are left out, so the caller's environment cannot change a test; the
  // test's own entries follow.
  for (char** e = environ; *e; ++e)
    if (strncmp(*e, "KP5730CL_", 9) != 0) env_text.push_back(*e);
  env_text.insert(env_text.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string err_path = root + "/stderr.txt";
  pid_t child = fork();
  if (child == 0) {
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The child leaves through _exit, so it neither runs the test program's exit handlers nor
    // flushes its copied buffers.
    if (err < 0 || dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  Outcome result = {-1, ""};
  int status = 0;
  // A failed fork or a death by signal leaves the status at -1.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  result.stderr_text = read(err_path);
  return result;
}

std::string DriverTest::read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void DriverTest::write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

bool DriverTest::exists(const std::string& path) {
  struct stat st;
  // lstat does not follow links, so a dangling link counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace driver_test
