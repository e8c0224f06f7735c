// The syntax of one INI line as the Windows private-profile operations read it, for the POSIX
// INI engine. A line is its bytes up to and with its line end; the line end's bytes are blanks.
//  - Blank: only blanks.
//  - Section header: its first byte after blanks is "[" and a "]" follows somewhere; the name is
//    what stands between that "[" and the line's last "]".
//  - Key: any other line; the name is what stands before its first "=" (the whole line without
//    one, which then has no value), the value what follows it.
// A name or value loses the blanks around it, and then ends at its first NUL byte (the Windows
// operations keep them as C strings): "a \0b" gives "a ", "  \0b" gives "".
//
// LineParser reads a line in pieces of any size and holds no more than its limits of each text,
// so that a line of any length, on any path, is the same line: the name of a header behind
// 40,000 blanks, or a header whose "]" lies 50 GB on, reads as what it is.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::ini {

// The ASCII white space and Ctrl-Z, the DOS end-of-file mark.
inline bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }
inline bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

std::string_view trimFront(std::string_view text);
std::string_view trimBack(std::string_view text);
std::string_view trim(std::string_view text);

// Names are matched without regard to ASCII case; bytes of 0x80 and above compare exactly.
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline bool equalIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// A name or value of a line: its first bytes, as many as the limit keeps, and its whole length.
struct LineText {
  std::string_view kept;
  size_t length = 0;
  char last = '\0';  // the text's last byte (of a value)

  bool complete() const { return kept.size() == length; }
  // Whether the text is `wanted` (ASCII case aside); exact whenever the limit is at least as
  // long as `wanted`.
  bool is(std::string_view wanted) const { return length == wanted.size() && equalIgnoringAsciiCase(kept, wanted); }
};

enum class LineKind { kBlank, kSection, kKey };

class LineParser {
 public:
  // `nameLimit` and `valueLimit`: how many bytes of a name and of a value are kept.
  LineParser(size_t nameLimit, size_t valueLimit);

  // Starts a line; `keysWanted` false parses headers alone (a key line then reads as one without
  // its name or value).
  void begin(bool keysWanted);
  // The line's next bytes. `stays` tells that they stay where they are until the line has been
  // looked at (they are copied otherwise).
  void feed(std::string_view bytes, bool stays);

  LineKind kind() const {
    if (!started_) return LineKind::kBlank;
    return headerLength_ ? LineKind::kSection : LineKind::kKey;
  }
  // The section's name for a header, the key's name for a key.
  LineText name() const {
    if (whole_) return {wholeName_.substr(0, nameLimit_), wholeName_.size()};
    return headerLength_ ? header_.text(*headerLength_) : keyName_.text();
  }
  // A key's value; none for a key line without "=" and for a header.
  std::optional<LineText> value() const;

 private:
  // One region of the line, read on as its bytes come: blanks before it passed over, its length
  // to its first NUL and to its last byte that is not blank, and its first bytes.
  class Region {
   public:
    explicit Region(size_t limit) : limit_(limit) {}
    void reset();
    // `mayHoldNul` false: the caller knows that `bytes` holds no NUL.
    void feed(std::string_view bytes, bool mayHoldNul);
    void keep();  // copies the kept bytes that are only seen
    size_t length() const { return stopped_ ? length_ : trimmedLength_; }
    char last() const { return stopped_ ? lastByte_ : lastKeptByte_; }
    LineText text(size_t length) const {
      const std::string_view kept = owns_ ? std::string_view(owned_) : seen_;
      return {kept.substr(0, length), length};
    }
    LineText text() const { return text(length()); }

   private:
    size_t limit_;
    bool started_ = false;
    bool stopped_ = false;  // a NUL ended it
    size_t length_ = 0;
    size_t trimmedLength_ = 0;
    char lastByte_ = '\0';      // the last byte before a NUL
    char lastKeptByte_ = '\0';  // the last byte that is not blank
    std::string_view seen_;     // the kept bytes while they lie in the piece being fed
    std::string owned_;
    bool owns_ = false;
  };

  void feedHeader(std::string_view bytes, bool mayHoldNul);
  // A line handed over whole, with no NUL: its texts are views into it.
  void parseWhole(std::string_view bytes);

  size_t nameLimit_;
  size_t valueLimit_;
  bool keysWanted_ = true;
  bool whole_ = false;
  std::string_view wholeName_;
  std::string_view wholeValue_;
  bool started_ = false;  // a byte that is not blank came
  bool bracketFirst_ = false;
  bool equalsSeen_ = false;
  std::optional<size_t> headerLength_;  // the header region's length at the last "]"
  Region header_;
  Region keyName_;
  Region value_;
};

}  // namespace platform::ini
