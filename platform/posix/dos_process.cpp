// Child programs, the environment, memory and ports on a POSIX host.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/dos_fs.h"
#include "platform/posix/dos_names.h"
#include "platform/posix/dos_posix.h"
#include "platform/posix/posix_platform.h"

extern char** environ;

namespace platform {

namespace {

constexpr int DOS_INVALID_FORMAT = 11;

// How long a child program asked to end (the editor got SIGHUP or SIGTERM)
// may take before it is killed, and the pace of looking.
constexpr int CHILD_END_GRACE_MS = 2000;
constexpr int CHILD_END_POLL_MS = 20;

// The terminal whose foreground is this process's group, or -1: a child
// gets that foreground while it runs.
int foreground_terminal(bool has_terminal) {
  const int fd = has_terminal ? terminal_fd() : -1;
  return fd >= 0 && tcgetpgrp(fd) == getpgrp() ? fd : -1;
}

// tcsetpgrp from what may be a background group: SIGTTOU blocked.
void set_foreground(int fd, pid_t group) {
  if (fd < 0) return;
  sigset_t ttou, before;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &before);
  tcsetpgrp(fd, group);
  sigprocmask(SIG_SETMASK, &before, nullptr);
}

void pause_ms(int ms) {
  timespec ts{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// The editor is ending by `sig`: the child's process group gets the signal
// (and SIGCONT, should it be stopped), a short time to end, then SIGKILL.
void end_child(pid_t child, int sig, int& wait_status) {
  killpg(child, sig);
  killpg(child, SIGCONT);
  bool leader_done = false;
  for (int waited = 0; waited < CHILD_END_GRACE_MS; waited += CHILD_END_POLL_MS) {
    if (!leader_done && waitpid(child, &wait_status, WNOHANG) == child) leader_done = true;
    if (leader_done && killpg(child, 0) != 0) return;   // the whole group is gone
    pause_ms(CHILD_END_POLL_MS);
  }
  killpg(child, SIGKILL);
  if (!leader_done)
    while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
    }
}

int spawn_error_of(int e) {
  switch (e) {
    case ENOENT: return DOS_FILE_NOT_FOUND;
    case ENOTDIR: return DOS_PATH_NOT_FOUND;
    case ENOMEM:
    case E2BIG:
    case EAGAIN: return DOS_NOT_ENOUGH_MEMORY;
    case ENOEXEC: return DOS_INVALID_FORMAT;
    default: return DOS_ACCESS_DENIED;
  }
}

// COMMAND.COM by name or by a DOS path ("C:\\COMMAND.COM").
bool is_command_com(const char* name) {
  const char* base = std::strrchr(name, '\\');
  if (base == nullptr) base = std::strchr(name, ':');
  const std::string up = dosnames::upcase(base != nullptr ? base + 1 : name);
  return up == "COMMAND.COM" || up == "COMMAND";
}

const char* login_shell() {
  const char* shell = std::getenv("SHELL");
  return shell != nullptr && shell[0] == '/' ? shell : "/bin/sh";
}

class PosixProcess final : public Process {
 public:
  PosixProcess(PosixDosFs& fs, const char* argv0) : fs_(fs), argv0_(argv0 != nullptr ? argv0 : "") {}

  int run(const char* program, const char* const argv[], bool search_path, int& dos_error) override;
  const char* environment(const char* name) override { return name != nullptr ? std::getenv(name) : nullptr; }
  uint32_t free_memory() override;
  ProgramPlace program_path(char* out, int size) override;

 private:
  int find_program(const char* program, bool search_path, std::string& host);

  PosixDosFs& fs_;
  std::string argv0_;
};

// 0 and the host file to run, or a DOS error.
int PosixProcess::find_program(const char* program, bool search_path, std::string& host) {
  if (program == nullptr || *program == '\0') return DOS_FILE_NOT_FOUND;
  bool is_directory = false;
  if (search_path && std::strchr(program, '\\') == nullptr && std::strchr(program, ':') == nullptr) {
    // A bare name or a host path (COMSPEC=/bin/bash). The current folder is
    // not searched, so a data folder cannot plant a program of that name.
    if (find_host_program(program, host)) return DOS_OK;
    if (!is_command_com(program)) return DOS_FILE_NOT_FOUND;
    host = login_shell();
    return DOS_OK;
  }
  int e = fs_.resolve_existing(program, host, is_directory);
  if (e == DOS_FILE_NOT_FOUND) {
    const char* name = std::strrchr(program, '\\');
    name = name != nullptr ? name + 1 : program;
    if (std::strchr(name, '.') == nullptr) {
      for (const char* ext : {".COM", ".EXE"}) {
        const std::string with_ext = std::string(program) + ext;
        e = fs_.resolve_existing(with_ext.c_str(), host, is_directory);
        if (e != DOS_FILE_NOT_FOUND) break;
      }
    }
  }
  if (e == DOS_OK && is_directory) return DOS_ACCESS_DENIED;
  if ((e == DOS_FILE_NOT_FOUND || e == DOS_PATH_NOT_FOUND) && search_path && is_command_com(program)) {
    host = login_shell();   // a COMSPEC naming the DOS interpreter the host lacks
    return DOS_OK;
  }
  return e;
}

int PosixProcess::run(const char* program, const char* const argv[], bool search_path, int& dos_error) {
  // Asked to end already: no child is started that would outlive the editor.
  if (const int sig = pending_end_signal(); sig != 0) end_for_signal(sig);
  dos_error = DOS_OK;
  std::string host;
  if (const int e = find_program(program, search_path, host); e != DOS_OK) {
    dos_error = e;
    return -1;
  }
  if (access(host.c_str(), X_OK) != 0) {
    dos_error = DOS_ACCESS_DENIED;
    return -1;
  }
  std::string folder;
  if (const int e = fs_.current_host_folder(folder); e != DOS_OK) {
    dos_error = e;
    return -1;
  }
  // Everything the child needs is built before fork: after it only
  // async-signal-safe calls are made.
  std::vector<std::string> args;
  if (argv != nullptr && argv[0] != nullptr) {
    for (int i = 0; argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
  } else {
    args.emplace_back(program);
  }
  // The login shell standing in for COMMAND.COM goes by its own name.
  if (search_path && is_command_com(program) && host.find('/') != std::string::npos &&
      dosnames::upcase(host.substr(host.rfind('/') + 1)).rfind("COMMAND", 0) != 0)
    args[0] = host.substr(host.rfind('/') + 1);
  std::vector<char*> arg_pointers;
  for (std::string& a : args) arg_pointers.push_back(a.data());
  arg_pointers.push_back(nullptr);

  int report[2];
  if (pipe(report) != 0) {
    dos_error = DOS_NOT_ENOUGH_MEMORY;
    return -1;
  }
  fcntl(report[0], F_SETFD, FD_CLOEXEC);
  fcntl(report[1], F_SETFD, FD_CLOEXEC);

  const bool has_terminal = installed().terminal != nullptr;
  std::fflush(nullptr);
  if (has_terminal) terminal().suspend();
  // Ctrl-C and Ctrl-\ belong to the child while it runs.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);

  // The child runs as a job of its own in the terminal's foreground, as
  // under a shell: what the terminal sends (Ctrl+C, Ctrl+Z, a hang-up)
  // reaches it, and signals that reach only the editor can be passed on.
  const int foreground = foreground_terminal(has_terminal);
  const pid_t child = fork();
  if (child == 0) {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, nullptr);
    setpgid(0, 0);
    if (foreground >= 0) tcsetpgrp(foreground, getpid());
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD, SIGHUP, SIGTERM,
                    SIGWINCH, SIGALRM, SIGUSR1, SIGUSR2})
      sigaction(sig, &standard, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    int e = 0;
    if (chdir(folder.c_str()) != 0) e = errno;
    else execve(host.c_str(), arg_pointers.data(), environ);
    if (e == 0) e = errno;
    ssize_t ignored = write(report[1], &e, sizeof e);
    (void)ignored;
    _exit(127);
  }
  int status = -1;
  if (child < 0) {
    dos_error = DOS_NOT_ENOUGH_MEMORY;
  } else {
    setpgid(child, child);   // as the child does: whichever comes first
    set_foreground(foreground, child);
    ::close(report[1]);
    report[1] = -1;
    int e = 0;
    ssize_t n;
    do {
      n = read(report[0], &e, sizeof e);
    } while (n < 0 && errno == EINTR);
    int wait_status = 0;
    const int options = foreground >= 0 ? WUNTRACED : 0;
    for (;;) {
      const pid_t done = waitpid(child, &wait_status, options);
      if (done == child && WIFSTOPPED(wait_status)) {
        // Ctrl+Z in the child: the editor stops with it, as a shell's job
        // would; once continued, so is the child.
        set_foreground(foreground, getpgrp());
        raise(SIGTSTP);
        set_foreground(foreground, child);
        killpg(child, SIGCONT);
        continue;
      }
      if (done == child || (done < 0 && errno != EINTR)) break;
      if (const int sig = pending_end_signal(); sig != 0) {
        end_child(child, sig, wait_status);
        set_foreground(foreground, getpgrp());
        end_for_signal(sig);
      }
    }
    set_foreground(foreground, getpgrp());
    if (n == static_cast<ssize_t>(sizeof e)) {
      dos_error = spawn_error_of(e);
    } else if (WIFEXITED(wait_status)) {
      status = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
      status = 128 + WTERMSIG(wait_status);   // as shells report it
    }
  }
  ::close(report[0]);
  if (report[1] >= 0) ::close(report[1]);
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);
  if (has_terminal) terminal().resume();
  return dos_error != DOS_OK ? -1 : status;
}

