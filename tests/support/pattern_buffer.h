// A caller's output buffer, filled with a pattern before the call, so that an unwanted write,
// a write past the terminator or a missing terminator shows.
#pragma once

#include <cstring>
#include <string>

namespace testsupport {

struct PatternBuffer {
  static constexpr char kPattern = '\x5a';
  PatternBuffer() { std::memset(bytes, kPattern, sizeof bytes); }
  bool untouched() const {
    for (char byte : bytes)
      if (byte != kPattern) return false;
    return true;
  }
  // The text up to the first terminator, or every byte when there is none.
  std::string text() const { return std::string(bytes, strnlen(bytes, sizeof bytes)); }
  char bytes[300];
};

}  // namespace testsupport
