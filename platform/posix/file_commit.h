// The commit of an edit to an INI file: the file that a write at a path changes, opened and
// locked for it, and the new bytes put in its place, replaced in one step or rewritten in place;
// only platform/posix/*_posix.cc include it.
//
// What a commit keeps: the file's bytes outside the edit, its owner and group, its mode exactly,
// its extended attributes and ACL, its other names (hard links), the symbolic links to it, and
// the holes of a sparse file. The file is replaced in one step (a crash leaves the old file or the
// new one) when a new file can keep all of that: one of one name, in a folder this process may
// write, whose new file takes its owner, attributes, ACL and mode. Any other file is rewritten in
// place (a crash there may leave it half written).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/opened_file.h"

namespace platform {

// A change of a file: the bytes from `begin` to `end` replaced by `text`; the rest as it was.
struct FileEdit {
  uint64_t begin = 0;
  uint64_t end = 0;
  std::string text;
};

// The file that a write at a path changes, opened for reading and writing and locked until the
// object goes.
class FileToWrite {
 public:
  FileToWrite() = default;
  FileToWrite(const FileToWrite&) = delete;
  FileToWrite& operator=(const FileToWrite&) = delete;
  // Closes the file and its folder, which releases the locks; a file that open() created for a
  // write that was never committed is removed again.
  ~FileToWrite();

  // Opens the file at `path` (of fewer than kMaxPath characters) as the kernel resolves the
  // path, so that its rules for symbolic links apply: a link is followed to the file it names,
  // which is created (empty, 0666 less the umask) when missing; a missing file that no link names
  // is left to the commit. Then takes an exclusive lock on the folder where the file stands (a
  // missing file's folder), which outlives the rename of a replace and leaves no lock file beside
  // it, and one on the file itself, which holds for all its names; a folder that cannot be opened
  // for reading, and a file system that takes no such lock, go on without it, as a write on
  // Windows would. Gives 0, or the Windows number of why not: kErrorSharingViolation when another
  // process held a lock for all of kLockWait, kErrorAccessDenied for a file this process may not
  // write or for a folder, kErrorPathNotFound for a missing folder.
  uint32_t open(const char* path);

  // The file as the locks found it: open, or missing.
  const OpenedFile& file() const { return file_; }

  // Commits `edit` to the file; `held` is the whole of the old file when the read holds it.
  // Gives 0, or the Windows number of the failure, the file then as it was.
  uint32_t commit(std::optional<std::string_view> held, const FileEdit& edit);

  // Opens the file as the last commit left it, for another edit under the same locks: 0, or the
  // Windows number of why not.
  uint32_t reopen();

 private:
  enum class Outcome { kDone, kFailed, kInPlace };

  uint32_t openOnce(const char* path, std::chrono::steady_clock::time_point deadline, bool& moved);
  bool mayReplace() const;
  Outcome replace(std::optional<std::string_view> held, const FileEdit& edit, int& error);
  uint32_t lockFile(std::chrono::steady_clock::time_point deadline);
  void close();

  OpenedFile file_;
  int folder_ = -1;              // where the file stands, or would
  bool folderReadable_ = false;  // open for reading, so locked and flushed
  std::string name_;             // in the folder; empty when the file's place is unknown
  bool created_ = false;         // by open(), through a link to a missing file
  bool committed_ = false;
};

}  // namespace platform
