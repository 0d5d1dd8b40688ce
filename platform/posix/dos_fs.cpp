/*
 * Presents host folders as DOS drives with 8.3 names and carries out DOS file calls on them
 * through POSIX ones. A path goes through parse(), which makes a drive and a list of names of it,
 * then through walk(), which goes down the host folders one name at a time; resolve() adds the
 * last name. The names come from a table per host folder, which table_for() reads again when the
 * folder has changed, and code here that adds, removes or renames an entry calls forget() so that
 * the next lookup sees it. Opened files become a PosixStream that the caller gives back to
 * close(). Failures pass through fail(), which keeps the DOS error in error_.
 */
#include "platform/posix/dos_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/statvfs.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/dos_save.h"
#include "platform/posix/dos_stream.h"

extern char** environ;

namespace platform {

using namespace dosnames;

namespace {

// open() and open_host() split the work on a mode string; this is the answer to one that open()
// does not accept.
constexpr int DOS_INVALID_ACCESS = 12;
// Given for a rename between two drive letters, even when both lead into the same host file
// system.
constexpr int DOS_NOT_SAME_DEVICE = 17;

// Besides "r", the modes "w+" and "a+" read too; plain "a" gives a descriptor that cannot be read.
bool readable_mode(const char* mode) { return mode[0] == 'r' || std::strchr(mode, '+') != nullptr; }

// macOS names the time fields of struct stat differently from Linux.
timespec modified_time(const struct stat& st) {
#ifdef __APPLE__
  return st.st_mtimespec;
#else
  return st.st_mtim;
#endif
}

timespec changed_time(const struct stat& st) {
#ifdef __APPLE__
  return st.st_ctimespec;
#else
  return st.st_ctim;
#endif
}

// Compares the nanoseconds too, so two changes within one second still differ where the file
// system records them.
bool same_time(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Adds no second slash after a root: "/" and "A" give "/A", "/srv" and "A" give "/srv/A". An empty
// folder gives the bare name.
std::string join(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// Works on the text alone: "/srv/a" gives "/srv", "/a" gives "/", and "a" gives "." for the
// current folder.
std::string parent_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A path that cannot be resolved, for instance because it does not exist, comes back as given, so
// callers need no error case. realpath() allocates the text, which is why it is freed here.
std::string real_path(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string out(real);
  std::free(real);
  return out;
}

// A "." or ".." among the names of a host path.
bool has_dot_names(const std::string& path) {
  size_t start = 0;
  // Reaching start == size matters for a path that ends in a slash: its last name is then empty,
  // which is no dot name, and the loop ends.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    if (name == "." || name == "..") return true;
    start = end + 1;
  }
  return false;
}

// A lone "/" stays, since an empty text would no longer name the root.
std::string strip_slashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The prefix must end at a name boundary: with root "/srv/a" the path "/srv/ab" has the same first
// 6 characters, but path[6] is 'b' and not a slash, so it is not under it. Roots are expected
// without a trailing slash, as strip_slashes() leaves them.
bool under(const std::string& path, const std::string& root) {
  if (root == "/") return !path.empty() && path[0] == '/';
  return path.compare(0, root.size(), root) == 0 &&
         (path.size() == root.size() || path[root.size()] == '/');
}

// Length of the names joined by single backslashes, without drive or leading backslash: "ABC" and
// "DE" give 4 + 3 - 1 = 6, as in ABC\DE. No names give 0.
size_t text_length(const std::vector<std::string>& parts) {
  size_t n = 0;
  for (const std::string& p : parts) n += p.size() + 1;
  return n > 0 ? n - 1 : 0;
}

// Copies the whole text with its terminator or nothing at all; a shortened path would name another
// file.
bool copy_text(char* out, size_t size, const std::string& text) {
  if (out == nullptr || text.size() + 1 > size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

// A folder that cannot be read: "path not found" unless the host says more.
int folder_error(int e) {
  if (e == ENOENT || e == ENOTDIR) return DOS_PATH_NOT_FOUND;
  return report_host_error(e, false);
}

// Folders do not count as read-only here, whatever their mode. The check uses the effective user
// id, the one that open() is judged by, where access() would use the real one.
bool is_read_only_file(const struct stat& st, const std::string& path, bool volume_read_only) {
  if (S_ISDIR(st.st_mode)) return false;
  // No write bits at all counts even for root, who could write anyway.
  return volume_read_only || (st.st_mode & 0222) == 0 ||
         faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// A folder whose volume cannot be asked counts as writable; the later host call then reports the
// real error.
bool volume_is_read_only(const std::string& folder) {
  struct statvfs vfs {};
  return statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

// Attribute bits that Wine, Samba and others keep in an extended attribute.
uint8_t stored_attributes(const std::string& path) {
#ifdef __linux__
  char value[32];
  // One byte is held back for the terminator written below. A missing attribute, or one too long
  // for the buffer, gives -1 and so no stored bits.
  const ssize_t n = getxattr(path.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  if (n > 2 && value[0] == '0' && (value[1] == 'x' || value[1] == 'X')) {
    value[n] = '\0';
    // The mask drops the other bits, so the stored value cannot turn a file into a folder or
    // change its archive bit; those come from stat().
    return static_cast<uint8_t>(std::strtoul(value + 2, nullptr, 16) &
                                (ATTR_READ_ONLY | ATTR_HIDDEN | ATTR_SYSTEM));
  }
#else
  (void)path;
#endif
  return 0;
}

// Without a stat, as for a device, the entry gets the present time and size 0. Folders keep size 0
// as well, because only regular files set it.
FindEntry make_entry(const std::string& name, uint8_t attributes, const struct stat* st) {
  FindEntry e{};
  copy_text(e.name, sizeof e.name, name);
  e.attributes = attributes;
  const PackedTime t = pack_host_time(st != nullptr ? modified_time(*st).tv_sec : std::time(nullptr));
  e.date = t.date;
  e.time = t.time;
  // The DOS size field has 32 bits, so a file of 4 GiB or more shows the largest value instead of
  // its size modulo 4 GiB.
  if (st != nullptr && S_ISREG(st->st_mode))
    e.size = st->st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(st->st_size);
  return e;
}

// The name open_replacing gives its new file: ".~dos<pid>-<n>.tmp".
std::string new_file_name(long pid, unsigned long n) {
  return ".~dos" + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
}

// Decimal digits without a leading zero, as std::to_string writes them.
bool read_number(const char*& p, unsigned long limit, unsigned long& value) {
  // Refusing a leading zero keeps the match exact: "7" is read, "07" and "0" are not. On success p
  // stands behind the last digit, where the caller goes on.
  if (*p < '1' || *p > '9') return false;
  value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + static_cast<unsigned long>(*p - '0');
    if (value > limit) return false;
  }
  return true;
}

// Exactly a name new_file_name() gives; anything else is left alone.
bool parse_new_file_name(const char* name, long& pid, unsigned long& n) {
  if (std::strncmp(name, ".~dos", 5) != 0) return false;
  const char* p = name + 5;
  unsigned long id = 0;
  // The limit INT_MAX makes sure that the id fits the pid given to kill() later. The middle test
  // also steps over the hyphen, so the order of the three matters.
  if (!read_number(p, INT_MAX, id) || *p++ != '-' || !read_number(p, ULONG_MAX / 10, n)) return false;
  pid = static_cast<long>(id);
  // Comparing the whole rest refuses names with anything after ".tmp".
  return std::strcmp(p, ".tmp") == 0;
}

}  // namespace

// A name with a slash is taken as it stands, without a search. Otherwise the folders of PATH are
// tried in order and the first executable regular file wins, its full path going to `out`.
bool find_host_program(const char* name, std::string& out) {
  if (name == nullptr || *name == '\0') return false;
  if (std::strchr(name, '/') != nullptr) {
    out = name;
    return access(name, X_OK) == 0;
  }
  const char* path = std::getenv("PATH");
  // Used only when PATH is not set at all; a PATH that is set but empty finds nothing.
  const std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    const std::string candidate = join(dir, name);
    // The file type is tested as well, because a folder with search permission also passes
    // access() with X_OK.
    struct stat st {};
    // An empty or relative element would search the current folder, the
    // data folder, where anyone could plant a program of that name.
    if (!dir.empty() && dir[0] == '/' && stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      out = candidate;
      return true;
    }
    start = end + 1;
  }
  return false;
}

// Meaningful only when host_name is set; with an empty one it would give the folder with a slash
// behind it. The callers here test host_name first.
std::string Resolved::host() const { return join(dir_host, host_name); }

// Sets up the drives in an order that matters: the fixed letters first, then the table, whose
// items may replace any of them, and last the start folder, which host_to_dos() can only place
// once the drives are known.
PosixDosFs::PosixDosFs(const PosixDosConfig& config) {
  // An empty state_ turns off what depends on it: B: is not mapped here, and the backup and rescue
  // calls fail.
  state_ = config.state != nullptr ? strip_slashes(config.state) : state_folder();
  std::string home;
  if (config.home != nullptr) home = config.home;
  else if (const char* h = std::getenv("HOME"); h != nullptr && h[0] == '/') home = h;
  else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
  // Drive roots must be absolute, since parsing and matching of host paths start from a slash;
  // anything else falls back to the root folder.
  if (home.empty() || home[0] != '/') home = "/";

  auto map_drive = [this](int letter, const std::string& folder) {
    Drive& d = drives_[letter];
    d.mapped = true;
    d.root = strip_slashes(folder);
    // Both spellings are kept because host_to_dos() may be handed a path through a symbolic link
    // or the resolved one, and must recognise either.
    d.real_root = real_path(d.root);
    d.cwd.clear();
  };
  map_drive('C' - 'A', home);
  map_drive('Z' - 'A', "/");
  // The radio-read backups, so that the load list reaches them by a letter.
  if (!state_.empty()) map_drive('B' - 'A', backups_folder());

  // Items are separated by semicolons: "D=/data;E=/mnt/x" maps D: to /data and E: to /mnt/x. A
  // table in the config is used instead of the environment's, not in addition to it.
  const char* table = config.drives != nullptr ? config.drives : std::getenv("KP5730_DRIVES");
  if (table != nullptr) {
    const std::string text = table;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find(';', start);
      if (end == std::string::npos) end = text.size();
      const std::string item = text.substr(start, end - start);
      // An item must be a letter, an equals sign and an absolute folder; others are skipped
      // without an error, and the rest of the table still counts.
      if (item.size() >= 3 && item[1] == '=' && item[2] == '/') {
        const char letter = upcase(item[0]);
        if (letter >= 'A' && letter <= 'Z') map_drive(letter - 'A', item.substr(2));
      }
      start = end + 1;
    }
  }

  std::string start;
  if (config.start != nullptr) {
    // getcwd() with a null buffer allocates one of the needed size, so a deep folder is not cut;
    // the buffer must be freed.
    start = config.start;
  } else if (char* cwd = getcwd(nullptr, 0); cwd != nullptr) {
    start = cwd;
    std::free(cwd);
  }
  // Kept as the host spells it: dos_path_of_host() resolves relative host paths against it, even
  // after the program has changed its DOS folder.
  start_host_ = start.empty() ? "/" : start;
  // A start folder that DOS cannot show (too deep) leaves the root of C:.
  drive_ = 3;
  std::string dos;
  if (!start.empty() && host_to_dos(start, dos)) {
    int drive = 0;
    std::vector<std::string> parts;
    // Parsing the DOS text again yields the current folder as a list of DOS names, the form that
    // parse() and walk() work with.
    if (parse(dos.c_str(), drive, parts) == 0) {
      drive_ = drive;
      drives_[drive - 1].cwd = parts;
    }
  }
}

// Returns its argument, so that a caller can record and return an error in one statement. parse(),
// walk() and resolve() only return their codes; the public calls decide what is recorded.
int PosixDosFs::fail(int dos_error) {
  error_ = dos_error;
  return dos_error;
}

// Drives count from 1 for A:. An unmapped or impossible number is ignored without an error, so
// drive_ stays on a mapped drive.
void PosixDosFs::select_drive(int drive) {
  if (drive >= 1 && drive <= 26 && drives_[drive - 1].mapped) drive_ = drive;
}

// Returns the name table of a host folder, read anew if needed, or null with the host's errno in
// `error`. Tables are keyed by device and inode, so a folder reached through two drive letters or
// a link has one table and the same aliases everywhere.
DirTable* PosixDosFs::table_for(const std::string& host_dir, int& error) {
  struct stat st {};
  if (stat(host_dir.c_str(), &st) != 0) {
    error = errno;
    return nullptr;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = ENOTDIR;
    return nullptr;
  }
  DirTable& table = tables_[{st.st_dev, st.st_ino}];
  const timespec mtime = modified_time(st);
  const timespec ctime = changed_time(st);
  // A change within the folder's timestamp granularity after it was read
  // would go unseen, so a folder changed shortly before is read again.
  const bool fresh = table.built.tv_sec != 0 && same_time(table.mtime, mtime) &&
                     same_time(table.ctime, ctime) && table.built.tv_sec > mtime.tv_sec + 1 &&
                     table.built.tv_sec > ctime.tv_sec + 1;
  // For a folder changed at second 100, a table built at 101 is not fresh, as 101 > 101 is false;
  // one built at 102 is, and serves until the times change.
  if (!fresh) {
    table.dev = st.st_dev;
    table.ino = st.st_ino;
    // These times come from the stat() made before the folder is read, so a change during the
    // reading shows as a difference at the next call.
    table.mtime = mtime;
    table.ctime = ctime;
    error = 0;
    refresh(table, host_dir, error);
    if (error != 0) {
      // A zero time marks the table as unread, while the aliases given so far stay in it.
      table.built = {};
      return nullptr;
    }
  }
  return &table;
}

// Rebuilds the table in three passes: names that already have a DOS name keep it, then names that
// are valid 8.3 as they stand take theirs, and only then do the rest get numbered aliases. With
// another order a DOS name the program already holds could come to mean another file.
void PosixDosFs::refresh(DirTable& t, const std::string& host_dir, int& error) {
  // Taken before the reading starts, so that the table looks older rather than newer than its
  // content and table_for() errs towards reading again.
  clock_gettime(CLOCK_REALTIME, &t.built);
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) {
    error = errno;
    return;
  }
  std::vector<std::string> names;
  for (;;) {
    // readdir() returns null at the end and on an error alike; only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    const dirent* d = readdir(dir);
    if (d == nullptr) {
      if (errno != 0) error = errno;
      break;
    }
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    names.emplace_back(d->d_name);
  }
  closedir(dir);
  if (error != 0) return;
  // The host lists names in no fixed order; sorting makes the alias numbers depend on the names
  // alone.
  std::sort(names.begin(), names.end());
  const std::set<std::string> present(names.begin(), names.end());

  // A vanished file frees its plain name; its alias stays taken for the run.
  for (auto it = t.dos_of.begin(); it != t.dos_of.end();) {
    // The entry of a long name stays although the file is gone, so if the same name comes back it
    // gets its old alias again.
    if (present.count(it->first) == 0 && t.aliases.count(it->second) == 0) it = t.dos_of.erase(it);
    else ++it;
  }
  // Rebuilt from the names now present, so a vanished file whose alias is still reserved in dos_of
  // can no longer be found by it.
  t.by_dos.clear();
  for (const std::string& name : names) {
    const auto known = t.dos_of.find(name);
    if (known != t.dos_of.end()) t.by_dos[known->second] = name;
  }
  for (const std::string& name : names) {
    if (t.dos_of.count(name) != 0) continue;
    const std::string up = upcase(name);
    // A host file called "nul" cannot keep that name, because resolve() would take it for the
    // device; it is left to the alias pass.
    if (!is_valid_83(up) || device_of(up) != DEVICE_NONE) continue;
    // Of names that differ only in case the first in byte order wins: "README" sorts before
    // "readme" and takes README, and "readme" is left to the alias pass.
    if (t.by_dos.count(up) != 0 || t.aliases.count(up) != 0) continue;
    t.by_dos[up] = name;
    t.dos_of[name] = up;
  }
  std::map<std::string, int> next_tail;   // per stem: every lower number is taken
  for (const std::string& name : names) {
    if (t.dos_of.count(name) != 0) continue;
    std::string base, ext;
    if (!alias_stem(name, base, ext)) continue;   // left out rather than merged
    const std::string stem = base + "." + ext;
    // A stem not seen yet has 0 in next_tail, so numbering starts at 1. Three long names with one
    // stem and no number taken get 1, 2 and 3, without trying the lower numbers again for each.
    for (int n = std::max(1, next_tail[stem]); n < 1000000; ++n) {
      std::string alias = alias_name(base, ext, n);
      if (t.by_dos.count(alias) != 0 || t.aliases.count(alias) != 0) continue;
      t.by_dos[alias] = name;
      t.dos_of[name] = alias;
      t.aliases.insert(alias);
      next_tail[stem] = n + 1;
      break;
    }
  }
}

// Clears only the time of reading, not the table, so that aliases survive. Needed after a change
// made here, since the program may look for the new state at once. A folder that was not read yet
// needs nothing.
void PosixDosFs::forget(const std::string& host_dir) {
  struct stat st {};
  if (stat(host_dir.c_str(), &st) != 0) return;
  const auto it = tables_.find({st.st_dev, st.st_ino});
  if (it != tables_.end()) it->second.built = {};
}

// The DOS name, never the host's spelling: a folder "odd" is ODD on screen
// and in every path the program builds from it.
std::string PosixDosFs::display_name(const DirTable& t, const std::string& host_name) const {
  const auto known = t.dos_of.find(host_name);
  return known != t.dos_of.end() ? known->second : upcase(host_name);
}

// Turns a DOS path into a drive number and the full list of names from its root, without touching
// the disk. With the current folder C:\RADIO, the path ..\LISTS\A.DAT gives drive 3 and the names
// LISTS and A.DAT. Names are neither upcased nor checked here; walk() and resolve() do that.
int PosixDosFs::parse(const char* path, int& drive, std::vector<std::string>& parts, bool bare_drive) const {
  if (path == nullptr) return DOS_PATH_NOT_FOUND;
  // Looks at no more than DOS_MAX_PATH + 1 bytes, enough to tell that a text is too long.
  const size_t length = strnlen(path, DOS_MAX_PATH + 1);
  if (length > DOS_MAX_PATH) return DOS_PATH_NOT_FOUND;   // never cut to fit
  const char* p = path;
  drive = drive_;
  if (length >= 2 && path[1] == ':') {
    const char letter = upcase(path[0]);
    if (letter < 'A' || letter > 'Z' || !drives_[letter - 'A'].mapped) return DOS_PATH_NOT_FOUND;
    drive = letter - 'A' + 1;
    p += 2;
  }
  // A bare "C:" names no file, so it is refused unless the caller asks for the folder;
  // find_first() does so for a pattern such as C:*.DAT.
  if (*p == '\0' && !bare_drive) return DOS_PATH_NOT_FOUND;
  parts.clear();
  // A path without a leading separator starts at the current folder of its own drive, so D:X and
  // D:\X can differ.
  if (*p != '\\' && *p != '/') parts = drives_[drive - 1].cwd;
  while (*p != '\0') {
    while (*p == '\\' || *p == '/') ++p;
    const char* end = p;
    while (*end != '\0' && *end != '\\' && *end != '/') ++end;
    std::string part(p, static_cast<size_t>(end - p));
    p = end;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Going above the root is an error here, whereas the host would quietly stay at its root.
      if (parts.empty()) return DOS_PATH_NOT_FOUND;
      parts.pop_back();
      continue;
    }
    // A name made of dots alone, such as "...", is kept as it is, so that it is not shortened into
    // "..".
    if (part.size() > 1 && part.back() == '.' && part.find_first_not_of('.') != std::string::npos)
      part.pop_back();   // "NAME." is NAME with an empty extension
    parts.push_back(std::move(part));
  }
  return DOS_OK;
}

// Goes down the first `count` names from the drive's root and collects the host folder, its parent
// and the DOS spelling of the way there. `count` lets resolve() stop before the last name, which
// need not exist.
int PosixDosFs::walk(int drive, const std::vector<std::string>& parts, size_t count, Resolved& out) {
  const Drive& d = drives_[drive - 1];
  // Starting clean allows a second walk with the same `out` after a failed one, as resolve() makes
  // for \DEV\NUL.
  out = Resolved{};
  out.drive = drive;
  out.dir_host = d.root;
  out.parent_host = d.root;
  size_t length = 0;
  for (size_t i = 0; i < count && i < parts.size(); ++i) {
    const std::string up = upcase(parts[i]);
    if (!is_valid_83(up)) return DOS_PATH_NOT_FOUND;
    // Counts a backslash before each name but the first, as text_length() does: ABC is 3, and DE
    // below it makes 3 + 1 + 2 = 6.
    length += (i > 0 ? 1 : 0) + up.size();
    if (length > DOS_MAX_DIR) return DOS_PATH_NOT_FOUND;
    int e = 0;
    DirTable* t = table_for(out.dir_host, e);
    if (t == nullptr) return folder_error(e);
    const auto found = t->by_dos.find(up);
    if (found == t->by_dos.end()) return DOS_PATH_NOT_FOUND;
    const std::string child = join(out.dir_host, found->second);
    struct stat st {};
    // stat() follows links, so a link to a folder can be entered like the folder itself.
    if (stat(child.c_str(), &st) != 0) return folder_error(errno);
    if (!S_ISDIR(st.st_mode)) return DOS_PATH_NOT_FOUND;
    out.dir_text.push_back(display_name(*t, found->second));
    // The old folder must be saved before dir_host moves on. In the root of a drive both stay the
    // root, which has no parent that DOS could see.
    out.parent_host = out.dir_host;
    out.dir_host = child;
  }
  return DOS_OK;
}

// On success `out` tells the cases apart: an empty name is the root of a drive, `device` set is a
// device, a set host_name is an existing entry, and an empty host_name with a name is one that
// could be created. So DOS_OK does not mean that the file exists.
int PosixDosFs::resolve(const char* path, Resolved& out) {
  int drive = 0;
  std::vector<std::string> parts;
  if (const int e = parse(path, drive, parts); e != DOS_OK) return e;
  if (parts.empty()) return walk(drive, parts, 0, out);
  const std::string& last = parts.back();
  const DeviceId device = device_of(last);
  if (const int e = walk(drive, parts, parts.size() - 1, out); e != DOS_OK) {
    // \DEV\NUL names the device wherever DEV is.
    if (device == DEVICE_NONE || parts.size() < 2 || upcase(parts[parts.size() - 2]) != "DEV" ||
        walk(drive, parts, parts.size() - 2, out) != DOS_OK)
      return e;
  }
  out.name = last;
  // A device name wins over any file of that name in the folder, so the table is not consulted.
  if (device != DEVICE_NONE) {
    out.device = device;
    return DOS_OK;
  }
  const std::string up = upcase(last);
  if (!is_valid_83(up)) return DOS_FILE_NOT_FOUND;
  const size_t dir_length = text_length(out.dir_text);
  // The 3 stands for the drive, colon and first backslash. A folder text of 6 and a name of 5 make
  // 3 + 6 + 1 + 5 = 15 characters.
  if (3 + dir_length + (dir_length > 0 ? 1 : 0) + up.size() > DOS_MAX_PATH) return DOS_PATH_NOT_FOUND;
  int e = 0;
  DirTable* t = table_for(out.dir_host, e);
  if (t == nullptr) return folder_error(e);
  const auto found = t->by_dos.find(up);
  if (found != t->by_dos.end()) out.host_name = found->second;
  return DOS_OK;
}

// Builds the text from the stored names and walks them only to see whether the drive still
// answers.
int PosixDosFs::current_directory(char* out, int size) {
  if (const int e = take_injected_fault(DOS_FAULT_DIRECTORY)) return fail(report_host_error(e, false));
  const Drive& d = drives_[drive_ - 1];
  std::string text(1, static_cast<char>('A' + drive_ - 1));
  text += ":\\";
  for (size_t i = 0; i < d.cwd.size(); ++i) {
    if (i > 0) text += '\\';
    text += d.cwd[i];
  }
  // A medium that went away must show here, as it does under DOS.
  Resolved r;
  // Only "not ready" fails the call; a current folder that was removed in the meantime is still
  // reported by its name.
  if (walk(drive_, d.cwd, d.cwd.size(), r) == DOS_NOT_READY) return fail(DOS_NOT_READY);
  if (size <= 0 || !copy_text(out, static_cast<size_t>(size), text)) return fail(DOS_PATH_NOT_FOUND);
  error_ = DOS_OK;
  return DOS_OK;
}

// Sets the current folder of the drive named in the path but does not switch to that drive;
// select_drive() does that. Every check comes before the assignment, so after a failure the old
// folder still holds.
int PosixDosFs::change_directory(const char* path) {
  if (const int e = take_injected_fault(DOS_FAULT_DIRECTORY)) return fail(report_host_error(e, false));
  int drive = 0;
  std::vector<std::string> parts;
  if (const int e = parse(path, drive, parts); e != DOS_OK) return fail(e);
  Resolved r;
  if (const int e = walk(drive, parts, parts.size(), r); e != DOS_OK) return fail(e);
  // A folder whose entries cannot be read would list as empty, without "..".
  int unreadable = 0;
  if (table_for(r.dir_host, unreadable) == nullptr) return fail(folder_error(unreadable));
  // Reading a folder and entering it are separate permissions on the host; without the second, its
  // files would be listed but could not be opened.
  if (faccessat(AT_FDCWD, r.dir_host.c_str(), X_OK, AT_EACCESS) != 0) return fail(folder_error(errno));
  // Stores the spelling found by the walk, not the one typed.
  drives_[drive - 1].cwd = r.dir_text;
  error_ = DOS_OK;
  return DOS_OK;
}

int PosixDosFs::make_directory(const char* path) {
  if (const int e = take_injected_fault(DOS_FAULT_DIRECTORY)) return fail(report_host_error(e, true));
  Resolved r;
  // From resolve(), "file not found" means that the last name is not a valid 8.3 name; for a new
  // folder that is reported as a bad path. A valid name that is merely absent gives DOS_OK.
  if (const int e = resolve(path, r); e != DOS_OK)
    return fail(e == DOS_FILE_NOT_FOUND ? DOS_PATH_NOT_FOUND : e);
  // An existing name is refused with the same code as the root and a device, whether it belongs to
  // a file or a folder.
  if (r.name.empty() || r.device != DEVICE_NONE || !r.host_name.empty()) return fail(DOS_ACCESS_DENIED);
  const size_t dir_length = text_length(r.dir_text);
  // The new folder's own path has to stay within DOS_MAX_DIR, or walk() could not enter it
  // afterwards.
  if (dir_length + (dir_length > 0 ? 1 : 0) + r.name.size() > DOS_MAX_DIR) return fail(DOS_PATH_NOT_FOUND);
  if (mkdir(join(r.dir_host, r.name).c_str(), 0777) != 0) return fail(report_host_error(errno, true));
  forget(r.dir_host);
  error_ = DOS_OK;
  return DOS_OK;
}

// True for folders and roots as well as files; a device name is answered with "file not found".
bool PosixDosFs::exists(const char* path) {
  if (const int e = take_injected_fault(DOS_FAULT_DIRECTORY)) {
    fail(report_host_error(e, false));
    return false;
  }
  Resolved r;
  if (const int e = resolve(path, r); e != DOS_OK) {
    fail(e);
    return false;
  }
  if (r.name.empty()) return true;
  struct stat st {};
  if (r.device != DEVICE_NONE || r.host_name.empty() || stat(r.host().c_str(), &st) != 0) {
    fail(DOS_FILE_NOT_FOUND);
    return false;
  }
  return true;
}

int PosixDosFs::remove_file(const char* path) {
  if (const int e = take_injected_fault(DOS_FAULT_DIRECTORY)) return fail(report_host_error(e, true));
  Resolved r;
  if (const int e = resolve(path, r); e != DOS_OK) return fail(e);
  if (r.name.empty() || r.device != DEVICE_NONE) return fail(DOS_ACCESS_DENIED);
  if (r.host_name.empty()) return fail(DOS_FILE_NOT_FOUND);
  const std::string host = r.host();
  struct stat st {};
  // stat() follows links, so a link that leads nowhere counts as a missing file and is not
  // removed.
  if (stat(host.c_str(), &st) != 0) return fail(DOS_FILE_NOT_FOUND);
  // DOS deletes neither folders nor read-only files.
  if (S_ISDIR(st.st_mode) || is_read_only_file(st, host, volume_is_read_only(r.dir_host)))
    return fail(DOS_ACCESS_DENIED);
  // For a link this removes the link itself and leaves the file it points to.
  if (unlink(host.c_str()) != 0) return fail(report_host_error(errno, true));
  forget(r.dir_host);
  error_ = DOS_OK;
  return DOS_OK;
}

// Moves files and folders within one drive. The source must exist and the target must not.
int PosixDosFs::rename_file(const char* from, const char* to) {
  if (const int e = take_injected_fault(DOS_FAULT_DIRECTORY)) return fail(report_host_error(e, true));
  Resolved a, b;
  if (const int e = resolve(from, a); e != DOS_OK) return fail(e);
  if (a.name.empty()) return fail(DOS_ACCESS_DENIED);
  if (a.device != DEVICE_NONE || a.host_name.empty()) return fail(DOS_FILE_NOT_FOUND);
  // Here a target that is no valid 8.3 name becomes "access denied", unlike in make_directory().
  if (const int e = resolve(to, b); e != DOS_OK)
    return fail(e == DOS_FILE_NOT_FOUND ? DOS_ACCESS_DENIED : e);
  // The host's rename() would replace an existing file without a word, so a taken name is refused
  // first. This also refuses a change of case alone, since "odd" and "ODD" are the same DOS name.
  if (b.name.empty() || b.device != DEVICE_NONE || !b.host_name.empty()) return fail(DOS_ACCESS_DENIED);
  if (a.drive != b.drive) return fail(DOS_NOT_SAME_DEVICE);
  struct stat st {};
  if (stat(a.host().c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    // A moved folder must still have a path that walk() accepts; files need no such test because
    // their folder already passed it.
    const size_t dir_length = text_length(b.dir_text);
    if (dir_length + (dir_length > 0 ? 1 : 0) + b.name.size() > DOS_MAX_DIR) return fail(DOS_PATH_NOT_FOUND);
  }
  if (rename(a.host().c_str(), join(b.dir_host, b.name).c_str()) != 0)
    return fail(report_host_error(errno, true));
  forget(a.dir_host);
  // The target may lie in another folder, and both tables are then out of date.
  forget(b.dir_host);
  error_ = DOS_OK;
  return DOS_OK;
}

// Accepts r, w or a followed by any of b, t and +, then sends the path to a device or a host file.
// It returns null with error_ set on failure; otherwise the caller must hand the stream to
// close().
DosStream* PosixDosFs::open(const char* path, const char* mode) {
  if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) {
    fail(DOS_INVALID_ACCESS);
    return nullptr;
  }
  for (const char* m = mode + 1; *m != '\0'; ++m) {
    if (*m != 'b' && *m != 't' && *m != '+') {
      fail(DOS_INVALID_ACCESS);
      return nullptr;
    }
  }
  const bool read_only = mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
  if (!read_only) show_drawn_output();   // writing may take a while (a printer)
  if (const int e = take_injected_fault(DOS_FAULT_OPEN)) {
    fail(report_host_error(e, !read_only));
    return nullptr;
  }
  Resolved r;
  if (const int e = resolve(path, r); e != DOS_OK) {
    fail(e);
    return nullptr;
  }
  // Text is the default, as in C: only a "b" turns it off.
  const bool text = std::strchr(mode, 'b') == nullptr;
  // A device is opened for one direction only, so "r+" counts as writing here.
  if (r.device != DEVICE_NONE) return open_device(r.device, read_only, text);
  if (r.name.empty()) {
    fail(DOS_ACCESS_DENIED);
    return nullptr;
  }
  return open_host(r, mode);
}

DosStream* PosixDosFs::open_host(const Resolved& r, const char* mode) {
  const bool plus = std::strchr(mode, '+') != nullptr;
  const bool text = std::strchr(mode, 'b') == nullptr;
  // The usual fopen() meaning of the modes: w empties the file, a writes at its end, and both
  // create a missing one.
  int flags = 0;
  switch (mode[0]) {
    case 'r': flags = plus ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    default: flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
  }
  const bool writing = mode[0] != 'r' || plus;
  std::string host;
  if (!r.host_name.empty()) {
    host = r.host();
    struct stat st {};
    if (stat(host.c_str(), &st) != 0) {
      // Under a valid DOS name the host entry may still be a dangling link, or the medium may be
      // gone; only the second is "not ready".
      fail(folder_error(errno) == DOS_NOT_READY ? DOS_NOT_READY : DOS_FILE_NOT_FOUND);
      return nullptr;
    }
    if (!S_ISREG(st.st_mode) || (writing && is_read_only_file(st, host, volume_is_read_only(r.dir_host)))) {
      fail(DOS_ACCESS_DENIED);
      return nullptr;
    }
  } else if (!writing) {
    fail(DOS_FILE_NOT_FOUND);
    return nullptr;
  } else {
    host = join(r.dir_host, r.name);   // created as the program spells it
  }
  // Non-blocking, so that a FIFO put there since the check cannot hang us.
  const int fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    fail(report_host_error(errno, writing));
    return nullptr;
  }
  // Tested again on the open descriptor, because the path may have come to name something else
  // since the first stat(), and a file just created had no test at all.
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(DOS_ACCESS_DENIED);
    return nullptr;
  }
  // O_NONBLOCK was only wanted for the open; reads and writes are to wait as usual.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (mode[0] == 'a' && text) {
    // DOS readers stop at a final Ctrl-Z and would never see the new text.
    const off_t size = lseek(fd, 0, SEEK_END);
    char last = 0;
    // A descriptor opened with plain "a" cannot read, so the last byte is fetched through a second
    // one. For a file of 3 bytes ending in Ctrl-Z, the byte at offset 2 is read and the file is
    // cut to 2, and the new text starts there.
    if (size > 0 && !readable_mode(mode)) {
      const int reader = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (reader >= 0) {
        // A byte that cannot be read counts as no Ctrl-Z, and the file is left at its length.
        if (pread(reader, &last, 1, size - 1) != 1) last = 0;
        ::close(reader);
      }
    } else if (size > 0 && pread(fd, &last, 1, size - 1) != 1) {
      last = 0;
    }
    if (last == 0x1A && ftruncate(fd, size - 1) != 0) {
      // Saved first, because close() may overwrite errno.
      const int e = errno;
      ::close(fd);
      fail(report_host_error(e, true));
      return nullptr;
    }
  }
  // Writing to an existing file does not change the names in the folder; only a new one makes the
  // table stale.
  if (r.host_name.empty()) forget(r.dir_host);
  StreamSetup s;
  s.fd = fd;
  s.readable = mode[0] == 'r' || plus;
  s.writable = writing;
  s.text = text;
  error_ = DOS_OK;
  return new PosixStream(s);
}

