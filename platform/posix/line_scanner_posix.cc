#include "platform/posix/line_scanner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

namespace platform {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr size_t kUnit = 2;

// The buffer starts on a page: the kernel's copy from the page cache into a buffer that starts a
// few bytes into a page runs several times slower on some processors.
constexpr std::align_val_t kBufferAlignment{4096};

// The buffers kept between calls, so that a load maps no memory and faults in no page of its
// own whatever the heap's history: a scanner takes one and gives it back when it is done; one
// that finds none (more threads at work at once, or a write within a write) gets one of its own.
class KeptBuffers {
 public:
  KeptBuffers() = default;
  KeptBuffers(const KeptBuffers&) = delete;
  KeptBuffers& operator=(const KeptBuffers&) = delete;
  ~KeptBuffers() {
    for (std::atomic<char*>& slot : slots_) release(slot.exchange(nullptr));
  }

  char* take() {
    for (std::atomic<char*>& slot : slots_) {
      if (char* buffer = slot.exchange(nullptr)) return buffer;
    }
    return static_cast<char*>(::operator new[](kReadPieceSize, kBufferAlignment));
  }

  void giveBack(char* buffer) {
    for (std::atomic<char*>& slot : slots_) {
      char* empty = nullptr;
      if (slot.compare_exchange_strong(empty, buffer)) return;
    }
    release(buffer);
  }

 private:
  static void release(char* buffer) {
    if (buffer != nullptr) ::operator delete[](buffer, kBufferAlignment);
  }

  std::array<std::atomic<char*>, 4> slots_{};
};

KeptBuffers keptBuffers;

}  // namespace

size_t LineScanner::LineEnds::after(size_t begin, bool final) {
  const size_t linefeed = linefeed_.next(text_, begin);
  const size_t carriageReturn = carriageReturn_.next(text_, begin);
  if (carriageReturn < linefeed) {
    if (carriageReturn + 1 < text_.size()) return carriageReturn + (linefeed == carriageReturn + 1 ? 2 : 1);
    return final ? carriageReturn + 1 : std::string_view::npos;
  }
  return linefeed == std::string_view::npos ? linefeed : linefeed + 1;
}

void LineScanner::LineEnds::reset(std::string_view text, size_t shift) {
  text_ = text;
  linefeed_.shift(shift);
  carriageReturn_.shift(shift);
}

size_t LineScanner::LineEnds::Search::next(std::string_view text, size_t begin) {
  if (found != std::string_view::npos && found >= begin) return found;
  const size_t from = found == std::string_view::npos ? std::max(begin, searchedTo) : begin;
  found = std::string_view::npos;
  searchedTo = text.size();
  if (from >= text.size()) return found;
  const void* at = std::memchr(text.data() + from, byte, text.size() - from);
  if (at != nullptr) found = static_cast<size_t>(static_cast<const char*>(at) - text.data());
  return found;
}

void LineScanner::LineEnds::Search::shift(size_t by) {
  if (found != std::string_view::npos) found = found >= by ? found - by : std::string_view::npos;
  searchedTo = searchedTo >= by ? searchedTo - by : 0;
}

LineScanner::LineScanner(int fd, uint64_t size, bool keepLoneSurrogates)
    : fd_(fd), size_(fd < 0 ? 0 : size), keepLoneSurrogates_(keepLoneSurrogates) {
  if (size_ > 0) {
    storage_ = keptBuffers.take();
    capacity_ = kReadPieceSize;
  }
  data_ = storage_;
}

LineScanner::~LineScanner() {
  if (storage_ != nullptr) keptBuffers.giveBack(storage_);
}

void LineScanner::start() {
  if (started_) return;
  started_ = true;
  fill();
  const std::string_view first = buffered();
  // Each mark opens with a byte of 0xEF or more.
  if (first.empty() || static_cast<unsigned char>(first.front()) < 0xEF) {
    textStart_ = position_;
    return;
  }
  if (first.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    position_ = kByteOrderMark.size();
  } else if (first.substr(0, kUnit) == kLittleEndianMark) {
    form_ = TextForm::kUtf16LittleEndian;
    position_ = kUnit;
  } else if (first.substr(0, kUnit) == kBigEndianMark) {
    form_ = TextForm::kUtf16BigEndian;
    position_ = kUnit;
  }
  textStart_ = position_;
}

TextForm LineScanner::form() {
  start();
  return form_;
}

uint64_t LineScanner::textStart() {
  start();
  return textStart_;
}

bool LineScanner::fill() {
  if (fd_ < 0 || atEnd()) return false;
  if (position_ > 0) {
    std::memmove(storage_, data_ + position_, filled_ - position_);
    offset_ += position_;
    filled_ -= position_;
    ends_.reset(buffered(), position_);
    position_ = 0;
  }
  const size_t want = static_cast<size_t>(std::min<uint64_t>(capacity_ - filled_, size_ - offset_ - filled_));
  for (;;) {
    const ssize_t got = read(fd_, storage_ + filled_, want);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      // A file that shrank since its fstat ends there.
      if (got < 0) error_ = errno;
      size_ = offset_ + filled_;
      return false;
    }
    filled_ += static_cast<size_t>(got);
    ends_.reset(buffered(), 0);
    lastBytesRead_[0] = filled_ >= kUnit ? data_[filled_ - 2] : lastBytesRead_[1];
    lastBytesRead_[1] = data_[filled_ - 1];
    return true;
  }
}

