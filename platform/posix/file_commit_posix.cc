#include "platform/posix/file_commit.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <linux/falloc.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "platform/errors.h"
#include "platform/posix/file_lock.h"
#include "platform/posix/posix_support.h"
#include "platform/posix/staged_file.h"

namespace platform {

namespace {

// The bytes that a copy or a move within the file holds at a time.
constexpr size_t kPieceSize = size_t{1024} * 1024;
// A file that another writer replaces again and again between its open and its lock.
constexpr int kOpenAttempts = 16;
// The new file's hidden name, where it has one: ".tmq-ini." and random bytes.
constexpr const char* kStagedPurpose = "ini";
// The most runs of data of a sparse file's part that an in-place rewrite moves keeping its
// holes; a part of more is moved whole, holes written out.
constexpr size_t kMostDataRuns = size_t{1} << 16;

// The bytes from `begin` to `end` of a file, where its data lies.
struct Run {
  uint64_t begin;
  uint64_t end;
};

// The runs of data between `from` and `to` of the file, holes left out: the whole range when the
// file system tells no holes, or when there are more than kMostDataRuns.
std::vector<Run> dataRuns(int fd, uint64_t from, uint64_t to) {
  std::vector<Run> runs;
  for (uint64_t position = from; position < to;) {
    const off_t data = lseek(fd, static_cast<off_t>(position), SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;
    if (data < 0 || runs.size() == kMostDataRuns) return {{from, to}};
    if (static_cast<uint64_t>(data) >= to) break;
    const off_t hole = lseek(fd, data, SEEK_HOLE);
    const uint64_t end = hole < 0 ? to : std::min<uint64_t>(static_cast<uint64_t>(hole), to);
    runs.push_back({static_cast<uint64_t>(data), end});
    position = end;
  }
  return runs;
}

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

// Makes the bytes from `begin` to `end` of the file read as NULs, as a hole where the file
// system punches one, else written out where the file holds data there.
bool clearRange(int fd, uint64_t begin, uint64_t end, std::string& chunk, int& error) {
  if (begin >= end) return true;
  if (fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, static_cast<off_t>(begin),
                static_cast<off_t>(end - begin)) == 0)
    return true;
  std::fill(chunk.begin(), chunk.end(), '\0');
  for (const Run& run : dataRuns(fd, begin, end)) {
    for (uint64_t at = run.begin; at < run.end;) {
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(chunk.size(), run.end - at));
      if (!writeAt(fd, std::string_view(chunk.data(), piece), at, error)) return false;
      at += piece;
    }
  }
  return true;
}

// Rewrites the open file itself as the edit leaves it: the data behind the edit moved (from the
// end when it moves back, from the front when it moves forward), the holes between it made holes
// at their new place, then the edit written.
bool rewriteInPlace(const OpenedFile& file, const FileEdit& edit, int& error) {
  const uint64_t oldSize = static_cast<uint64_t>(file.status.st_size);
  const uint64_t tail = oldSize - edit.end;
  const uint64_t newEnd = edit.begin + edit.text.size();
  std::string chunk(static_cast<size_t>(std::min<uint64_t>(kPieceSize, std::max<uint64_t>(tail, 1))), '\0');
  if (newEnd != edit.end) {
    const std::vector<Run> runs = dataRuns(file.fd, edit.end, oldSize);
    const auto move = [&](uint64_t from, size_t size) {
      return readAt(file.fd, chunk.data(), size, from, error) &&
             writeAt(file.fd, std::string_view(chunk.data(), size), from - edit.end + newEnd, error);
    };
    if (newEnd > edit.end) {
      for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        for (uint64_t left = run->end - run->begin; left > 0;) {
          const size_t piece = static_cast<size_t>(std::min<uint64_t>(chunk.size(), left));
          left -= piece;
          if (!move(run->begin + left, piece)) return false;
        }
      }
    } else {
      for (const Run& run : runs) {
        for (uint64_t done = 0; done < run.end - run.begin;) {
          const size_t piece = static_cast<size_t>(std::min<uint64_t>(chunk.size(), run.end - run.begin - done));
          if (!move(run.begin + done, piece)) return false;
          done += piece;
        }
      }
    }
    // What stood between the runs reads as NULs at the new place too.
    uint64_t gap = newEnd;
    for (const Run& run : runs) {
      if (!clearRange(file.fd, gap, run.begin - edit.end + newEnd, chunk, error)) return false;
      gap = run.end - edit.end + newEnd;
    }
    if (!clearRange(file.fd, gap, std::min(newEnd + tail, oldSize), chunk, error)) return false;
  }
  if (!writeAt(file.fd, edit.text, edit.begin, error)) return false;
  if (ftruncate(file.fd, static_cast<off_t>(newEnd + tail)) != 0 || fsync(file.fd) != 0) {
    error = errno;
    return false;
  }
  return true;
}