// Maps a DOS device to a host one where there is one. Reading from a device that could not be
// opened gives an empty stream, printing goes to a spooler program, and any other write fails as
// "not ready".
DosStream* PosixDosFs::open_device(DeviceId device, bool read_only, bool text) {
  StreamSetup s;
  s.kind = StreamKind::device;
  s.readable = read_only;
  s.writable = !read_only;
  s.text = text;
  switch (device) {
    case DEVICE_NUL:
      s.fd = ::open("/dev/null", (read_only ? O_RDONLY : O_RDWR) | O_CLOEXEC);
      break;
    case DEVICE_CON:
      s.fd = ::open("/dev/tty", (read_only ? O_RDONLY : O_RDWR) | O_NOCTTY | O_CLOEXEC);
      break;
    case DEVICE_CLOCK:
      fail(DOS_ACCESS_DENIED);
      return nullptr;
    // Other devices have no host file to open; the tests below take a descriptor that is still
    // negative as not opened.
    default:
      break;
  }
  if (s.fd < 0 && read_only) {
    s.kind = StreamKind::empty;   // opening for reading works as under DOS; there is nothing to read
  } else if (s.fd < 0 && (device == DEVICE_PRN || device == DEVICE_LPT1)) {
    std::string spooler;
    int pair[2];
    // The search for "lpr" and then "lp" comes first, so a failure here leaves no sockets to
    // close.
    if ((!find_host_program("lpr", spooler) && !find_host_program("lp", spooler)) ||
        socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
      report_device_error();   // printer not ready
      fail(DOS_NOT_READY);
      return nullptr;
    }
    // Both ends close on exec, and the child keeps only the copy made as its standard input. If it
    // also held our end, it would not see the end of the data when we close it.
    fcntl(pair[0], F_SETFD, FD_CLOEXEC);
    fcntl(pair[1], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    // The output and the messages of the spooler are discarded, as they would otherwise land on
    // the screen the program draws.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    // Ignored signals and the signal mask are inherited through exec. The child gets default
    // handling of these three and an empty mask, so that it can be interrupted like a program
    // started from a shell.
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    sigaddset(&defaults, SIGPIPE);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    // The conventional first argument is the bare program name: "/usr/bin/lpr" gives "lpr". The
    // string must be a variable that lives past the spawn, since args points into it.
    std::string arg0 = spooler.substr(spooler.rfind('/') + 1);
    char* args[] = {arg0.data(), nullptr};
    pid_t child = -1;
    const int spawned = posix_spawn(&child, spooler.c_str(), &actions, &attr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(pair[1]);
    // posix_spawn() returns its error instead of setting errno. The child's end is closed already,
    // so only ours is left to close.
    if (spawned != 0) {
      ::close(pair[0]);
      report_device_error();
      fail(DOS_NOT_READY);
      return nullptr;
    }
    s.kind = StreamKind::printer;
    s.fd = pair[0];
    s.child = child;
  } else if (s.fd < 0) {
    report_device_error();   // no such port on this host: not ready
    fail(DOS_NOT_READY);
    return nullptr;
  }
  error_ = DOS_OK;
  return new PosixStream(s);
}

// A new file of this process in `folder`, its host path in `temp`; -1 with
// errno set when none could be made.
int PosixDosFs::create_new_file_in(const std::string& folder, mode_t mode, std::string& temp) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // Each try uses up a number, so this run does not use a name twice; remove_abandoned_in()
    // relies on numbers above temp_counter_ not being ours.
    temp = join(folder, new_file_name(getpid(), ++temp_counter_));
    if (const int e = take_injected_fault(DOS_FAULT_CREATE)) {
      errno = e;
      return -1;
    }
    // O_EXCL makes the open fail when the name exists, even as a link, so no other file is written
    // over. Only that case moves on to the next number; after 100 of them the result is -1 with
    // errno still EEXIST.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  return fd;
}

// Opens `path` for complete rewriting while the old content stays in place: the data goes to a new
// file in the same folder, and the stream knows which target it is meant for. Where a new file
// will not do, open_in_place() is used, and a device is simply opened for writing.
DosStream* PosixDosFs::open_replacing(const char* path, bool text_mode) {
  show_drawn_output();
  if (const int e = take_injected_fault(DOS_FAULT_OPEN)) {
    fail(report_host_error(e, true));
    return nullptr;
  }
  Resolved r;
  if (const int e = resolve(path, r); e != DOS_OK) {
    fail(e);
    return nullptr;
  }
  if (r.device != DEVICE_NONE) return open_device(r.device, false, text_mode);
  if (r.name.empty()) {
    fail(DOS_ACCESS_DENIED);
    return nullptr;
  }
  std::string target = join(r.dir_host, r.name);
  // Zero stands for "no file to take the mode from"; the new file then keeps what the umask
  // allows.
  mode_t keep_mode = 0;
  bool linked = false;
  if (!r.host_name.empty()) {
    target = r.host();
    struct stat st {};
    if (stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        is_read_only_file(st, target, volume_is_read_only(r.dir_host))) {
      fail(DOS_ACCESS_DENIED);
      return nullptr;
    }
    keep_mode = st.st_mode & 07777;
    linked = st.st_nlink > 1;
    struct stat link {};
    // For a link the file behind it becomes the target, so that the link itself survives. The new
    // file then goes to the folder of that file, which may be on another volume than the link.
    if (lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) target = real_path(target);
  }
  const std::string folder = parent_of(target);
  remove_abandoned_in(folder);
  // A rename would leave the other links on the old content.
  if (linked) return open_in_place(target, folder, text_mode);
  std::string temp;
  const int fd = create_new_file_in(folder, 0666, temp);
  if (fd < 0) {
    // A writable file in a folder that takes no new file.
    if (!r.host_name.empty() && folder_takes_no_new_file(errno)) return open_in_place(target, folder, text_mode);
    fail(report_host_error(errno, true));
    return nullptr;
  }
  // The new file was created under the umask; this gives it the permission bits of the file it is
  // to replace.
  if (keep_mode != 0) fchmod(fd, keep_mode);
  return replacing_stream(fd, temp, target, folder, text_mode);
}

DosStream* PosixDosFs::replacing_stream(int fd, const std::string& temp, const std::string& target,
                                        const std::string& folder, bool text_mode) {
  // The new file has already changed the folder. Its path also goes into the stream, so that
  // commit() and close() can drop the table again once the target name appears.
  forget(folder);
  StreamSetup s;
  s.fd = fd;
  s.writable = true;
  s.text = text_mode;
  s.temp_path = temp;
  s.target_path = target;
  s.directory = folder;
  error_ = DOS_OK;
  return new PosixStream(s);
}

// Opens nothing itself: it only marks the stream as writing straight to the target, for files that
// must keep their inode or whose folder takes no new file.
DosStream* PosixDosFs::open_in_place(const std::string& target, const std::string& folder, bool text_mode) {
  StreamSetup s;
  s.writable = true;
  s.text = text_mode;
  s.in_place = true;
  s.target_path = target;
  s.directory = folder;
  error_ = DOS_OK;
  return new PosixStream(s);
}

// Clears away new files left by processes that ended before finishing them. A folder that cannot
// be read is skipped without an error, since the caller's own work does not depend on it.
void PosixDosFs::remove_abandoned_in(const std::string& host_dir) {
  DIR* dir = opendir(host_dir.c_str());
  if (dir == nullptr) return;
  const long own = static_cast<long>(getpid());
  bool removed = false;
  while (const dirent* d = readdir(dir)) {
    long pid = 0;
    unsigned long n = 0;
    if (!parse_new_file_name(d->d_name, pid, n)) continue;
    // Ours only when this run made it: a number not given yet comes from an
    // earlier process that had the same id.
    const bool abandoned = pid == own ? n > temp_counter_
                                      : kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    // With temp_counter_ at 3, a file numbered 2 under our id may still be in use and one numbered
    // 7 is left over. For another id, signal 0 sends nothing and only tests the process; a refusal
    // for lack of permission means that it is alive, so just ESRCH counts.
    if (!abandoned) continue;
    const std::string path = join(host_dir, d->d_name);
    // lstat() looks at the entry itself, so a link or folder that happens to have such a name is
    // left alone.
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && unlink(path.c_str()) == 0) removed = true;
  }
  closedir(dir);
  if (removed) forget(host_dir);
}

