// The lines of an INI file in order, as the read and the write of the POSIX INI engine both take
// them, so that the two never disagree on where a line or a section ends; only
// platform/posix/*_posix.cc include it.
//
// A file is read in pieces of at most kReadPieceSize bytes (a file of that size or less in one
// read) into a buffer that the engine keeps for its next call, so that a load maps and faults in
// no memory of its own; the file's size (from fstat) ends the reading without a read of the end.
// Holes of a sparse file are passed over (they hold NULs only). A line of any length is one line:
// one longer than the buffer is handed to the parser piece by piece.
//
// A file that opens with FF FE is UTF-16LE, with FE FF UTF-16BE; its lines are the lines of its
// text, each handed to the parser in UTF-8 (a surrogate without its partner as U+FFFD, or, for a
// write, in generalized UTF-8 as the three bytes of its code point), while every place is a
// byte offset in the file. An odd last byte is one more unit of that byte's value (the missing
// half as zero), as the Windows operations read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/ini_syntax.h"
#include "platform/posix/utf16_text.h"

namespace platform {

// A file of at most this size is read in one piece, a larger one in pieces of this size.
constexpr size_t kReadPieceSize = size_t{1024} * 1024;

enum class TextForm { kBytes, kUtf16LittleEndian, kUtf16BigEndian };

// Where a line stands in the file: from `begin` to `next`, its line end included when it has one.
struct LinePlace {
  uint64_t begin = 0;
  uint64_t next = 0;
  bool hasLineEnd = false;
};

class LineScanner {
 public:
  // The file open as `fd` (-1 for none: no lines), of `size` bytes. `keepLoneSurrogates` for a
  // write, which gives the lines it changes back to UTF-16.
  LineScanner(int fd, uint64_t size, bool keepLoneSurrogates);
  ~LineScanner();
  LineScanner(const LineScanner&) = delete;
  LineScanner& operator=(const LineScanner&) = delete;

  // Reads the first piece and tells the file's form; a UTF-8 byte-order mark (bytes) or the
  // UTF-16 one is then passed over by the lines.
  TextForm form();
  // Where the first line starts.
  uint64_t textStart();

  // The next line, handed to `parser` (begun with `keysWanted`), and its place. False at the end
  // of the file, or when a read fails (error()). Where keys are not wanted, a line whose first
  // byte after blanks is no "[" is not handed over: it reads as blank.
  bool next(ini::LineParser& parser, bool keysWanted, LinePlace& place);

  // Moves to the next line that may be the header of the section `wanted` (its name without the
  // blanks around it; not empty): its first byte after blanks is "[", and what follows it, as far
  // as the buffer holds it, does not already differ from the name. The lines before it are
  // passed unsplit: the brackets are found with memchr, so that a read of one section costs
  // little more than reading the file. False at the end of the file. The line found may have
  // lost blanks before it, in the piece before, so it begins at its "[" or a blank before it. A
  // UTF-16 file's lines are all such lines.
  bool skipToHeaderCandidate(std::string_view wanted);

  // Passes the blank lines from the position, a line's start, in one pass over their bytes: a
  // section's blank lines change nothing a read or a write finds. Stops at the start of the
  // first line that is not blank, at the end of the file, or at a blank line longer than the
  // buffer.
  void passBlankLines();

  // Moves to the next line that counts: within the section, past blank lines; outside it, to the
  // next header candidate of `wanted`. False at the end of the file.
  bool moveToLineThatCounts(std::string_view wanted, bool inSection) {
    if (!inSection) return skipToHeaderCandidate(wanted);
    passBlankLines();
    return true;
  }

  // Whether the whole file stands in the buffer, from its first byte, and the buffer.
  bool holdsWholeFile() const { return offset_ == 0 && filled_ == size_; }
  std::string_view buffered() const { return std::string_view(data_, filled_); }
  // Whether the file's last line lacks its line end; known once the lines have been passed to
  // the end of the file.
  bool lastLineUnended() const;
  int error() const { return error_; }

 private:
  // Finds line ends in the buffer from left to right in time linear in its size: the next LF
  // and the next CR are each searched for once and kept until a line passes them, so a file of
  // lone CRs is not searched to its end for a LF on every line.
  class LineEnds {
   public:
    // Where the line from `begin` ends, its line end included; npos when no line end follows
    // `begin`, or when a CR at the very end may be the first half of a CR LF and `final` says
    // that more text may follow. `begin` never moves back.
    size_t after(size_t begin, bool final);
    // The text grown at its end, or moved `shift` bytes to the front.
    void reset(std::string_view text, size_t shift);

   private:
    struct Search {
      char byte;
      size_t found = std::string_view::npos;
      size_t searchedTo = 0;
      size_t next(std::string_view text, size_t begin);
      void shift(size_t by);
    };
    std::string_view text_;
    Search linefeed_{'\n'};
    Search carriageReturn_{'\r'};
  };

  bool wide() const { return form_ != TextForm::kBytes; }
  bool differsFromName(size_t at, std::string_view wanted) const;
  bool atEnd() const { return offset_ + filled_ >= size_; }
  void start();
  bool fill();
  bool skipHole();
  size_t lineEnd(size_t begin);
  size_t unitsEnd(size_t begin, size_t end) const;
  // Whether the line from `begin` shows, before `end`, a first byte after blanks that is no "[".
  bool opensWithoutBracket(size_t begin, size_t end) const;
  char16_t unitAt(size_t at) const;
  void feed(ini::LineParser& parser, size_t begin, size_t end, bool stays);

  int fd_ = -1;
  uint64_t size_ = 0;
  bool keepLoneSurrogates_ = false;
  char* storage_ = nullptr;
  size_t capacity_ = 0;
  const char* data_ = nullptr;
  uint64_t offset_ = 0;  // of the buffer's first byte in the file
  size_t filled_ = 0;
  size_t position_ = 0;
  bool started_ = false;
  TextForm form_ = TextForm::kBytes;
  uint64_t textStart_ = 0;
  bool onlyBlanksInLine_ = true;  // before the position, since the last line end
  char lastBytesRead_[2] = {'\0', '\0'};
  int error_ = 0;
  LineEnds ends_;
  std::string decoded_;
};

}  // namespace platform
