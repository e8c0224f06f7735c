// Texts in the platform's narrow code page, the one that tmqview reads its arguments and the
// module's texts in and prints in: which of their characters a terminal acts on, and the texts
// as UTF-8 for the JSON output.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// `text`, read in the platform's narrow (ANSI) code page, as UTF-8; bytes the code page does not
// map come out as U+FFFD. On POSIX the narrow text is UTF-8: well-formed UTF-8 is kept, every
// other byte becomes U+FFFD.
std::string codePageToUtf8(const std::string& text);

// Whether codePageToUtf8 keeps all of `text`: every byte is part of a character that the code
// page maps and maps back to the same bytes (on POSIX: `text` is well-formed UTF-8).
bool codePageKeepsAll(const std::string& text);

struct NarrowCharacter {
  size_t length;   // its bytes, 1 or more
  bool isControl;  // a terminal acts on it rather than shows it
};

// The character of `text` that starts at `position` (< text.size()); a control is one of
// tmqview::isTerminalControl's (tmqview/unicode.h).
// On POSIX the narrow text is UTF-8; a byte that starts no well-formed sequence stands alone, a
// control when it is 0x80 to 0x9f, which a terminal that takes bytes reads as a C1 control.
// On Windows it is the ANSI code page, read by MultiByteToWideChar, and a byte of 0x80 to 0x9f is
// the character that the code page makes of it (in code page 1252 0x80 is the euro sign, and
// 0x81, 0x8d, 0x8f, 0x90 and 0x9d stand for C1 controls). A double-byte code page's lead byte
// takes the byte after it along, and in the UTF-8 code page (65001) a well-formed sequence is one
// character; a byte that makes no character, alone or with the bytes after it, stands alone, a
// control.
NarrowCharacter narrowCharacterAt(const std::string& text, size_t position);

// Windows only: narrowCharacterAt in the code page `codePage` rather than the ANSI one.
NarrowCharacter narrowCharacterIn(unsigned codePage, const std::string& text, size_t position);

}  // namespace platform