void PosixDosFs::remove_abandoned_files() {
  std::string folder;
  // Looks only into the current folder; open_replacing() and open_backup() clean the folders they
  // write to.
  if (current_host_folder(folder) == DOS_OK) remove_abandoned_in(folder);
}

// The stream stays open and still belongs to the caller. The folder's table is dropped even after
// a failure, as some of the work may have been done. The cast holds only for streams that this
// class returned.
bool PosixDosFs::commit(DosStream* stream) {
  if (stream == nullptr) return false;
  auto* s = static_cast<PosixStream*>(stream);
  const bool ok = s->commit();
  if (!s->setup().directory.empty()) forget(s->setup().directory);
  if (!ok) fail(DOS_ACCESS_DENIED);
  return ok;
}

// Deletes the stream whether or not finishing succeeded, so the pointer is dead after false too.
// The folder must be read from setup() before the delete.
bool PosixDosFs::close(DosStream* stream) {
  if (stream == nullptr) return false;
  auto* s = static_cast<PosixStream*>(stream);
  const bool ok = s->finish();
  if (!s->setup().directory.empty()) forget(s->setup().directory);
  delete s;
  return ok;
}

// Combines what the host shows with the stored bits: the type gives folder or archive, the
// permissions read-only, and a leading dot hidden.
uint8_t PosixDosFs::attributes_of(const std::string& host_name, const struct stat& st,
                                  bool volume_read_only, const std::string& host_path) const {
  uint8_t a = S_ISDIR(st.st_mode) ? ATTR_DIRECTORY : ATTR_ARCHIVE;
  if (is_read_only_file(st, host_path, volume_read_only)) a |= ATTR_READ_ONLY;
  if (!host_name.empty() && host_name[0] == '.') a |= ATTR_HIDDEN;
  uint8_t stored = stored_attributes(host_path);
  // A stored read-only bit is dropped for a folder, in line with is_read_only_file(), which does
  // not report folders either.
  if (S_ISDIR(st.st_mode)) stored &= static_cast<uint8_t>(~ATTR_READ_ONLY);
  return static_cast<uint8_t>(a | stored);
}

