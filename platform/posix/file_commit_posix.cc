#include "platform/posix/file_commit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include "platform/errors.h"
#include "platform/limits.h"
#include "platform/posix/posix_support.h"

namespace platform {

namespace {

constexpr const char* kTemporaryPurpose = "ini";
// The bytes that a copy or a move within the file holds at a time.
constexpr size_t kPieceSize = size_t{1024} * 1024;

// Copies the bytes from `from` to `to` of `source` into `target` at `at`, passing over the holes
// of a sparse file, which the target keeps as holes (its size is set by the caller).
bool copyRange(int source, uint64_t from, uint64_t to, int target, uint64_t at, std::string& chunk, int& error) {
  uint64_t position = from;
  while (position < to) {
    off_t data = lseek(source, static_cast<off_t>(position), SEEK_DATA);
    if (data < 0 && errno == ENXIO) return true;
    if (data < 0) data = static_cast<off_t>(position);
    if (static_cast<uint64_t>(data) >= to) return true;
    off_t hole = lseek(source, data, SEEK_HOLE);
    const uint64_t dataEnd = hole < 0 ? to : std::min<uint64_t>(static_cast<uint64_t>(hole), to);
    for (position = static_cast<uint64_t>(data); position < dataEnd;) {
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(chunk.size(), dataEnd - position));
      if (!readAt(source, chunk.data(), piece, position, error)) return false;
      if (!writeAt(target, std::string_view(chunk.data(), piece), at + (position - from), error)) return false;
      position += piece;
    }
  }
  return true;
}

// Writes the file as the edit leaves it into the empty file `target`: from `held`, the whole of
// the old file when the reads hold it, else copied from the old file.
bool writeEdited(const OpenedFile& old, std::optional<std::string_view> held, const FileEdit& edit, int target,
                 int& error) {
  const uint64_t oldSize = old.state == OpenedFile::State::kOpen ? static_cast<uint64_t>(old.status.st_size) : 0;
  if (held && held->size() == oldSize) {
    const size_t begin = static_cast<size_t>(edit.begin), end = static_cast<size_t>(edit.end);
    return writeAt(target, held->substr(0, begin), 0, error) && writeAt(target, edit.text, begin, error) &&
           writeAt(target, held->substr(end), begin + edit.text.size(), error);
  }
  const uint64_t newSize = oldSize - (edit.end - edit.begin) + edit.text.size();
  std::string chunk;
  if (edit.begin > 0 || edit.end < oldSize) chunk.resize(kPieceSize);
  if (edit.begin > 0 && !copyRange(old.fd, 0, edit.begin, target, 0, chunk, error)) return false;
  if (!writeAt(target, edit.text, edit.begin, error)) return false;
  if (edit.end < oldSize && !copyRange(old.fd, edit.end, oldSize, target, edit.begin + edit.text.size(), chunk, error))
    return false;
  // A hole at the end of the copy is given by the size alone.
  struct stat written;
  if (edit.end < oldSize && fstat(target, &written) == 0 && static_cast<uint64_t>(written.st_size) < newSize &&
      ftruncate(target, static_cast<off_t>(newSize)) != 0) {
    error = errno;
    return false;
  }
  return true;
}

// Rewrites the open file itself as the edit leaves it: the bytes behind the edit moved (from the
// end when they move back, from the front when they move forward), then the edit written.
bool rewriteInPlace(const OpenedFile& file, const FileEdit& edit, int& error) {
  const uint64_t oldSize = static_cast<uint64_t>(file.status.st_size);
  const uint64_t tail = oldSize - edit.end;
  const uint64_t newEnd = edit.begin + edit.text.size();
  std::string chunk(static_cast<size_t>(std::min<uint64_t>(kPieceSize, std::max<uint64_t>(tail, 1))), '\0');
  if (newEnd > edit.end) {
    for (uint64_t left = tail; left > 0;) {
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(chunk.size(), left));
      left -= piece;
      if (!readAt(file.fd, chunk.data(), piece, edit.end + left, error)) return false;
      if (!writeAt(file.fd, std::string_view(chunk.data(), piece), newEnd + left, error)) return false;
    }
  } else if (newEnd < edit.end) {
    for (uint64_t done = 0; done < tail;) {
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(chunk.size(), tail - done));
      if (!readAt(file.fd, chunk.data(), piece, edit.end + done, error)) return false;
      if (!writeAt(file.fd, std::string_view(chunk.data(), piece), newEnd + done, error)) return false;
      done += piece;
    }
  }
  if (!writeAt(file.fd, edit.text, edit.begin, error)) return false;
  if (newEnd < edit.end && ftruncate(file.fd, static_cast<off_t>(newEnd + tail)) != 0) {
    error = errno;
    return false;
  }
  if (fsync(file.fd) != 0) {
    error = errno;
    return false;
  }
  return true;
}

