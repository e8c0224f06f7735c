#include "platform/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"
#include "platform/limits.h"
#include "platform/posix/file_commit.h"
#include "platform/posix/opened_file.h"
#include "platform/posix/posix_support.h"
#include "platform/posix/utf16_text.h"

namespace platform {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16ByteOrderMark = "\xFF\xFE";
constexpr std::string_view kLineEnd = "\r\n";

// The reads' buffer: a file of at most this size is read in one piece, a larger one in pieces of
// this size, and a write of a file held whole is composed from that piece. A longer line is read
// by its first kLongestLine bytes.
constexpr size_t kPieceSize = size_t{1024} * 1024;
constexpr size_t kLongestLine = size_t{32} * 1024;
// The reads' buffer starts on a page: the kernel's copy from the page cache into a buffer that
// starts a few bytes into a page runs several times slower on some processors.
constexpr std::align_val_t kBufferAlignment{4096};
// The most that a write holds in memory of a larger file: the lines of the section it changes.
constexpr uint64_t kLargestSection = uint64_t{64} * 1024 * 1024;
// A UTF-16 file is converted whole, on reading and on writing.
constexpr uint64_t kLargestWideFile = uint64_t{8} * 1024 * 1024;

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

// A name or value ends at a NUL byte, as the Windows operations keep them as C strings.
std::string_view beforeNul(std::string_view text) { return text.substr(0, text.find('\0')); }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// Finds line ends in `text` from left to right in time linear in its size: the next LF and the
// next CR are each searched for once and kept until a line passes them, so a file of lone CRs
// is not searched to its end for a LF on every line.
class LineEnds {
 public:
  // Where the line from `begin` ends, its line end (CR LF, LF or a lone CR) included; npos when
  // no line end follows `begin`, or when a CR at the very end may be the first half of a CR LF
  // and `final` says that more text may follow. `begin` never moves back.
  size_t after(size_t begin, bool final) {
    const size_t linefeed = linefeed_.next(text_, begin);
    const size_t carriageReturn = carriageReturn_.next(text_, begin);
    if (carriageReturn < linefeed) {
      if (carriageReturn + 1 < text_.size()) return carriageReturn + (linefeed == carriageReturn + 1 ? 2 : 1);
      return final ? carriageReturn + 1 : std::string_view::npos;
    }
    return linefeed == std::string_view::npos ? linefeed : linefeed + 1;
  }

  // The text grown at its end, or moved `shift` bytes to the front (the positions asked for
  // next are moved with it).
  void reset(std::string_view text, size_t shift) {
    text_ = text;
    linefeed_.shift(shift);
    carriageReturn_.shift(shift);
  }

 private:
  // The first `byte` at or after the positions asked for: `found` once found, else npos with the
  // text searched up to `searchedTo`.
  struct Search {
    char byte;
    size_t found = std::string_view::npos;
    size_t searchedTo = 0;

    size_t next(std::string_view text, size_t begin) {
      if (found != std::string_view::npos && found >= begin) return found;
      const size_t from = found == std::string_view::npos ? std::max(begin, searchedTo) : begin;
      found = std::string_view::npos;
      searchedTo = text.size();
      if (from >= text.size()) return found;
      const void* at = std::memchr(text.data() + from, byte, text.size() - from);
      if (at != nullptr) found = static_cast<size_t>(static_cast<const char*>(at) - text.data());
      return found;
    }
    void shift(size_t by) {
      if (found != std::string_view::npos) found = found >= by ? found - by : std::string_view::npos;
      searchedTo = searchedTo >= by ? searchedTo - by : 0;
    }
  };