// Collects all matches at once and keeps them in a search slot; find_next() only hands them out.
// Files the caller deletes or creates during the search therefore do not shift the list.
int PosixDosFs::find_first(const char* pattern, uint8_t attributes, FindEntry& entry) {
  if (const int e = take_injected_fault(DOS_FAULT_DIRECTORY)) return fail(report_host_error(e, false));
  if (pattern == nullptr || strnlen(pattern, DOS_MAX_PATH + 1) > DOS_MAX_PATH) return fail(DOS_PATH_NOT_FOUND);
  // Folder part and name pattern.
  const std::string text = pattern;
  size_t cut = text.find_last_of("\\/");
  std::string folder, name;
  if (cut != std::string::npos) {
    // The separator stays with the folder: \*.DAT gives the folder "\", the root, where an empty
    // text would mean the current folder.
    folder = text.substr(0, cut + 1);
    name = text.substr(cut + 1);
  } else if (text.size() >= 2 && text[1] == ':') {
    folder = text.substr(0, 2);
    name = text.substr(2);
  } else {
    name = text;
  }
  int drive = drive_;
  std::vector<std::string> parts = drives_[drive_ - 1].cwd;
  if (!folder.empty()) {
    if (const int e = parse(folder.c_str(), drive, parts, true); e != DOS_OK) return fail(e);
  }
  Resolved dir;
  if (const int e = walk(drive, parts, parts.size(), dir); e != DOS_OK) return fail(e);
  // Read-only, archive and device bits in the request make no difference: such files are found
  // whether asked for or not.
  const uint8_t wanted = attributes & static_cast<uint8_t>(~(ATTR_READ_ONLY | ATTR_ARCHIVE | ATTR_DEVICE));
  if (name.empty() || wanted == ATTR_VOLUME) return fail(DOS_NO_MORE_FILES);   // no volume labels here

  std::vector<FindEntry> found;
  const DeviceId device = device_of(name);
  FcbPattern fcb{};
  if (device != DEVICE_NONE && !has_wildcards(name)) {
    // A device name without wildcards is found in any existing folder, with no file behind it.
    found.push_back(make_entry(device_name(device), ATTR_DEVICE, nullptr));
  } else if (make_fcb_pattern(upcase(name), fcb)) {
    auto kind_ok = [wanted](uint8_t a) {
      // Every special bit of the entry must have been asked for: a hidden folder is found only
      // when both hidden and directory are wanted, an ordinary file in any case.
      return (a & (ATTR_HIDDEN | ATTR_SYSTEM | ATTR_VOLUME | ATTR_DIRECTORY) & ~wanted) == 0;
    };
    // The root of a drive has no dot entries, so a program cannot climb out of it by way of the
    // listing.
    if (!dir.dir_text.empty() && kind_ok(ATTR_DIRECTORY)) {
      struct stat st {};
      if (fcb_match(fcb, ".") && stat(dir.dir_host.c_str(), &st) == 0)
        found.push_back(make_entry(".", ATTR_DIRECTORY, &st));
      if (fcb_match(fcb, "..") && stat(dir.parent_host.c_str(), &st) == 0)
        found.push_back(make_entry("..", ATTR_DIRECTORY, &st));
    }
    int e = 0;
    DirTable* t = table_for(dir.dir_host, e);
    if (t == nullptr) return fail(folder_error(e));
    const bool volume_read_only = volume_is_read_only(dir.dir_host);
    const size_t dir_length = text_length(dir.dir_text);
    // Files are gathered apart and appended at the end, so that the folders come first.
    std::vector<FindEntry> files;
    for (const auto& [dos, host] : t->by_dos) {
      if (!fcb_match(fcb, dos)) continue;
      const std::string path = join(dir.dir_host, host);
      struct stat st {};
      // FIFOs, sockets, device nodes and dangling links are not DOS files.
      if (stat(path.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) continue;
      const uint8_t a = attributes_of(host, st, volume_read_only, path);
      if (!kind_ok(a)) continue;
      if (S_ISDIR(st.st_mode)) {
        // A folder DOS could not enter is not listed.
        if (dir_length + (dir_length > 0 ? 1 : 0) + dos.size() > DOS_MAX_DIR) continue;
        found.push_back(make_entry(dos, a, &st));
      } else {
        files.push_back(make_entry(dos, a, &st));
      }
    }
    found.insert(found.end(), files.begin(), files.end());
  }
  if (found.empty()) return fail(DOS_NO_MORE_FILES);

  Search* slot = nullptr;
  // A search is known by the address of the caller's entry. Starting again with the same entry
  // takes over its slot, which keeps one caller from filling the table.
  for (Search& s : searches_)
    if (s.used != 0 && s.owner == &entry) slot = &s;
  for (Search& s : searches_)
    if (slot == nullptr && s.used == 0) slot = &s;
  if (slot == nullptr) {
    // Programs abandon searches without closing them: the oldest goes.
    slot = &searches_[0];
    for (Search& s : searches_)
      if (s.used < slot->used) slot = &s;
  }
  slot->owner = &entry;
  slot->entries = std::move(found);
  // Entry 0 is handed out right here, so find_next() goes on with 1.
  slot->next = 1;
  // One number serves two ends: nonzero marks the slot as taken, and the smallest shows which
  // search has been idle longest.
  slot->used = ++search_clock_;
  entry = slot->entries[0];
  error_ = DOS_OK;
  return DOS_OK;
}

int PosixDosFs::find_next(FindEntry& entry) {
  Search* slot = nullptr;
  for (Search& s : searches_)
    if (s.used != 0 && s.owner == &entry) slot = &s;
  if (slot == nullptr) {
    // A copied entry: go on with the latest search.
    for (Search& s : searches_)
      if (s.used != 0 && (slot == nullptr || s.used > slot->used)) slot = &s;
  }
  if (slot == nullptr) return fail(DOS_NO_MORE_FILES);
  if (slot->next >= slot->entries.size()) {
    // The end of the list frees the slot, so a search run to its end needs no closing call.
    slot->used = 0;
    slot->entries.clear();
    return fail(DOS_NO_MORE_FILES);
  }
  entry = slot->entries[slot->next++];
  slot->used = ++search_clock_;
  error_ = DOS_OK;
  return DOS_OK;
}

// Returns the DOS error without recording it, so cleaning up through remove_abandoned_files() does
// not replace the error of an earlier call.
int PosixDosFs::current_host_folder(std::string& host) {
  Resolved r;
  const Drive& d = drives_[drive_ - 1];
  if (const int e = walk(drive_, d.cwd, d.cwd.size(), r); e != DOS_OK) return e;
  host = r.dir_host;
  return DOS_OK;
}

int PosixDosFs::resolve_existing(const char* path, std::string& host, bool& is_directory) {
  Resolved r;
  if (const int e = resolve(path, r); e != DOS_OK) return e;
  if (r.device != DEVICE_NONE || r.name.empty()) return DOS_ACCESS_DENIED;
  if (r.host_name.empty()) return DOS_FILE_NOT_FOUND;
  host = r.host();
  struct stat st {};
  if (stat(host.c_str(), &st) != 0) return DOS_FILE_NOT_FOUND;
  is_directory = S_ISDIR(st.st_mode);
  return DOS_OK;
}

// Finds the drive with the longest root that contains the path, as given or with links resolved,
// and translates the rest name by name. With C: on /home/u and Z: on /, the path
// /home/u/radio/a.dat matches 7 characters for C: and 0 for Z:, and gives C:\RADIO\A.DAT. Fails
// when a name has no DOS form or the result is too long.
bool PosixDosFs::host_to_dos(const std::string& host_path, std::string& dos) {
  const std::string real = real_path(host_path);
  int best = -1;
  size_t best_length = 0;
  std::string path;
  std::string root;
  for (int i = 0; i < 26; ++i) {
    const Drive& d = drives_[i];
    if (!d.mapped) continue;
    for (const std::string* r : {&d.root, &d.real_root}) {
      for (const std::string* p : {&host_path, &real}) {
        if (!under(*p, *r)) continue;
        const size_t length = *r == "/" ? 0 : r->size();
        // Only a longer match replaces an earlier one, so of two drives with the same root the
        // first letter is used. The test for best < 0 lets a root of length 0 win when nothing
        // else fits.
        if (best < 0 || length > best_length) {
          best = i;
          best_length = length;
          path = *p;
          root = *r;
        }
      }
    }
  }
  if (best < 0) return false;
  std::vector<std::string> names;
  // The walk starts at the root as mapped even if the resolved root matched; both are the same
  // folder, so the rest of the path holds for either.
  std::string folder = drives_[best].root;
  size_t start = root == "/" ? 0 : root.size();
  bool is_directory = true;
  while (start < path.size()) {
    while (start < path.size() && path[start] == '/') ++start;
    if (start >= path.size()) break;
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string host_name = path.substr(start, end - start);
    start = end;
    if (host_name == ".") continue;
    int e = 0;
    DirTable* t = table_for(folder, e);
    if (t == nullptr) return false;
    const auto known = t->dos_of.find(host_name);
    if (known == t->dos_of.end()) return false;
    // dos_of keeps the names of vanished files that had an alias, so by_dos must confirm that this
    // one is still there.
    const auto present = t->by_dos.find(known->second);
    if (present == t->by_dos.end() || present->second != host_name) return false;
    names.push_back(display_name(*t, host_name));
    folder = join(folder, host_name);
    struct stat st {};
    is_directory = stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }
  // The last name is left out when it is a file, since the folder limit does not apply to it.
  // is_directory turns false only after a name was added, so the subtraction cannot go below 0.
  const size_t folder_names = is_directory ? names.size() : names.size() - 1;
  size_t folder_length = 0;
  for (size_t i = 0; i < folder_names; ++i) folder_length += names[i].size() + (i > 0 ? 1 : 0);
  if (folder_length > DOS_MAX_DIR) return false;
  dos = std::string(1, static_cast<char>('A' + best)) + ":\\";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) dos += '\\';
    dos += names[i];
  }
  return dos.size() <= DOS_MAX_PATH;
}

