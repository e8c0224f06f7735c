#include "tmqview/code_page.h"

namespace platform {

namespace {

// The length of the well-formed UTF-8 sequence at `at` (RFC 3629: no overlong form, no
// surrogate, nothing above U+10FFFF), or 0 when the bytes there are none.
size_t sequenceLength(const std::string& text, size_t at) {
  const auto byte = [&text](size_t index) { return static_cast<unsigned char>(text[index]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

}  // namespace

// The narrow text of POSIX is UTF-8 already: well-formed sequences stand, every other byte
// becomes U+FFFD, as the Windows side does for bytes its code page does not map.
std::string codePageToUtf8(const std::string& text) {
  std::string utf8;
  utf8.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = sequenceLength(text, at);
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

}  // namespace platform
