/*
 * Decodes in three steps: the lead byte fixes the length and smallest legal value, continuation
 * bytes add six bits each, and the result is range-checked.
 */
#include "tmqview/unicode.h"

namespace tmqview {

Utf8Sequence utf8At(const std::string& text, size_t position) {
  const unsigned char lead = static_cast<unsigned char>(text[position]);
  size_t length = 0;
  uint32_t codePoint = 0, lowest = 0;
  if (lead < 0x80) return {1, lead};
  // 0xc0 and 0xc1 are left out because they could only begin overlong forms.
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, codePoint = lead & 0x1fu, lowest = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, codePoint = lead & 0x0fu, lowest = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, codePoint = lead & 0x07u, lowest = 0x10000;
  } else {
    return {0, 0};
  }
  if (text.size() - position < length) return {0, 0};
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[position + i]);
    if ((next & 0xc0) != 0x80) return {0, 0};
    // For e2 82 ac the value goes 0x2, 0x82, 0x20ac.
    codePoint = (codePoint << 6) | (next & 0x3fu);
  }
  // e0 80 80 gets this far but decodes to 0, below 0x800, and is refused.
  if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return {0, 0};
  return {length, codePoint};
}

bool isTerminalControl(uint32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7f && codePoint <= 0x9f) || (codePoint >= 0x202a && codePoint <= 0x202e) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

}  // namespace tmqview