// Gives the new file `target` what the old one has beside its bytes: owner and group, extended
// attributes, ACL and mode, as coreutils' copy carries them. False when any of it cannot be
// carried over, errno then telling why.
bool dressAs(int target, const OpenedFile& old) {
  if (fchown(target, old.status.st_uid, old.status.st_gid) != 0) return false;
  // Every attribute but the ACL, which libacl sets below (libattr's default check leaves it out).
  if (attr_copy_fd("", old.fd, "", target, nullptr, nullptr) != 0) return false;
  acl_t acl = acl_get_fd(old.fd);
  if (acl == nullptr && errno != ENOTSUP) return false;
  if (acl != nullptr) {
    // Also a plain ACL, as the folder's default ACL may have given the new file an extended one.
    const bool set = acl_set_fd(target, acl) == 0;
    acl_free(acl);
    if (!set) return false;
  }
  // Setting the mode after the ACL keeps the ACL's mask: a file with an ACL shows the mask in its
  // group bits.
  if (fchmod(target, old.status.st_mode & 07777) != 0) return false;
  struct stat dressed;
  if (fstat(target, &dressed) != 0) return false;
  errno = EPERM;  // a set-group-ID bit that the kernel cleared, or an owner it changed
  return (dressed.st_mode & 07777) == (old.status.st_mode & 07777) && dressed.st_uid == old.status.st_uid &&
         dressed.st_gid == old.status.st_gid;
}

// The path of the file open as `fd`, as the kernel names it; "" when it cannot tell.
std::string placeOf(int fd) {
  char place[PATH_MAX];
  const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), place, sizeof place);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof place || place[0] != '/') return "";
  return std::string(place, static_cast<size_t>(length));
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

FileToWrite::~FileToWrite() {
  struct stat there;
  if (created_ && !committed_ && file_.state == OpenedFile::State::kOpen && !name_.empty() &&
      fstatat(folder_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(there, file_.status))
    unlinkat(folder_, name_.c_str(), 0);
  close();
}

void FileToWrite::close() {
  file_.reset();
  if (folder_ >= 0) ::close(folder_);
  folder_ = -1;
  folderReadable_ = false;
  name_.clear();
}

uint32_t FileToWrite::open(const char* path) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    bool moved = false;
    const uint32_t error = openOnce(path, deadline, moved);
    if (!moved) return error;
  }
  return kErrorSharingViolation;
}

uint32_t FileToWrite::openOnce(const char* path, std::chrono::steady_clock::time_point deadline, bool& moved) {
  close();
  created_ = false;
  // A write needs write permission on the file itself, as on Windows, whoever owns the folder.
  openFile(path, O_RDWR, file_);
  struct stat link;
  if (file_.state == OpenedFile::State::kMissing && lstat(path, &link) == 0 && S_ISLNK(link.st_mode)) {
    openFileAt(AT_FDCWD, path, O_RDWR | O_CREAT, 0666, file_);
    created_ = file_.state == OpenedFile::State::kOpen;
  }
  if (file_.state == OpenedFile::State::kUnusable) return errorCodeFromErrno(file_.error);
  std::string place;
  if (file_.state == OpenedFile::State::kMissing) {
    if (missingPathError(path) != kErrorFileNotFound) return kErrorPathNotFound;
    place = path;
  } else {
    place = placeOf(file_.fd);
  }
  if (!place.empty()) {
    const size_t slash = place.rfind('/');
    name_ = slash == std::string::npos ? place : place.substr(slash + 1);
    if (name_.empty()) return kErrorPathNotFound;
    const std::string folder = folderOf(place);
    folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    folderReadable_ = folder_ >= 0;
    // A folder that may be searched but not read is written unlocked.
    if (folder_ < 0 && errno == EACCES) folder_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) return errorCodeFromErrno(errno);
    const LockResult locked = folderReadable_ ? lockExclusive(folder_, deadline) : LockResult::kTakesNoLock;
    if (locked == LockResult::kBusy) return kErrorSharingViolation;
    if (locked == LockResult::kFailed) return errorCodeFromErrno(errno);
  }
  if (file_.state == OpenedFile::State::kOpen) {
    const uint32_t error = lockFile(deadline);
    if (error != 0) return error;
  }
  // Another writer may have put a new file at the name between the open and the locks.
  struct stat there;
  if (!name_.empty()) {
    const bool found = fstatat(folder_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    moved = file_.state == OpenedFile::State::kOpen ? !found || !sameFile(there, file_.status) : found;
  }
  return 0;
}

