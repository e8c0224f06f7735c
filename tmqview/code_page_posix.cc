#include "tmqview/code_page.h"

#include "tmqview/unicode.h"

namespace platform {

// The narrow text of POSIX is UTF-8 already: well-formed sequences stand, every other byte
// becomes U+FFFD, as the Windows side does for bytes its code page does not map.
std::string codePageToUtf8(const std::string& text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = tmqview::utf8At(text, at).length;
    if (length == 0) {
      utf8 += "\xEF\xBF\xBD";
      ++at;
    } else {
      utf8.append(text, at, length);
      at += length;
    }
  }
  return utf8;
}

bool codePageKeepsAll(const std::string& text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = tmqview::utf8At(text, at).length;
    if (length == 0) return false;
    at += length;
  }
  return true;
}

NarrowCharacter narrowCharacterAt(const std::string& text, size_t position) {
  const tmqview::Utf8Sequence sequence = tmqview::utf8At(text, position);
  if (sequence.length == 0) {
    const unsigned char byte = static_cast<unsigned char>(text[position]);
    return {1, byte >= 0x80 && byte <= 0x9f};
  }
  return {sequence.length, tmqview::isTerminalControl(sequence.codePoint)};
}

}  // namespace platform