bool LineScanner::skipHole() {
  if (fd_ < 0 || position_ != filled_) return false;
  const uint64_t here = offset_ + filled_;
  const off_t data = lseek(fd_, static_cast<off_t>(here), SEEK_DATA);
  const uint64_t to = data < 0 ? (errno == ENXIO ? size_ : here) : static_cast<uint64_t>(data);
  // A UTF-16 file's units stay whole: holes start and end on blocks.
  if (to <= here || (wide() && (to - here) % kUnit != 0)) return false;
  if (to < size_ && lseek(fd_, static_cast<off_t>(to), SEEK_SET) < 0) return false;
  offset_ = std::min(to, size_);
  filled_ = 0;
  position_ = 0;
  lastBytesRead_[0] = lastBytesRead_[1] = '\0';  // what the hole holds
  ends_ = LineEnds();
  ends_.reset(buffered(), 0);
  return true;
}

char16_t LineScanner::unitAt(size_t at) const {
  const unsigned char first = static_cast<unsigned char>(data_[at]);
  // An odd last byte of the file is a unit of its own value.
  if (at + 1 == filled_) return first;
  const unsigned char second = static_cast<unsigned char>(data_[at + 1]);
  return form_ == TextForm::kUtf16BigEndian ? static_cast<char16_t>(first << 8 | second)
                                            : static_cast<char16_t>(second << 8 | first);
}

size_t LineScanner::lineEnd(size_t begin) {
  if (!wide()) {
    // Most lines are short: their end is found by looking at their bytes, before two searches.
    constexpr size_t kShortLine = 64;
    for (size_t at = begin; at < filled_ && at < begin + kShortLine; ++at) {
      if (data_[at] == '\n') return at + 1;
      if (data_[at] != '\r') continue;
      if (at + 1 < filled_) return data_[at + 1] == '\n' ? at + 2 : at + 1;
      return atEnd() ? at + 1 : std::string_view::npos;
    }
    return ends_.after(begin, atEnd());
  }
  const auto hasUnit = [this](size_t at) { return at + 1 < filled_ || (at + 1 == filled_ && atEnd()); };
  const auto after = [this](size_t at) { return std::min(at + kUnit, filled_); };
  for (size_t at = begin; hasUnit(at); at = after(at)) {
    const char16_t unit = unitAt(at);
    if (unit == u'\n') return after(at);
    if (unit != u'\r') continue;
    const size_t next = after(at);
    if (hasUnit(next)) return unitAt(next) == u'\n' ? after(next) : next;
    return atEnd() ? next : std::string_view::npos;
  }
  return std::string_view::npos;
}

size_t LineScanner::unitsEnd(size_t begin, size_t end) const {
  // A CR at the end stays for lineEnd, which tells a lone CR, a line end, from a CR LF by the
  // unit after it; a lead surrogate stays to be decoded with its partner.
  if (!wide()) return end > begin && data_[end - 1] == '\r' ? end - 1 : end;
  end = begin + (end - begin) / kUnit * kUnit;
  if (end - begin < kUnit) return end;
  const char16_t last = unitAt(end - kUnit);
  return last == u'\r' || (last >= 0xD800 && last <= 0xDBFF) ? end - kUnit : end;
}

bool LineScanner::opensWithoutBracket(size_t begin, size_t end) const {
  const size_t step = wide() ? kUnit : 1;
  for (size_t at = begin; at + step <= end; at += step) {
    const char16_t c = wide() ? unitAt(at) : static_cast<unsigned char>(data_[at]);
    if (c > 0x7F || !ini::isBlank(static_cast<char>(c))) return c != u'[';
  }
  return false;
}

void LineScanner::feed(ini::LineParser& parser, size_t begin, size_t end, bool stays) {
  if (!wide()) {
    parser.feed(std::string_view(data_ + begin, end - begin), stays);
    return;
  }
  decoded_.clear();
  const ByteOrder order = form_ == TextForm::kUtf16BigEndian ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;
  const size_t whole = begin + (end - begin) / kUnit * kUnit;
  appendUtf8FromUtf16Bytes(decoded_, std::string_view(data_ + begin, whole - begin), order, keepLoneSurrogates_);
  if (whole < end) {
    const char odd = data_[whole];
    const char unit[] = {order == ByteOrder::kLittleEndian ? odd : '\0',
                         order == ByteOrder::kLittleEndian ? '\0' : odd};
    appendUtf8FromUtf16Bytes(decoded_, std::string_view(unit, kUnit), order, keepLoneSurrogates_);
  }
  parser.feed(decoded_, stays);
}

