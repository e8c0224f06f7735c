#include "platform/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/limits.h"
#include "platform/posix/file_commit.h"
#include "platform/posix/ini_syntax.h"
#include "platform/posix/line_scanner.h"
#include "platform/posix/opened_file.h"
#include "platform/posix/posix_support.h"
#include "platform/posix/section_edit.h"

namespace platform {

namespace {

// A value as a read gives it: one pair of enclosing quotes (single or double) dropped, then cut
// to `size` less one and terminated. `value` keeps at least `size` bytes of its text. Gives the
// number of bytes copied.
uint32_t copyValue(const ini::LineText& value, bool dropQuotes, char* buffer, uint32_t size) {
  if (size == 0) return 0;
  size_t from = 0, length = value.length;
  if (dropQuotes && length >= 2 && (value.kept.front() == '"' || value.kept.front() == '\'') &&
      value.last == value.kept.front()) {
    from = 1;
    length -= 2;
  }
  const size_t count = std::min<size_t>(length, size - 1);
  if (count > 0) std::memcpy(buffer, value.kept.data() + from, count);
  buffer[count] = '\0';
  return static_cast<uint32_t>(count);
}

uint32_t copyText(std::string_view text, bool dropQuotes, char* buffer, uint32_t size) {
  return copyValue({text, text.size(), text.empty() ? '\0' : text.back()}, dropQuotes, buffer, size);
}

uint32_t copyDefault(const char* fallback, bool dropQuotes, char* buffer, uint32_t size) {
  // The default loses its trailing blanks (spaces only), as on Windows.
  std::string_view text = fallback == nullptr ? "" : fallback;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return copyText(text, dropQuotes, buffer, size);
}

// A read of one section's key: its name, and whether its first line in the section was found
// and held a value, which is then copied into the read's buffer.
struct SectionRead {
  std::string_view key;
  bool found = false;
  bool valued = false;
};

// Finds the keys of one section (the lines before the first header, for the empty name) in one
// pass that stops at the section's end or when every key is found.
void findKeys(LineScanner& scanner, std::string_view section, ProfileRead* reads, SectionRead* found, size_t count) {
  section = ini::trim(section);
  bool inSection = section.empty();
  size_t pending = 0, nameLimit = section.size(), valueLimit = 0;
  for (size_t i = 0; i < count; ++i) {
    found[i].key = ini::trim(found[i].key);
    nameLimit = std::max(nameLimit, found[i].key.size());
    // A value is kept to the size of its buffer: one byte more than it takes, for the quotes.
    valueLimit = std::max<size_t>(valueLimit, reads[i].size);
    if (!found[i].key.empty()) ++pending;
  }
  ini::LineParser parser(nameLimit, valueLimit);
  LinePlace place;
  while (pending > 0 && scanner.moveToLineThatCounts(section, inSection) && scanner.next(parser, inSection, place)) {
    const ini::LineKind kind = parser.kind();
    if (kind == ini::LineKind::kSection) {
      if (inSection) return;
      inSection = parser.name().is(section);
      continue;
    }
    if (!inSection || kind != ini::LineKind::kKey) continue;
    const ini::LineText name = parser.name();
    for (size_t i = 0; i < count; ++i) {
      if (found[i].found || found[i].key.empty() || !name.is(found[i].key)) continue;
      found[i].found = true;
      --pending;
      const std::optional<ini::LineText> value = parser.value();
      found[i].valued = value.has_value();
      if (value && reads[i].buffer != nullptr)
        reads[i].copied = copyValue(*value, true, reads[i].buffer, reads[i].size);
    }
  }
}

// The Windows number for a file that could not be opened for reading.
uint32_t openError(const std::string& path, int error) {
  if (error == ENOENT) return missingPathError(path);
  // A folder on the way that may not be searched hides whether anything is there.
  if (error == EACCES && access(path.c_str(), F_OK) != 0) return kErrorFileNotFound;
  return errorCodeFromErrno(error);
}

// Reads keys of one section of the file into their buffers; gives the Windows number of why the
// file could not be opened, or 0.
uint32_t readKeys(const char* file, const char* section, ProfileRead* reads, size_t count) {
  uint32_t refused = 0;
  if (file == nullptr || *file == '\0')
    refused = kErrorPathNotFound;
  else if (strnlen(file, kMaxPath) >= kMaxPath)
    refused = kErrorFilenameExceedsRange;
  OpenedFile opened;
  if (refused == 0) openFile(file, O_RDONLY, opened);
  // Only a missing file in an existing folder reads as an empty file, as on Windows.
  const uint32_t missing = opened.state == OpenedFile::State::kMissing ? openError(file, opened.error) : 0;
  if (missing != 0 && missing != kErrorFileNotFound) opened.state = OpenedFile::State::kUnusable;
  // The usual few reads of a record need no allocation.
  constexpr size_t kReadsOnTheStack = 16;
  SectionRead onTheStack[kReadsOnTheStack];
  std::vector<SectionRead> onTheHeap(count > kReadsOnTheStack ? count : 0);
  SectionRead* found = count > kReadsOnTheStack ? onTheHeap.data() : onTheStack;
  for (size_t i = 0; i < count; ++i) {
    found[i].key = reads[i].key == nullptr ? "" : reads[i].key;
    reads[i].copied = 0;
  }
  if (opened.state == OpenedFile::State::kOpen && section != nullptr) {
    LineScanner scanner(opened.fd, static_cast<uint64_t>(opened.status.st_size), false);
    findKeys(scanner, section, reads, found, count);
  }
  for (size_t i = 0; i < count; ++i) {
    ProfileRead& read = reads[i];
    if (read.buffer == nullptr || read.size == 0) {
      read.copied = 0;
      continue;
    }
    if (section == nullptr || read.key == nullptr || opened.state == OpenedFile::State::kUnusable) {
      read.copied = copyDefault(read.fallback, false, read.buffer, read.size);
    } else if (opened.state == OpenedFile::State::kOpen && *read.key == '\0') {
      read.copied = copyText("", false, read.buffer, read.size);
    } else if (found[i].valued) {
      continue;  // copied by the pass
    } else {
      read.copied = copyDefault(read.fallback, true, read.buffer, read.size);
    }
  }
  if (refused != 0) return refused;
  if (opened.state == OpenedFile::State::kOpen) return 0;
  if (missing != 0) return missing;
  // Something that opened but is no file: a folder is refused, a FIFO or a device reads as an
  // empty file would.
  if (opened.fd >= 0) return opened.error == EISDIR ? kErrorAccessDenied : 0;
  return openError(file, opened.error);
}

bool hasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

bool fail(uint32_t code) {
  setLastErrorCode(code);
  return false;
}

// Why a write of this key would be refused before the file is touched, or 0.
uint32_t writeRefusal(const char* section, const char* key, const char* value, const char* file) {
  if (section == nullptr || key == nullptr || value == nullptr || file == nullptr) return kErrorInvalidParameter;
  // A line break would add lines, keys or sections of its own.
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value)) return kErrorInvalidParameter;
  if (ini::trim(key).empty()) return kErrorInvalidParameter;
  if (*file == '\0') return kErrorPathNotFound;
  if (std::strlen(file) >= kMaxPath) return kErrorFilenameExceedsRange;
  return 0;
}