uint32_t PosixProcess::free_memory() {
  unsigned long long bytes = 0;
#ifdef __linux__
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      unsigned long long kb = 0;
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
        bytes = kb * 1024ULL;
        break;
      }
    }
    std::fclose(f);
  }
#endif
  if (bytes == 0) {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0)
      bytes = static_cast<unsigned long long>(pages) * static_cast<unsigned long long>(page_size);
  }
  return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

ProgramPlace PosixProcess::program_path(char* out, int size) {
  std::string host;
#ifdef __linux__
  char link[4096];
  const ssize_t n = readlink("/proc/self/exe", link, sizeof link - 1);
  if (n > 0) host.assign(link, static_cast<size_t>(n));
#endif
  if (host.empty() && !argv0_.empty()) {
    if (char* real = realpath(argv0_.c_str(), nullptr)) {
      host = real;
      std::free(real);
    }
  }
  if (host.empty() || out == nullptr || size <= 0) return ProgramPlace::unknown;
  std::string dos;
  if (!fs_.host_to_dos(host, dos)) {
    // Drives mapped elsewhere (KP5730_DRIVES), or a folder too deep for DOS.
    const std::string folder = host.substr(0, std::max<size_t>(host.rfind('/'), 1));
    const size_t n = std::min(folder.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, folder.data(), n);
    out[n] = '\0';
    return ProgramPlace::on_no_drive;
  }
  if (dos.size() + 1 > static_cast<size_t>(size)) return ProgramPlace::unknown;
  std::memcpy(out, dos.c_str(), dos.size() + 1);
  return ProgramPlace::found;
}

// No BIOS data area here: no serial ports, and port I/O reaches nothing.
class PosixPorts final : public Ports {
 public:
  uint16_t com_port_base(int) override { return 0; }
  uint8_t read_port(uint16_t) override { return 0; }
  void write_port(uint16_t, uint8_t) override {}
};

}  // namespace

std::unique_ptr<Process> make_posix_process(DosFs& fs, const char* argv0) {
  return std::make_unique<PosixProcess>(static_cast<PosixDosFs&>(fs), argv0);
}

std::unique_ptr<Ports> make_posix_ports() { return std::make_unique<PosixPorts>(); }

void install_posix_dos_services(int argc, char** argv) {
  static std::unique_ptr<DosFs> fs;
  static std::unique_ptr<Process> process;
  static std::unique_ptr<Ports> ports;
  fs = make_posix_dos_fs(PosixDosConfig{});
  process = make_posix_process(*fs, argc > 0 && argv != nullptr ? argv[0] : nullptr);
  ports = make_posix_ports();
  Services s;
  s.dos = fs.get();
  s.process = process.get();
  s.ports = ports.get();
  install(s);
}

}  // namespace platform