bool LineScanner::next(ini::LineParser& parser, bool keysWanted, LinePlace& place) {
  start();
  parser.begin(keysWanted);
  onlyBlanksInLine_ = true;  // the position is the start of a line again
  if (position_ >= filled_ && !fill()) return false;
  place.begin = offset_ + position_;
  bool fed = false;
  bool passedOver = false;  // a line that is no header, where only headers are wanted
  for (;;) {
    const size_t end = lineEnd(position_);
    if (end != std::string_view::npos || atEnd()) {
      place.hasLineEnd = end != std::string_view::npos;
      const size_t lineEnd = place.hasLineEnd ? end : filled_;
      if (!fed && !keysWanted) passedOver = opensWithoutBracket(position_, lineEnd);
      if (!passedOver) feed(parser, position_, lineEnd, true);
      position_ = lineEnd;
      place.next = offset_ + lineEnd;
      return error_ == 0;
    }
    // A line longer than the buffer goes to the parser piece by piece.
    if (fed || (position_ == 0 && filled_ == capacity_)) {
      const size_t cut = unitsEnd(position_, filled_);
      if (!fed && !keysWanted) passedOver = opensWithoutBracket(position_, cut);
      if (!passedOver) feed(parser, position_, cut, false);
      fed = true;
      position_ = cut;
      // A hole holds NULs only; one of them is what the line has of it.
      if (skipHole() && !passedOver) parser.feed(std::string_view("\0", 1), false);
    }
    if (!fill() && error_ != 0) return false;
  }
}

bool LineScanner::differsFromName(size_t at, std::string_view wanted) const {
  while (at < filled_ && ini::isBlank(data_[at])) {
    if (ini::isLineEnd(data_[at])) return true;  // a line of its own "[" is no header
    ++at;
  }
  for (size_t i = 0; i < wanted.size() && at + i < filled_; ++i) {
    if (ini::asciiLower(data_[at + i]) != ini::asciiLower(wanted[i])) return true;
  }
  return false;
}

bool LineScanner::skipToHeaderCandidate(std::string_view wanted) {
  start();
  if (wide()) return true;
  const char wantedFirst = wanted.empty() ? '\0' : ini::asciiLower(wanted.front());
  for (;;) {
    const void* bracket = position_ < filled_ ? std::memchr(data_ + position_, '[', filled_ - position_) : nullptr;
    if (bracket != nullptr) {
      const size_t at = static_cast<size_t>(static_cast<const char*>(bracket) - data_);
      // The usual header of another section, its name's first byte right behind the "[", is
      // passed at once: it cannot name the section, wherever its line starts.
      if (wantedFirst != '\0' && at + 1 < filled_ && !ini::isBlank(data_[at + 1]) &&
          ini::asciiLower(data_[at + 1]) != wantedFirst) {
        position_ = at + 1;
        onlyBlanksInLine_ = false;
        continue;
      }
      size_t lineStart = at;
      while (lineStart > position_ && ini::isBlank(data_[lineStart - 1]) && !ini::isLineEnd(data_[lineStart - 1]))
        --lineStart;
      const bool lineStarts = lineStart > position_ ? ini::isLineEnd(data_[lineStart - 1]) : onlyBlanksInLine_;
      if (lineStarts && !differsFromName(at + 1, wanted)) {
        position_ = lineStart;
        onlyBlanksInLine_ = true;
        return true;
      }
      position_ = at + 1;
      onlyBlanksInLine_ = false;
      continue;
    }
    size_t back = filled_;
    while (back > position_ && ini::isBlank(data_[back - 1]) && !ini::isLineEnd(data_[back - 1])) --back;
    if (back > position_) onlyBlanksInLine_ = ini::isLineEnd(data_[back - 1]);
    position_ = filled_;
    // A hole holds NULs only, no bracket and no line end; a piece that ends in one may stand
    // before a hole.
    if (filled_ > 0 && data_[filled_ - 1] == '\0') skipHole();
    if (!fill()) return false;
  }
}

void LineScanner::passBlankLines() {
  start();
  if (wide()) return;
  for (;;) {
    size_t at = position_, lineStart = position_;
    for (; at < filled_ && ini::isBlank(data_[at]); ++at) {
      if (ini::isLineEnd(data_[at])) lineStart = at + 1;
    }
    position_ = lineStart;
    if (at < filled_ || atEnd() || (position_ == 0 && filled_ == capacity_) || !fill()) return;
  }
}

bool LineScanner::lastLineUnended() const {
  if (size_ <= textStart_) return false;
  const unsigned char before = static_cast<unsigned char>(lastBytesRead_[0]);
  const unsigned char last = static_cast<unsigned char>(lastBytesRead_[1]);
  char16_t unit = last;
  // In a UTF-16 file of an odd size the last unit is its last byte.
  if (wide() && (size_ - textStart_) % kUnit == 0)
    unit = form_ == TextForm::kUtf16BigEndian ? static_cast<char16_t>(before << 8 | last)
                                              : static_cast<char16_t>(last << 8 | before);
  return !(unit == u'\n' || unit == u'\r');
}

}  // namespace platform