uint32_t FileToWrite::lockFile(std::chrono::steady_clock::time_point deadline) {
  const LockResult locked = lockExclusive(file_.fd, deadline);
  if (locked == LockResult::kBusy) return kErrorSharingViolation;
  if (locked == LockResult::kFailed) return errorCodeFromErrno(errno);
  // What the file is once no other writer changes it.
  return fstat(file_.fd, &file_.status) == 0 ? 0 : errorCodeFromErrno(errno);
}

bool FileToWrite::mayReplace() const {
  if (name_.empty()) return false;
  if (file_.state != OpenedFile::State::kOpen) return true;
  // A file of several names, or one in a folder that this process may not write, is rewritten
  // in place: a new file would split the names, or could not be put there.
  return file_.status.st_nlink == 1 && faccessat(folder_, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

FileToWrite::Outcome FileToWrite::replace(std::optional<std::string_view> held, const FileEdit& edit, int& error) {
  const bool existing = file_.state == OpenedFile::State::kOpen;
  StagedFile staged;
  // A new file gets what any new file gets (0666 less the umask); one that stands in for a file
  // is private until it has the file's owner and mode.
  error = staged.create(folder_, kStagedPurpose, existing ? 0600 : 0666);
  if (error != 0) return Outcome::kFailed;
  if (existing && !dressAs(staged.fd(), file_)) {
    error = errno;
    // A disk that cannot take an attribute could not take the rewrite either.
    return error == ENOSPC || error == EDQUOT || error == EIO ? Outcome::kFailed : Outcome::kInPlace;
  }
  if (!writeEdited(file_, held, edit, staged.fd(), error)) return Outcome::kFailed;
  if (fsync(staged.fd()) != 0) {
    error = errno;
    return Outcome::kFailed;
  }
  error = staged.replace(name_.c_str());
  if (error != 0) return existing && (error == EPERM || error == EACCES) ? Outcome::kInPlace : Outcome::kFailed;
  // Makes the rename itself survive a crash.
  if (folderReadable_) fsync(folder_);
  return Outcome::kDone;
}

uint32_t FileToWrite::commit(std::optional<std::string_view> held, const FileEdit& edit) {
  int error = 0;
  Outcome outcome = mayReplace() ? replace(held, edit, error) : Outcome::kInPlace;
  if (outcome == Outcome::kInPlace && file_.state == OpenedFile::State::kOpen) {
    error = 0;
    outcome = rewriteInPlace(file_, edit, error) ? Outcome::kDone : Outcome::kFailed;
  }
  if (outcome != Outcome::kDone) return errorCodeFromErrno(error);
  committed_ = true;
  return 0;
}

uint32_t FileToWrite::reopen() {
  // The reads go on from the descriptor's position.
  if (name_.empty())
    return lseek(file_.fd, 0, SEEK_SET) == 0 && fstat(file_.fd, &file_.status) == 0 ? 0 : errorCodeFromErrno(errno);
  openFileAt(folder_, name_.c_str(), O_RDWR | O_NOFOLLOW, 0, file_);
  if (file_.state != OpenedFile::State::kOpen) return errorCodeFromErrno(file_.error);
  return lockFile(std::chrono::steady_clock::now() + kLockWait);
}

}  // namespace platform