// Removes the new files that writers in `folder` left behind when they were killed: those of the
// engine's own name whose process is gone, told by the process id where the name is of this
// process's space (this boot, this PID namespace). Where it is not (another machine or container
// sharing the folder, where a writer may still be at work, or a boot before this one), by age: a
// file that no writer has touched for an hour.
void removeLeftovers(const std::string& folder) {
  constexpr time_t kAbandonedAfterSeconds = time_t{60} * 60;
  DIR* entries = opendir(folder.c_str());
  if (entries == nullptr) return;
  const std::string prefix = hiddenNamePrefix(kTemporaryPurpose);
  const std::string ours = prefix + processSpace() + ".";
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(entries)) {
    const std::string_view name = entry->d_name;
    if (name.substr(0, prefix.size()) != prefix) continue;
    bool gone = false;
    if (name.substr(0, ours.size()) == ours) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name + ours.size(), &end, 10);
      if (pid <= 0 || end == nullptr || *end != '-' || pid == getpid()) continue;
      gone = kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
    } else {
      struct stat status;
      gone = fstatat(dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
             now - status.st_mtime > kAbandonedAfterSeconds;
    }
    if (gone) unlinkat(dirfd(entries), entry->d_name, 0);
  }
  closedir(entries);
}

enum class ReplaceOutcome { kReplaced, kFailed, kKeepTheFile };

// Replaces the file at `path` in one step: a new file beside it, private from its creation
// (0600), given the old file's owner and permissions before its first byte, written, flushed
// and renamed over the old one. kKeepTheFile, with nothing left behind, when the new file could
// not take the old one's owner or place (the file is then to be rewritten in place).
ReplaceOutcome replaceFile(const std::string& path, const OpenedFile& old, std::optional<std::string_view> held,
                           const FileEdit& edit, int& error) {
  const bool existing = old.state == OpenedFile::State::kOpen;
  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = hiddenNameBeside(path, kTemporaryPurpose);
    // A new file gets what any new file gets (0666 less the umask): it holds nothing yet.
    fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, existing ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = errno;
    return ReplaceOutcome::kFailed;
  }
  ReplaceOutcome outcome = ReplaceOutcome::kReplaced;
  bool written = true;
  if (existing && fchown(fd, old.status.st_uid, old.status.st_gid) != 0) {
    outcome = ReplaceOutcome::kKeepTheFile;
    written = false;
  }
  if (written && existing && fchmod(fd, old.status.st_mode & 07777) != 0) written = false;
  if (written) written = writeEdited(old, held, edit, fd, error) && fsync(fd) == 0;
  if (!written && error == 0) error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    error = errno;
    if (existing && (error == EPERM || error == EACCES)) outcome = ReplaceOutcome::kKeepTheFile;
  }
  if (written) return ReplaceOutcome::kReplaced;
  unlink(temporary.c_str());
  return outcome == ReplaceOutcome::kKeepTheFile ? outcome : ReplaceOutcome::kFailed;
}

}  // namespace

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

uint32_t fileToWrite(const char* file, std::string& path) {
  path = file;
  for (int links = 0;; ++links) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return 0;
    if (links == 40) return errorCodeFromErrno(ELOOP);
    char target[kMaxPath];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    if (length < 0) return errorCodeFromErrno(errno);
    if (static_cast<size_t>(length) >= sizeof target) return kErrorFilenameExceedsRange;
    const std::string named(target, static_cast<size_t>(length));
    path = !named.empty() && named.front() == '/' ? named : folderOf(path).append("/").append(named);
    if (path.size() >= kMaxPath) return kErrorFilenameExceedsRange;
  }
}

uint32_t commitEdit(const std::string& path, const std::string& folder, const OpenedFile& old,
                    std::optional<std::string_view> held, const FileEdit& edit) {
  removeLeftovers(folder);
  // A file of several names, or one in a folder that this process may not write, is rewritten
  // in place: a new file would split the names, or could not be put there.
  const bool inPlace = old.state == OpenedFile::State::kOpen &&
                       (old.status.st_nlink > 1 || faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0);
  int error = 0;
  ReplaceOutcome outcome = inPlace ? ReplaceOutcome::kKeepTheFile : replaceFile(path, old, held, edit, error);
  if (outcome == ReplaceOutcome::kKeepTheFile) {
    error = 0;
    outcome = rewriteInPlace(old, edit, error) ? ReplaceOutcome::kReplaced : ReplaceOutcome::kFailed;
  }
  return outcome == ReplaceOutcome::kFailed ? errorCodeFromErrno(error) : 0;
}

}  // namespace platform