// Writes the keys into the file that `target` holds open and locked: 0, or the Windows number
// of the failure, the file then as it was.
uint32_t writeUnderLock(FileToWrite& target, const char* section, const ProfileWrite* writes, size_t count) {
  FileEdit edit;
  bool unchanged = false;
  int error = ENOMEM;
  const bool planned = plannedAsOne(writes, count);
  if (planned) {
    error = 0;
    const OpenedFile& old = target.file();
    LineScanner scanner(old.state == OpenedFile::State::kOpen ? old.fd : -1,
                        old.state == OpenedFile::State::kOpen ? static_cast<uint64_t>(old.status.st_size) : 0, true);
    if (planWrites(scanner, old, section, writes, count, edit, unchanged, error)) {
      // A write that changes nothing leaves the file untouched, as on Windows.
      if (old.state == OpenedFile::State::kOpen && unchanged) return 0;
      std::optional<std::string_view> held;
      if (scanner.holdsWholeFile()) held = scanner.buffered();
      return target.commit(held, edit);
    }
  }
  if (error != ENOMEM || count == 1) return errorCodeFromErrno(error);
  // A batch whose changes lie too far apart, or whose keys change what the keys after them find,
  // goes key by key, each write a whole one.
  for (size_t i = 0; i < count; ++i) {
    // The file as the write before left it; the first key finds it as it was opened, unread.
    uint32_t failed = i == 0 && !planned ? 0 : target.reopen();
    if (failed == 0) failed = writeUnderLock(target, section, writes + i, 1);
    if (failed != 0) return failed;
  }
  return 0;
}

}  // namespace

uint32_t readProfileString(const char* section, const char* key, const char* fallback, char* buffer, uint32_t size,
                           const char* file) {
  if (buffer == nullptr || size == 0) return 0;
  ProfileRead read{key, fallback, buffer, size, 0};
  readKeys(file, section, &read, 1);
  return read.copied;
}

uint32_t readProfileStrings(const char* section, ProfileRead* reads, size_t count, const char* file) {
  if (reads == nullptr || count == 0) return 0;
  return readKeys(file, section, reads, count);
}

bool writeProfileStrings(const char* section, const ProfileWrite* writes, size_t count, const char* file) {
  if (count == 0) return true;
  if (writes == nullptr) return fail(kErrorInvalidParameter);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t refusal = writeRefusal(section, writes[i].key, writes[i].value, file);
    if (refusal != 0) return fail(refusal);
  }

  FileToWrite target;
  uint32_t error = target.open(file);
  if (error == 0) error = writeUnderLock(target, section, writes, count);
  return error == 0 || fail(error);
}

bool writeProfileString(const char* section, const char* key, const char* value, const char* file) {
  const ProfileWrite write{key, value};
  return writeProfileStrings(section, &write, 1, file);
}

}  // namespace platform
