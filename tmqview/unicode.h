// The Unicode facts behind what tmqview shows: UTF-8 sequences, and the characters that a
// terminal acts on rather than shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tmqview {

struct Utf8Sequence {
  size_t length;  // 0 when the bytes are no well-formed sequence
  uint32_t codePoint;
};

// The well-formed UTF-8 sequence at `position` (< text.size()), as RFC 3629 allows one: no
// overlong form, no surrogate, nothing above U+10FFFF.
Utf8Sequence utf8At(const std::string& text, size_t position);

// A C0 control or DEL, a C1 control (U+0080 to U+009F), or a bidirectional override or isolate
// (U+202A to U+202E, U+2066 to U+2069), which reorders what follows it on the line.
bool isTerminalControl(uint32_t codePoint);

}  // namespace tmqview