// Translates a host path, which may name a file that does not exist yet, into a DOS path. The
// folder part must exist and be on a drive; the last name may be missing if it is valid 8.3.
int PosixDosFs::dos_path_of_host(const char* host_path, char* out, int size, bool& is_folder) {
  is_folder = false;
  if (host_path == nullptr || host_path[0] == '\0' || out == nullptr || size <= 0)
    return fail(DOS_FILE_NOT_FOUND);
  std::string path = host_path[0] == '/' ? std::string(host_path) : join(start_host_, host_path);
  // Must be noted before the slashes are stripped: a path written with one at the end means a
  // folder and gets no separate last name.
  const bool folder_only = path.back() == '/';
  path = strip_slashes(path);
  std::string folder = path, name;
  if (!folder_only) {
    folder = parent_of(path);
    name = path.substr(path.rfind('/') + 1);
    // A final dot name is no entry of the table; the whole path is taken as the folder, and
    // real_path() resolves it below.
    if (name == "." || name == "..") {
      folder = path;
      name.clear();
    }
  }
  // The folders as given, so that a link in the home folder stays on C:;
  // with "." or ".." in them, as the host resolves them.
  const std::string real_folder = has_dot_names(folder) ? real_path(folder) : folder;
  struct stat st {};
  std::string dos;
  if (stat(real_folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !host_to_dos(real_folder, dos))
    return fail(DOS_PATH_NOT_FOUND);
  int e = 0;
  const DirTable* t = name.empty() ? nullptr : table_for(real_folder, e);
  if (!name.empty() && t == nullptr) return fail(folder_error(e));
  std::string host_name;
  if (t != nullptr) {
    // The host name as given, else one that differs only in case.
    for (const auto& [dos_name, entry] : t->by_dos) {
      // An exact match replaces one that differs only in case, whichever comes first in the table.
      if (entry == name) host_name = entry;
      else if (host_name.empty() && upcase(entry) == upcase(name)) host_name = entry;
    }
  }
  if (name.empty()) {
    is_folder = true;
  } else if (!host_name.empty()) {
    const std::string host = join(real_folder, host_name);
    if (!host_to_dos(host, dos)) return fail(DOS_PATH_NOT_FOUND);
    is_folder = stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  } else {
    // A file that does not exist has no alias, so a long name cannot be expressed here; new.dat in
    // the root of C: becomes C:\NEW.DAT.
    const std::string up = upcase(name);
    if (!is_valid_83(up) || device_of(up) != DEVICE_NONE) return fail(DOS_FILE_NOT_FOUND);
    // The root already ends in a backslash, as in "C:\"; deeper folders do not.
    if (dos.back() != '\\') dos += '\\';
    dos += up;
    if (dos.size() > DOS_MAX_PATH) return fail(DOS_PATH_NOT_FOUND);
  }
  if (!copy_text(out, static_cast<size_t>(size), dos)) return fail(DOS_PATH_NOT_FOUND);
  error_ = DOS_OK;
  return DOS_OK;
}

namespace {

constexpr int RESCUE_NAME_TRIES = 100;

// mkdir -p, the new folders for the user alone.
bool make_host_folders(const std::string& path) {
  // The search starts at 1 to step over the leading slash. For /a/b/c it makes /a, /a/b and then
  // the whole path; folders that exist already are no error.
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = slash == std::string::npos ? path : path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // mkdir() also reports EEXIST when a file has the name, so the end result is checked to be a
  // folder.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Creates nothing: false also means that no rescue folder exists yet or that no drive reaches it.
bool PosixDosFs::rescue_folder(char* out, int size) {
  const std::string folder = state_.empty() ? "" : state_ + "/rescue";
  struct stat st {};
  std::string dos;
  if (folder.empty() || stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      !host_to_dos(folder, dos))
    return false;
  return out != nullptr && size > 0 && copy_text(out, static_cast<size_t>(size), dos);
}

// Makes an empty file with a time stamp in its name and returns its DOS path, which the program
// then opens like any other.
bool PosixDosFs::new_rescue_file(const char* name, char* out, int size) {
  const std::string folder = state_.empty() ? "" : state_ + "/rescue";
  if (name == nullptr || folder.empty() || !make_host_folders(folder)) return false;
  std::string stem = name;
  std::string extension;
  // LIST.DAT is split into "LIST" and ".DAT" so that the stamp goes in between. A dot in first
  // place starts no extension.
  if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0) {
    extension = stem.substr(dot);
    stem.resize(dot);
  }
  const time_t now = std::time(nullptr);
  tm local {};
  char stamp[32] = "";
  if (localtime_r(&now, &local) == nullptr ||
      std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local) == 0)
    return false;
  for (int n = 1; n <= RESCUE_NAME_TRIES; ++n) {
    // The first try has no number; the second adds "-2" behind the stamp, for rescues made within
    // the same second.
    const std::string host_name = stem + stamp + (n > 1 ? "-" + std::to_string(n) : "") + extension;
    const std::string path = folder + "/" + host_name;
    // O_EXCL keeps an earlier rescue from being overwritten. The file must exist before
    // host_to_dos() is called, because only then does its long name get an alias.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    ::close(fd);
    std::string dos;
    if (host_to_dos(path, dos) && out != nullptr && size > 0 &&
        copy_text(out, static_cast<size_t>(size), dos))
      return true;
    ::unlink(path.c_str());   // on no drive: nothing could write it
    return false;
  }
  return false;
}

// Empty without a state folder; the callers test for that before they build a path from it.
std::string PosixDosFs::backups_folder() const { return state_.empty() ? "" : state_ + "/backups"; }

namespace {

// A plain name of one folder entry: no folder part, not "." or "..", no
// hidden name (the new files beside it are hidden ones).
bool plain_entry_name(const char* name) {
  if (name == nullptr || name[0] == '\0' || name[0] == '.') return false;
  const size_t length = strnlen(name, NAME_MAX + 1);
  return length <= NAME_MAX && std::strchr(name, '/') == nullptr;
}

}  // namespace

// Takes a host name inside the backups folder, not a DOS path, so long names are allowed. The data
// goes to a new file first, as in open_replacing(), readable by the user alone.
DosStream* PosixDosFs::open_backup(const char* name) {
  const std::string folder = backups_folder();
  if (!plain_entry_name(name) || folder.empty()) {
    fail(DOS_ACCESS_DENIED);
    return nullptr;
  }
  if (const int e = take_injected_fault(DOS_FAULT_OPEN)) {
    fail(report_host_error(e, true));
    return nullptr;
  }
  if (!make_host_folders(folder)) {
    // ENOTDIR stands in if the failure left no errno, so that no error of 0 is reported.
    fail(report_host_error(errno != 0 ? errno : ENOTDIR, true));
    return nullptr;
  }
  remove_abandoned_in(folder);
  std::string temp;
  const int fd = create_new_file_in(folder, 0600, temp);
  if (fd < 0) {
    fail(report_host_error(errno, true));
    return nullptr;
  }
  return replacing_stream(fd, temp, join(folder, name), folder, true);
}

// Calls `each` once per regular file, in the order the host lists them. The name belongs to
// readdir() and must be copied if it is needed after the callback returns.
int PosixDosFs::list_backups(void (*each)(const char* name, void* context), void* context) {
  if (const int e = take_injected_fault(DOS_FAULT_DIRECTORY)) return fail(report_host_error(e, false));
  const std::string folder = backups_folder();
  if (folder.empty()) return fail(DOS_PATH_NOT_FOUND);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) {
    // The folder is made by the first backup, so its absence is an empty list and no failure.
    if (errno == ENOENT) return DOS_OK;   // no backup yet
    return fail(report_host_error(errno, false));
  }
  int error = DOS_OK;
  for (;;) {
    // Cleared in every round, because lstat() and the callback may have left a value that would
    // look like a read error at the end.
    errno = 0;
    const dirent* d = readdir(dir);
    if (d == nullptr) {
      // A read error ends the list but is returned only after the names found so far were passed
      // on.
      if (errno != 0) error = report_host_error(errno, false);
      break;
    }
    if (!plain_entry_name(d->d_name)) continue;
    struct stat st {};
    if (lstat(join(folder, d->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode) && each != nullptr)
      each(d->d_name, context);
  }
  closedir(dir);
  return error == DOS_OK ? DOS_OK : fail(error);
}

// Uses the same name test as open_backup(), so nothing outside the backups folder can be named. A
// link is refused as well, since lstat() does not follow it.
int PosixDosFs::remove_backup(const char* name) {
  if (const int e = take_injected_fault(DOS_FAULT_DIRECTORY)) return fail(report_host_error(e, true));
  const std::string folder = backups_folder();
  if (!plain_entry_name(name) || folder.empty()) return fail(DOS_FILE_NOT_FOUND);
  const std::string path = join(folder, name);
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return fail(report_host_error(errno, true));
  if (!S_ISREG(st.st_mode)) return fail(DOS_ACCESS_DENIED);
  if (unlink(path.c_str()) != 0) return fail(report_host_error(errno, true));
  forget(folder);
  return DOS_OK;
}

// The caller owns the result and must keep it alive while it is installed, because Services holds
// plain pointers.
std::unique_ptr<DosFs> make_posix_dos_fs(const PosixDosConfig& config) {
  return std::make_unique<PosixDosFs>(config);
}

}  // namespace platform
