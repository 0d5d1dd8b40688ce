// Host file access of the driver: whole files read with a size limit,
// written at once or written beside and renamed over.
#pragma once
#include <cstddef>
#include <string>

namespace kpcl {

enum class ReadStatus { ok, missing, too_big, failed };

// Reads at most `limit` bytes; a longer file gives too_big and no data.
ReadStatus read_bounded(const std::string& path, size_t limit, std::string& out);

// Creates or truncates the file and writes all of `data`.
bool write_whole(const std::string& path, const std::string& data);

// Writes `data` to path + ".new", flushes it to disk and renames it over
// `path`, so that a crash leaves either the old or the new file.
bool replace_file(const std::string& path, const std::string& data);

bool file_exists(const std::string& path);
bool is_directory(const std::string& path);

// The entry of `folder` whose name equals `name` without regard to case
// (the editor's files carry DOS names); `name` itself when there is none.
std::string entry_in(const std::string& folder, const char* name);

// The folder of the running program's own file, symbolic links resolved;
// the working directory when that cannot be told.
std::string program_folder(const char* argv0);

// Appends one line in a single write, so runs do not interleave.
bool append_line(const std::string& path, const std::string& line);

}  // namespace kpcl