  std::string_view text_;
  Search linefeed_{'\n'};
  Search carriageReturn_{'\r'};
};

// One line of an INI file, as the Windows operations read it: its kind, and the names and value
// as views into its text.
struct IniLine {
  enum class Kind { kBlank, kSection, kKey };
  Kind kind = Kind::kBlank;
  size_t begin = 0;
  size_t next = 0;
  bool hasLineEnd = false;
  std::string_view name;                  // the section's (trimmed) or the key's, as the file spells it
  std::optional<std::string_view> value;  // a key's text after "=", trimmed; none without "="
};

// The start of a line's text, after blanks, may open a section header.
bool mayBeHeader(std::string_view line) {
  const std::string_view text = trimFront(line);
  return !text.empty() && text.front() == '[';
}

IniLine parseLine(std::string_view line) {
  IniLine parsed;
  const std::string_view text = trim(line);
  if (text.empty()) return parsed;
  if (text.front() == '[') {
    const size_t closing = text.rfind(']');
    if (closing != std::string_view::npos) {
      parsed.kind = IniLine::Kind::kSection;
      parsed.name = beforeNul(trim(text.substr(1, closing - 1)));
      return parsed;
    }
  }
  parsed.kind = IniLine::Kind::kKey;
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    parsed.name = beforeNul(text);
  } else {
    parsed.name = beforeNul(trimBack(text.substr(0, equals)));
    parsed.value = beforeNul(trimFront(text.substr(equals + 1)));
  }
  return parsed;
}

