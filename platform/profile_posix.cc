#include "platform/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/limits.h"
#include "platform/posix_support.h"

namespace platform {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// The blanks that the Windows operations trim around names and values: the ASCII white space and
// Ctrl-Z, the DOS end-of-file mark.
bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

std::string_view trimFront(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view trimBack(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim(std::string_view text) { return trimBack(trimFront(text)); }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// One line of an INI file, as the Windows operations read it. A line ends in CR LF, LF or a lone
// CR; its bytes run from `begin` to `next`, its end included.
struct IniLine {
  enum class Kind { kBlank, kSection, kKey };
  Kind kind = Kind::kBlank;
  size_t begin = 0;
  size_t next = 0;
  std::string_view name;                  // the section's (trimmed) or the key's, as the file spells it
  std::optional<std::string_view> value;  // a key's text after "=", trimmed; none without "="

  bool hasLineEnd(std::string_view file) const {
    return next > begin && (file[next - 1] == '\n' || file[next - 1] == '\r');
  }
};

IniLine parseLine(std::string_view file, size_t begin, size_t next) {
  IniLine line;
  line.begin = begin;
  line.next = next;
  const std::string_view text = trim(file.substr(begin, next - begin));
  if (text.empty()) return line;
  if (text.front() == '[') {
    const size_t closing = text.rfind(']');
    if (closing != std::string_view::npos) {
      line.kind = IniLine::Kind::kSection;
      line.name = trim(text.substr(1, closing - 1));
      return line;
    }
  }
  line.kind = IniLine::Kind::kKey;
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    line.name = text;
  } else {
    line.name = trimBack(text.substr(0, equals));
    line.value = trimFront(text.substr(equals + 1));
  }
  return line;
}

size_t textStart(std::string_view file) {
  return file.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

// Where the line from `begin` ends, its line end included: at the first LF or lone CR. memchr,
// as find_first_of tests each byte against the set with a call of its own.
size_t lineEnd(std::string_view file, size_t begin) {
  const char* start = file.data() + begin;
  const size_t rest = file.size() - begin;
  const void* linefeed = std::memchr(start, '\n', rest);
  const size_t untilLinefeed = linefeed ? static_cast<size_t>(static_cast<const char*>(linefeed) - start) : rest;
  const void* carriageReturn = std::memchr(start, '\r', untilLinefeed);
  if (carriageReturn != nullptr) {
    const size_t at = static_cast<size_t>(static_cast<const char*>(carriageReturn) - start);
    return begin + at + (at + 1 == untilLinefeed && linefeed ? 2 : 1);
  }
  return linefeed ? begin + untilLinefeed + 1 : file.size();
}

std::vector<IniLine> parseFile(std::string_view file) {
  std::vector<IniLine> lines;
  lines.reserve(static_cast<size_t>(std::count(file.begin(), file.end(), '\n')) + 1);
  size_t begin = textStart(file);
  while (begin < file.size()) {
    const size_t next = lineEnd(file, begin);
    lines.push_back(parseLine(file, begin, next));
    begin = next;
  }
  return lines;
}

// Where a section and a key stand: the first section of that name, and the first key of that
// name within it. The lines before the first header form a section whose name is empty; it is
// the first, so a later "[]" is never reached.
struct IniPlace {
  bool sectionFound = false;
  std::optional<size_t> key;  // index of the key line
  // Where a new key of the section goes: behind the section's last line that is not blank (its
  // header, when it has none), and whether that line lacks its line end.
  size_t insertAt = 0;
  bool needsLineEnd = false;
};

IniPlace findKey(std::string_view file, const std::vector<IniLine>& lines, std::string_view section,
                 std::string_view key) {
  IniPlace place;
  section = trim(section);
  key = trim(key);
  size_t index = 0;
  if (section.empty()) {
    place.sectionFound = true;
    place.insertAt = textStart(file);
  } else {
    while (index < lines.size() &&
           !(lines[index].kind == IniLine::Kind::kSection && equalIgnoringAsciiCase(lines[index].name, section))) {
      ++index;
    }
    if (index == lines.size()) return place;
    place.sectionFound = true;
    place.insertAt = lines[index].next;
    place.needsLineEnd = !lines[index].hasLineEnd(file);
    ++index;
  }
  for (; index < lines.size() && lines[index].kind != IniLine::Kind::kSection; ++index) {
    const IniLine& line = lines[index];
    if (line.kind != IniLine::Kind::kKey) continue;
    place.insertAt = line.next;
    place.needsLineEnd = !line.hasLineEnd(file);
    if (!place.key && !key.empty() && equalIgnoringAsciiCase(line.name, key)) place.key = index;
  }
  return place;
}

// The value as a read gives it: one pair of enclosing quotes (single or double) dropped, then cut
// to `size` less one and terminated. Gives the number of bytes copied.
uint32_t copyValue(std::string_view value, bool dropQuotes, char* buffer, uint32_t size) {
  if (size == 0) return 0;
  if (dropQuotes && value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  const size_t count = value.size() < size - 1 ? value.size() : size - 1;
  std::memcpy(buffer, value.data(), count);
  buffer[count] = '\0';
  return static_cast<uint32_t>(count);
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

enum class ReadOutcome { kRead, kMissingFile, kUnusable };

// Reads the whole of a regular file. A missing file in an existing folder reads as an empty one,
// as on Windows; anything else that cannot be read (a folder, a device, a missing folder) is
// unusable. `status` gets the file's status when it was read.
ReadOutcome readWholeFile(const std::string& path, std::string& content, struct stat* status, int& error) {
  content.clear();
  // Non-blocking, so that a FIFO at the path cannot hold the open.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    const bool inExistingFolder = error == ENOENT && missingPathError(path) == kErrorFileNotFound;
    return inExistingFolder ? ReadOutcome::kMissingFile : ReadOutcome::kUnusable;
  }
  struct stat own;
  if (status == nullptr) status = &own;
  if (fstat(fd, status) != 0) {
    error = errno;
    close(fd);
    return ReadOutcome::kUnusable;
  }
  if (!S_ISREG(status->st_mode)) {
    error = S_ISDIR(status->st_mode) ? EISDIR : EACCES;
    close(fd);
    return ReadOutcome::kUnusable;
  }
  content.resize(static_cast<size_t>(status->st_size));
  size_t filled = 0;
  for (;;) {
    if (filled == content.size()) content.resize(content.size() + 4096);
    const ssize_t got = read(fd, &content[filled], content.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = errno;
      close(fd);
      return ReadOutcome::kUnusable;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  content.resize(filled);
  close(fd);
  return ReadOutcome::kRead;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Replaces the file at `path` by `content` in one step: a new file in the same folder, flushed,
// given the old file's permissions and owner, renamed over the old one. On failure the old file
// is as it was and `error` holds the errno value.
bool replaceFile(const std::string& path, const std::string& content, const struct stat* old, int& error) {
  std::string temporary;
  int fd = -1;
  for (unsigned attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = hiddenNameBeside(path, "ini");
    // 0666 less the process's umask, as a new file would get.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = errno;
    return false;
  }
  bool written = writeAll(fd, content);
  if (written && old != nullptr) {
    // An owner that this process may not give (it is not root) is no failure.
    written = (fchown(fd, old->st_uid, old->st_gid) == 0 || errno == EPERM) && fchmod(fd, old->st_mode & 07777) == 0;
  }
  if (written) written = fsync(fd) == 0;
  if (!written) error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

// Holds an exclusive lock on the file's folder: the lock outlives the rename that replaces the
// file, and it leaves no file of its own behind (a shortcut on the desktop gets no lock file).
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder) : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) {
      error_ = errno;
      return;
    }
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        error_ = errno;
        break;
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing releases the lock
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  int error() const { return error_; }
  // Makes the rename itself survive a crash.
  void flushFolder() const { fsync(fd_); }

 private:
  int fd_;
  int error_ = 0;
};

bool hasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

bool fail(uint32_t code) {
  setLastErrorCode(code);
  return false;
}

// A symbolic link at the path is written through, as on Windows: the file it names is replaced.
std::string fileToReplace(const char* file) {
  struct stat status;
  if (lstat(file, &status) == 0 && S_ISLNK(status.st_mode)) {
    char* resolved = realpath(file, nullptr);
    if (resolved != nullptr) {
      std::string target(resolved);
      std::free(resolved);
      return target;
    }
  }
  return file;
}

// The start of the first line from `begin` (a line's start) that may be a section header: one
// whose first byte after blanks is '['. The brackets are found with memchr, so the lines between
// headers are passed over without being split, which keeps a read of one section in a large
// file close to the cost of reading the file. npos when no line from `begin` on can be one.
size_t nextHeaderCandidate(std::string_view file, size_t begin) {
  for (size_t from = begin; from < file.size();) {
    const void* bracket = std::memchr(file.data() + from, '[', file.size() - from);
    if (bracket == nullptr) return std::string_view::npos;
    const size_t at = static_cast<size_t>(static_cast<const char*>(bracket) - file.data());
    // Inside a line the only line-end bytes are at its end, so the bracket starts its line's text
    // when only blanks other than those stand between it and a line end (or `begin`).
    size_t lineStart = at;
    while (lineStart > begin && isBlank(file[lineStart - 1]) && file[lineStart - 1] != '\n' &&
           file[lineStart - 1] != '\r')
      --lineStart;
    if (lineStart == begin || file[lineStart - 1] == '\n' || file[lineStart - 1] == '\r') return lineStart;
    from = at + 1;
  }
  return std::string_view::npos;
}

// The lines of the first section of that name (its header first), or of the lines before the
// first header for an empty name: all that findKey reads of the file for that section. Only a
// line that may be a header is parsed on the way there.
std::vector<IniLine> sectionLines(std::string_view file, std::string_view section) {
  section = trim(section);
  std::vector<IniLine> lines;
  bool inSection = section.empty();
  for (size_t begin = textStart(file), next = 0; begin < file.size(); begin = next) {
    if (!inSection) {
      begin = nextHeaderCandidate(file, begin);
      if (begin == std::string_view::npos) break;
    }
    next = lineEnd(file, begin);
    IniLine line = parseLine(file, begin, next);
    if (line.kind == IniLine::Kind::kSection) {
      if (inSection) break;
      inSection = equalIgnoringAsciiCase(line.name, section);
    }
    if (inSection) lines.push_back(line);
  }
  return lines;
}

// The file as the reads of one section find it: nothing usable, nothing there (an empty file),
// or the section's lines. Filled in place, as the lines point into the content.
struct ProfileText {
  ReadOutcome outcome = ReadOutcome::kUnusable;
  std::string content;
  std::vector<IniLine> lines;
};

void loadProfileText(const char* file, const char* section, ProfileText& text) {
  if (file == nullptr || *file == '\0' || std::strlen(file) >= kMaxPath) return;
  int error = 0;
  text.outcome = readWholeFile(file, text.content, nullptr, error);
  if (text.outcome == ReadOutcome::kRead) text.lines = sectionLines(text.content, section);
}

uint32_t readFromText(const ProfileText& text, const char* section, const char* key, const char* fallback, char* buffer,
                      uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  // The default loses its trailing blanks (spaces only), as on Windows.
  std::string_view defaultText = fallback == nullptr ? "" : fallback;
  while (!defaultText.empty() && defaultText.back() == ' ') defaultText.remove_suffix(1);
  if (section == nullptr || key == nullptr || text.outcome == ReadOutcome::kUnusable) {
    return copyValue(defaultText, false, buffer, size);
  }
  if (text.outcome == ReadOutcome::kMissingFile) return copyValue(defaultText, true, buffer, size);
  if (*key == '\0') return copyValue("", false, buffer, size);
  const IniPlace place = findKey(text.content, text.lines, section, key);
  if (place.key && text.lines[*place.key].value) {
    return copyValue(*text.lines[*place.key].value, true, buffer, size);
  }
  return copyValue(defaultText, true, buffer, size);
}

// Why a write of this key would be refused before the file is touched, or 0.
uint32_t writeRefusal(const char* section, const char* key, const char* value, const char* file) {
  if (section == nullptr || key == nullptr || value == nullptr || file == nullptr) return kErrorInvalidParameter;
  // A line break would add lines, keys or sections of its own.
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return kErrorInvalidParameter;
  if (trim(key).empty()) return kErrorInvalidParameter;
  if (*file == '\0') return kErrorPathNotFound;
  if (std::strlen(file) >= kMaxPath) return kErrorFilenameExceedsRange;
  return 0;
}

// The file's text with one key written: its value replaced in place, the key added at the end
// of its section, or the section added at the end of the file.
std::string withKeyWritten(const std::string& content, const char* section, const char* key, const char* value) {
  const std::string_view sectionName = trimFront(section);
  const std::string_view keyName = trimFront(key);
  // Leading blanks of the value are not written, as on Windows.
  const std::string_view newValue = trimFront(value);
  const std::vector<IniLine> lines = parseFile(content);
  const IniPlace place = findKey(content, lines, sectionName, keyName);
  std::string updated;
  updated.reserve(content.size() + sectionName.size() + keyName.size() + newValue.size() + 8);
  if (place.key) {
    const IniLine& line = lines[*place.key];
    if (line.value && *line.value == newValue) return content;
    updated.append(content, 0, line.begin);
    updated.append(line.name).append("=").append(newValue).append(kLineEnd);
    updated.append(content, line.next, std::string::npos);
  } else if (place.sectionFound) {
    updated.append(content, 0, place.insertAt);
    if (place.needsLineEnd) updated.append(kLineEnd);
    updated.append(keyName).append("=").append(newValue).append(kLineEnd);
    updated.append(content, place.insertAt, std::string::npos);
  } else {
    updated = content;
    if (!lines.empty() && !lines.back().hasLineEnd(content)) updated.append(kLineEnd);
    updated.append("[").append(sectionName).append("]").append(kLineEnd);
    updated.append(keyName).append("=").append(newValue).append(kLineEnd);
  }
  return updated;
}

// The file's text with the keys written one after another. Each write changes only the lines of
// the section's first occurrence (or adds the section at the end), so the writes are made on
// those lines alone and the rest of the file is copied once.
std::string withKeysWritten(const std::string& content, const char* section, const ProfileWrite* writes, size_t count) {
  std::string text = content;
  size_t first = 0;
  std::vector<IniLine> lines = sectionLines(text, section);
  if (lines.empty() && !trim(section).empty()) {
    text = withKeyWritten(text, section, writes[0].key, writes[0].value);
    lines = sectionLines(text, section);
    first = 1;
    if (lines.empty()) {  // not to be expected: the section was just added; write as one by one
      for (size_t i = first; i < count; ++i) text = withKeyWritten(text, section, writes[i].key, writes[i].value);
      return text;
    }
  }
  // The lines before the first header, for the empty name, begin at the file's start (before a
  // byte-order mark, which findKey then skips as it does in the whole file).
  const size_t begin = trim(section).empty() ? 0 : lines.front().begin;
  const size_t end = lines.empty() ? textStart(text) : lines.back().next;
  std::string part = text.substr(begin, end - begin);
  for (size_t i = first; i < count; ++i) part = withKeyWritten(part, section, writes[i].key, writes[i].value);
  return text.substr(0, begin) + part + text.substr(end);
}

}  // namespace

uint32_t readProfileString(const char* section, const char* key, const char* fallback, char* buffer, uint32_t size,
                           const char* file) {
  if (buffer == nullptr || size == 0) return 0;
  ProfileText text;
  if (section != nullptr && key != nullptr) loadProfileText(file, section, text);
  return readFromText(text, section, key, fallback, buffer, size);
}

void readProfileStrings(const char* section, ProfileRead* reads, size_t count, const char* file) {
  if (reads == nullptr || count == 0) return;
  ProfileText text;
  if (section != nullptr) loadProfileText(file, section, text);
  for (size_t i = 0; i < count; ++i)
    reads[i].copied = readFromText(text, section, reads[i].key, reads[i].fallback, reads[i].buffer, reads[i].size);
}

bool writeProfileStrings(const char* section, const ProfileWrite* writes, size_t count, const char* file) {
  if (count == 0) return true;
  if (writes == nullptr) return fail(kErrorInvalidParameter);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t refusal = writeRefusal(section, writes[i].key, writes[i].value, file);
    if (refusal != 0) return fail(refusal);
  }

  const std::string path = fileToReplace(file);
  FolderLock lock(folderOf(path));
  if (lock.error() != 0) return fail(errorCodeFromErrno(lock.error()));

  std::string content;
  struct stat status;
  int error = 0;
  const ReadOutcome outcome = readWholeFile(path, content, &status, error);
  if (outcome == ReadOutcome::kUnusable) return fail(errorCodeFromErrno(error));

  const std::string updated = withKeysWritten(content, section, writes, count);
  // A write that changes nothing leaves the file untouched, as on Windows.
  if (outcome == ReadOutcome::kRead && updated == content) return true;
  if (!replaceFile(path, updated, outcome == ReadOutcome::kRead ? &status : nullptr, error)) {
    return fail(errorCodeFromErrno(error));
  }
  lock.flushFolder();
  return true;
}

bool writeProfileString(const char* section, const char* key, const char* value, const char* file) {
  const ProfileWrite write{key, value};
  return writeProfileStrings(section, &write, 1, file);
}

}  // namespace platform