size_t textStart(std::string_view file) {
  return file.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

std::vector<IniLine> parseFile(std::string_view file) {
  std::vector<IniLine> lines;
  LineEnds ends;
  ends.reset(file, 0);
  size_t begin = textStart(file);
  while (begin < file.size()) {
    size_t next = ends.after(begin, true);
    if (next == std::string_view::npos) next = file.size();
    IniLine line = parseLine(file.substr(begin, next - begin));
    line.begin = begin;
    line.next = next;
    line.hasLineEnd = file[next - 1] == '\n' || file[next - 1] == '\r';
    lines.push_back(line);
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
    place.needsLineEnd = !lines[index].hasLineEnd;
    ++index;
  }
  for (; index < lines.size() && lines[index].kind != IniLine::Kind::kSection; ++index) {
    const IniLine& line = lines[index];
    if (line.kind != IniLine::Kind::kKey) continue;
    place.insertAt = line.next;
    place.needsLineEnd = !line.hasLineEnd;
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

// An open file's lines in order, read in pieces of at most kPieceSize bytes (a file of that size
// or less in one read); a read stops at the line it needs, and the file's size (from fstat) ends
// the reading without a read of the end. Holes of a sparse file are passed over inside a long
// line, as they hold NULs only. Or the lines of a text in memory (a converted UTF-16 file).
class LineScanner {
 public:
  LineScanner(int fd, uint64_t size)
      : fd_(fd),
        size_(size),
        capacity_(static_cast<size_t>(std::min<uint64_t>(size, kPieceSize))),
        storage_(static_cast<char*>(::operator new[](capacity_, kBufferAlignment))),  // only what is read is looked at
        data_(storage_.get()) {}
  explicit LineScanner(std::string_view text)
      : size_(text.size()), capacity_(text.size()), data_(text.data()), filled_(text.size()) {
    ends_.reset(text, 0);
    if (!text.empty()) lastByteRead_ = text.back();
  }

  // The first piece of the file, read, its UTF-8 byte-order mark (if any) then passed over by
  // the lines.
  std::string_view start() {
    if (!started_) {
      started_ = true;
      if (filled_ == 0) fill();
      if (buffered().substr(0, kByteOrderMark.size()) == kByteOrderMark) position_ = kByteOrderMark.size();
      textStart_ = position_;
    }
    return buffered();
  }

  // The next line: its text (at most kLongestLine bytes, its line end included when it fits) and
  // where it stands in the file. False at the end of the file, or when a read fails (error()).
  bool next(IniLine& line, std::string_view& text) {
    const bool found = nextLine(line, text);
    onlyBlanksInLine_ = true;  // the position is the start of a line again
    return found;
  }

 private:
  bool nextLine(IniLine& line, std::string_view& text) {
    start();
    if (position_ == filled_ && !fill()) return false;
    line.begin = offset_ + position_;
    for (;;) {
      const size_t end = ends_.after(position_, atEnd());
      if (end != std::string_view::npos && end - position_ <= kLongestLine) {
        text = std::string_view(data_ + position_, end - position_);
        position_ = end;
        line.next = offset_ + end;
        line.hasLineEnd = true;
        return true;
      }
      if (end == std::string_view::npos && atEnd()) {
        text = std::string_view(data_ + position_, filled_ - position_);
        position_ = filled_;
        line.next = offset_ + filled_;
        line.hasLineEnd = false;
        return !text.empty();
      }
      if (end == std::string_view::npos && filled_ - position_ < kLongestLine) {
        if (!fill()) return false;
        continue;
      }
      return skipLongLine(line, text);
    }
  }

 public:
  // Moves to the next line that may be a section header (its first byte after blanks is '['),
  // passing the lines before it unsplit: the brackets are found with memchr, so that a read of
  // one section costs little more than reading the file, and holes of a sparse file are passed
  // over. False at the end of the file. The line found may have lost blanks before it, in the
  // piece before, so it begins at its '[' or a blank before it.
  bool skipToHeaderCandidate() {
    start();
    for (;;) {
      const void* bracket = std::memchr(data_ + position_, '[', filled_ - position_);
      if (bracket != nullptr) {
        const size_t at = static_cast<size_t>(static_cast<const char*>(bracket) - data_);
        size_t lineStart = at;
        while (lineStart > position_ && isBlank(data_[lineStart - 1]) && !isLineEnd(data_[lineStart - 1])) --lineStart;
        if (lineStart > position_ ? isLineEnd(data_[lineStart - 1]) : onlyBlanksInLine_) {
          position_ = lineStart;
          onlyBlanksInLine_ = true;
          return true;
        }
        position_ = at + 1;
        onlyBlanksInLine_ = false;
        continue;
      }
      size_t back = filled_;
      while (back > position_ && isBlank(data_[back - 1]) && !isLineEnd(data_[back - 1])) --back;
      if (back > position_) onlyBlanksInLine_ = isLineEnd(data_[back - 1]);
      position_ = filled_;
      // A hole holds NULs only, no bracket and no line end; a piece that ends in one may stand
      // before a hole.
      if (filled_ > 0 && data_[filled_ - 1] == '\0') skipHole();
      if (!fill()) return false;
    }
  }

  // Whether the whole file stands in the buffer, from its first byte.
  bool holdsWholeFile() const { return offset_ == 0 && filled_ == size_; }
  // Whether the file's last line lacks its line end; known once the lines have been passed to
  // the end of the file.
  bool lastLineUnended() const { return size_ > textStart_ && !isLineEnd(lastByteRead_); }
  std::string_view buffered() const { return std::string_view(data_, filled_); }
  // Where the first line starts: behind a UTF-8 byte-order mark.
  size_t textStart() const { return textStart_; }
  int error() const { return error_; }

 private:
  bool atEnd() const { return offset_ + filled_ >= size_; }
  static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

  // Reads on behind what the buffer holds, moving its unread part to the front first.
  bool fill() {
    if (fd_ < 0 || atEnd()) return false;
    if (position_ > 0) {
      std::memmove(storage_.get(), data_ + position_, filled_ - position_);
      offset_ += position_;
      filled_ -= position_;
      ends_.reset(buffered(), position_);
      position_ = 0;
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(capacity_ - filled_, size_ - offset_ - filled_));
    for (;;) {
      const ssize_t got = read(fd_, storage_.get() + filled_, want);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        // A file that shrank since its fstat ends there.
        if (got < 0) error_ = errno;
        size_ = offset_ + filled_;
        return false;
      }
      filled_ += static_cast<size_t>(got);
      lastByteRead_ = data_[filled_ - 1];
      ends_.reset(buffered(), 0);
      return true;
    }
  }

  // A line longer than kLongestLine: its first kLongestLine bytes are its text, the rest is read
  // through (holes passed over) to its end.
  bool skipLongLine(IniLine& line, std::string_view& text) {
    longLine_.assign(data_ + position_, kLongestLine);
    text = longLine_;
    position_ += kLongestLine;
    for (;;) {
      const size_t end = ends_.after(position_, atEnd());
      if (end != std::string_view::npos) {
        position_ = end;
        line.next = offset_ + end;
        line.hasLineEnd = true;
        return true;
      }
      // A last CR may be the first half of a CR LF.
      const bool lastIsCr = filled_ > position_ && data_[filled_ - 1] == '\r';
      position_ = lastIsCr ? filled_ - 1 : filled_;
      if (!lastIsCr) skipHole();
      if (atEnd() || !fill()) {
        position_ = filled_;
        line.next = offset_ + filled_;
        line.hasLineEnd = lastIsCr;
        return error_ == 0;
      }
    }
  }

  // Moves the reading position over a hole of the file that starts where the buffer ends.
  void skipHole() {
    if (fd_ < 0 || position_ != filled_) return;
    const uint64_t here = offset_ + filled_;
    const off_t data = lseek(fd_, static_cast<off_t>(here), SEEK_DATA);
    const uint64_t to = data < 0 ? (errno == ENXIO ? size_ : here) : static_cast<uint64_t>(data);
    if (to <= here || (to < size_ && lseek(fd_, static_cast<off_t>(to), SEEK_SET) < 0)) return;
    offset_ = std::min(to, size_);
    filled_ = 0;
    position_ = 0;
    lastByteRead_ = '\0';  // what the hole holds
    ends_ = LineEnds();
    ends_.reset(buffered(), 0);
  }

  int fd_ = -1;
  uint64_t size_ = 0;
  size_t capacity_ = 0;
  struct AlignedDelete {
    void operator()(char* bytes) const { ::operator delete[](bytes, kBufferAlignment); }
  };
  std::unique_ptr<char[], AlignedDelete> storage_;
  const char* data_ = nullptr;
  uint64_t offset_ = 0;  // of the buffer's first byte in the file
  size_t filled_ = 0;
  size_t position_ = 0;
  size_t textStart_ = 0;
  bool started_ = false;
  bool onlyBlanksInLine_ = true;  // before the position, since the last line end
  char lastByteRead_ = '\0';
  int error_ = 0;
  LineEnds ends_;
  std::string longLine_;
};

// The whole of an open file of at most `limit` bytes, read from its start.
bool readWhole(const OpenedFile& file, uint64_t limit, std::string& content, int& error) {
  const uint64_t size = static_cast<uint64_t>(file.status.st_size);
  if (size > limit) {
    error = ENOMEM;
    return false;
  }
  content.assign(static_cast<size_t>(size), '\0');
  return readAt(file.fd, content.data(), content.size(), 0, error);
}

bool isUtf16(std::string_view firstBytes) { return firstBytes.substr(0, 2) == kUtf16ByteOrderMark; }

// A UTF-16 file's text in UTF-8, for a read; for a write, which gives it back to UTF-16, in
// generalized UTF-8, keeping a surrogate without its partner as the Windows operations keep it.
// The file is read whole unless `scanner` holds it already.
bool wideFileText(const OpenedFile& file, const LineScanner& scanner, bool forWrite, std::string& text, int& error) {
  std::string bytes;
  if (scanner.holdsWholeFile()) {
    bytes = std::string(scanner.buffered());
  } else if (!readWhole(file, kLargestWideFile, bytes, error)) {
    return false;
  }
  const std::string_view units = std::string_view(bytes).substr(kUtf16ByteOrderMark.size());
  text = forWrite ? wtf8FromUtf16Bytes(units) : utf8FromUtf16Bytes(units);
  return true;
}

// The reads of one section: each key's first line in the section of that name (or in the lines
// before the first header, for the empty name), found in one pass that stops at the section's
// end or when every key is found.
struct SectionRead {
  std::string_view key;
  bool found = false;
  std::optional<std::string> value;
};

void findKeys(LineScanner& scanner, std::string_view section, std::vector<SectionRead>& reads) {
  section = trim(section);
  bool inSection = section.empty();
  size_t pending = 0;
  for (SectionRead& read : reads) {
    read.key = trim(read.key);
    if (!read.key.empty()) ++pending;
  }
  IniLine position;
  std::string_view text;
  while (pending > 0 && (inSection || scanner.skipToHeaderCandidate()) && scanner.next(position, text)) {
    if (!inSection && !mayBeHeader(text)) continue;
    const IniLine line = parseLine(text);
    if (line.kind == IniLine::Kind::kSection) {
      if (inSection) return;
      inSection = equalIgnoringAsciiCase(line.name, section);
      continue;
    }
    if (!inSection || line.kind != IniLine::Kind::kKey) continue;
    for (SectionRead& read : reads) {
      if (read.found || read.key.empty() || !equalIgnoringAsciiCase(line.name, read.key)) continue;
      read.found = true;
      if (line.value) read.value = std::string(*line.value);
      --pending;
    }
  }
}

uint32_t copyDefault(const char* fallback, bool dropQuotes, char* buffer, uint32_t size) {
  // The default loses its trailing blanks (spaces only), as on Windows.
  std::string_view text = fallback == nullptr ? "" : fallback;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return copyValue(text, dropQuotes, buffer, size);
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
  else if (std::strlen(file) >= kMaxPath)
    refused = kErrorFilenameExceedsRange;
  OpenedFile opened;
  if (refused == 0) openFile(file, O_RDONLY, opened);
  // Only a missing file in an existing folder reads as an empty file, as on Windows.
  const uint32_t missing = opened.state == OpenedFile::State::kMissing ? openError(file, opened.error) : 0;
  if (missing != 0 && missing != kErrorFileNotFound) opened.state = OpenedFile::State::kUnusable;
  std::vector<SectionRead> found;
  found.reserve(count);
  for (size_t i = 0; i < count; ++i) found.push_back({reads[i].key == nullptr ? "" : reads[i].key, false, {}});
  if (opened.state == OpenedFile::State::kOpen && section != nullptr) {
    LineScanner scanner(opened.fd, static_cast<uint64_t>(opened.status.st_size));
    if (isUtf16(scanner.start())) {
      std::string text;
      int error = 0;
      if (wideFileText(opened, scanner, false, text, error)) {
        LineScanner wide(text);
        findKeys(wide, section, found);
      } else {
        opened.state = OpenedFile::State::kUnusable;
      }
    } else {
      findKeys(scanner, section, found);
    }
  }
  for (size_t i = 0; i < count; ++i) {
    ProfileRead& read = reads[i];
    read.copied = 0;
    if (read.buffer == nullptr || read.size == 0) continue;
    if (section == nullptr || read.key == nullptr || opened.state == OpenedFile::State::kUnusable) {
      read.copied = copyDefault(read.fallback, false, read.buffer, read.size);
    } else if (opened.state == OpenedFile::State::kOpen && *read.key == '\0') {
      read.copied = copyValue("", false, read.buffer, read.size);
    } else if (found[i].value) {
      read.copied = copyValue(*found[i].value, true, read.buffer, read.size);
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
  if (trim(key).empty()) return kErrorInvalidParameter;
  if (*file == '\0') return kErrorPathNotFound;
  if (std::strlen(file) >= kMaxPath) return kErrorFilenameExceedsRange;
  return 0;
}

// The text with one key written: its value replaced in place, the key added at the end of its
// section, or the section added at the end of the text.
std::string withKeyWritten(const std::string& content, std::string_view section, const char* key, const char* value) {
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
    if (!lines.empty() && !lines.back().hasLineEnd) updated.append(kLineEnd);
    updated.append("[").append(sectionName).append("]").append(kLineEnd);
    updated.append(keyName).append("=").append(newValue).append(kLineEnd);
  }
  return updated;
}

std::string withKeysWritten(std::string text, std::string_view section, const ProfileWrite* writes, size_t count) {
  for (size_t i = 0; i < count; ++i) text = withKeyWritten(text, section, writes[i].key, writes[i].value);
  return text;
}

// Where the lines that a write of `section` may change stand: from the section's header (the
// file's start, for the empty name) to the end of its last line that is not blank; `found` false
// when the file has no such section, and then whether its last line lacks its line end.
struct SectionSpan {
  bool found = false;
  uint64_t begin = 0;
  uint64_t end = 0;
  bool lastLineUnended = false;
};

SectionSpan findSection(LineScanner& scanner, std::string_view section) {
  section = trim(section);
  SectionSpan span;
  scanner.start();
  span.found = section.empty();
  span.end = span.found ? scanner.textStart() : 0;
  bool inSection = span.found;
  IniLine line;
  std::string_view text;
  // Outside the section only headers matter; a header found that way may begin behind blanks
  // of its line, which the edit then leaves before it as they are.
  while ((inSection || scanner.skipToHeaderCandidate()) && scanner.next(line, text)) {
    const IniLine parsed = mayBeHeader(text) ? parseLine(text) : IniLine();
    if (parsed.kind == IniLine::Kind::kSection) {
      if (inSection) return span;
      if (equalIgnoringAsciiCase(parsed.name, section)) {
        inSection = span.found = true;
        span.begin = line.begin;
        span.end = line.next;
      }
      continue;
    }
    if (inSection && !trim(text).empty()) span.end = line.next;
  }
  span.lastLineUnended = scanner.lastLineUnended();
  return span;
}

// The edit that the writes make to `text` (the whole of a file, or for a file too large to hold,
// a piece of it that `read` fills): on the section's lines alone, or a section added at the end.
// `unchanged` when the writes leave the file as it is.
bool editSection(LineScanner& scanner, uint64_t size, const char* section, const ProfileWrite* writes, size_t count,
                 const std::function<bool(uint64_t, uint64_t, std::string&)>& read, FileEdit& edit, bool& unchanged) {
  const SectionSpan span = findSection(scanner, section);
  if (scanner.error() != 0) return false;
  unchanged = false;
  if (!span.found) {
    std::string added = withKeysWritten(std::string(), section, writes, count);
    if (span.lastLineUnended) added.insert(0, kLineEnd);
    edit = {size, size, std::move(added)};
    return true;
  }
  std::string part;
  if (!read(span.begin, span.end, part)) return false;
  std::string updated = withKeysWritten(part, section, writes, count);
  unchanged = updated == part;
  edit = {span.begin, span.end, std::move(updated)};
  return true;
}

// The edit that one write makes to a file too large to hold, found in one pass that holds one
// line at a time: the key's line rewritten, the key added behind its section's last line that
// is not blank, or the section added at the end; `unchanged` when the key has that value.
bool editKey(LineScanner& scanner, uint64_t size, std::string_view section, const ProfileWrite& write, FileEdit& edit,
             bool& unchanged) {
  const std::string_view sectionName = trimFront(section);
  const std::string_view keyName = trimFront(write.key);
  const std::string_view newValue = trimFront(write.value);
  const std::string_view wantedSection = trim(section);
  const std::string_view wantedKey = trim(write.key);
  scanner.start();
  bool inSection = wantedSection.empty();
  bool found = inSection;
  uint64_t insertAt = scanner.textStart();
  bool needsLineEnd = false;
  IniLine line;
  std::string_view text;
  unchanged = false;
  while ((inSection || scanner.skipToHeaderCandidate()) && scanner.next(line, text)) {
    if (!inSection && !mayBeHeader(text)) continue;
    const IniLine parsed = parseLine(text);
    if (parsed.kind == IniLine::Kind::kSection) {
      if (inSection) break;
      if (equalIgnoringAsciiCase(parsed.name, wantedSection)) {
        inSection = found = true;
        insertAt = line.next;
        needsLineEnd = !line.hasLineEnd;
      }
      continue;
    }
    if (!inSection || parsed.kind != IniLine::Kind::kKey) continue;
    insertAt = line.next;
    needsLineEnd = !line.hasLineEnd;
    if (!equalIgnoringAsciiCase(parsed.name, wantedKey)) continue;
    unchanged = parsed.value && *parsed.value == newValue;
    edit = {line.begin, line.next, std::string(parsed.name).append("=").append(newValue).append(kLineEnd)};
    return true;
  }
  if (scanner.error() != 0) return false;
  std::string added;
  if (found ? needsLineEnd : scanner.lastLineUnended()) added.append(kLineEnd);
  if (!found) added.append("[").append(sectionName).append("]").append(kLineEnd);
  added.append(keyName).append("=").append(newValue).append(kLineEnd);
  edit = found ? FileEdit{insertAt, insertAt, std::move(added)} : FileEdit{size, size, std::move(added)};
  return true;
}

// The edit that the writes make to the file: to its bytes, or to the whole of a UTF-16 file,
// converted back.
bool planWrites(const OpenedFile& file, LineScanner& scanner, const char* section, const ProfileWrite* writes,
                size_t count, FileEdit& edit, bool& unchanged, int& error) {
  const uint64_t size = file.state == OpenedFile::State::kOpen ? static_cast<uint64_t>(file.status.st_size) : 0;
  if (isUtf16(scanner.start())) {
    std::string text;
    if (!wideFileText(file, scanner, true, text, error)) return false;
    const auto piece = [&text](uint64_t begin, uint64_t end, std::string& part) {
      part = text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
      return true;
    };
    // Key by key, each written text as the file then holds it (what is no UTF-8 as U+FFFD), so
    // that the batch leaves what the single writes leave.
    const auto asWritten = [](const char* narrow) { return utf8FromUtf16Bytes(utf16BytesFromUtf8(narrow)); };
    const std::string wideSection = asWritten(section);
    bool changed = false;
    std::string bytes;
    for (size_t i = 0; i < count; ++i) {
      const std::string key = asWritten(writes[i].key), value = asWritten(writes[i].value);
      const ProfileWrite wideWrite{key.c_str(), value.c_str()};
      LineScanner wide(text);
      FileEdit textEdit;
      bool same = false;
      if (!editSection(wide, text.size(), wideSection.c_str(), &wideWrite, 1, piece, textEdit, same)) return false;
      if (same) continue;
      changed = true;
      text.replace(static_cast<size_t>(textEdit.begin), static_cast<size_t>(textEdit.end - textEdit.begin),
                   textEdit.text);
      bytes = utf16BytesFromWtf8(text);
      text = wtf8FromUtf16Bytes(bytes);
    }
    unchanged = !changed;
    edit = {0, size, std::string(kUtf16ByteOrderMark) + bytes};
    return true;
  }
  const auto piece = [&](uint64_t begin, uint64_t end, std::string& part) {
    if (scanner.holdsWholeFile()) {
      part = std::string(scanner.buffered().substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
      return true;
    }
    if (end - begin > kLargestSection) {
      error = ENOMEM;
      return false;
    }
    part.assign(static_cast<size_t>(end - begin), '\0');
    return readAt(file.fd, part.data(), part.size(), begin, error);
  };
  if (count == 1 && !scanner.holdsWholeFile()) {
    if (editKey(scanner, size, section, writes[0], edit, unchanged)) return true;
  } else if (editSection(scanner, size, section, writes, count, piece, edit, unchanged))
    return true;
  if (error == 0) error = scanner.error();
  return false;
}

// Writes the keys into the file that `target` holds open and locked: 0, or the Windows number
// of the failure, the file then as it was.
uint32_t writeUnderLock(FileToWrite& target, const char* section, const ProfileWrite* writes, size_t count) {
  const OpenedFile& old = target.file();
  LineScanner scanner(old.state == OpenedFile::State::kOpen ? old.fd : -1,
                      old.state == OpenedFile::State::kOpen ? static_cast<uint64_t>(old.status.st_size) : 0);
  FileEdit edit;
  bool unchanged = false;
  int error = 0;
  if (!planWrites(old, scanner, section, writes, count, edit, unchanged, error)) {
    if (error != ENOMEM || count == 1) return error == ENOMEM ? kErrorNotEnoughMemory : errorCodeFromErrno(error);
    // A batch into a section too large to hold goes key by key, each write a whole one.
    for (size_t i = 0; i < count; ++i) {
      uint32_t failed = target.reopen();
      if (failed == 0) failed = writeUnderLock(target, section, writes + i, 1);
      if (failed != 0) return failed;
    }
    return 0;
  }
  // A write that changes nothing leaves the file untouched, as on Windows.
  if (old.state == OpenedFile::State::kOpen && unchanged) return 0;

  std::optional<std::string_view> held;
  if (scanner.holdsWholeFile()) held = scanner.buffered();
  return target.commit(held, edit);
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
