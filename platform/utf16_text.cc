/*
 * Turns UTF-16 text held as little-endian bytes into UTF-8, and finds where UTF-8 text can be cut
 * without splitting a character. The bytes are first joined into 16-bit units; surrogate pairs are
 * then combined, and each code point is appended as one to four bytes.
 */
#include "platform/utf16_text.h"

namespace platform {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendUtf8(std::string& text, char32_t codePoint) {
  if (codePoint < 0x80) {
    text += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    text += static_cast<char>(0xC0 | (codePoint >> 6));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    text += static_cast<char>(0xE0 | (codePoint >> 12));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (codePoint >> 18));
    text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

std::string utf8FromUtf16(std::u16string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (isLeadSurrogate(unit) && i + 1 < text.size() && isTrailSurrogate(text[i + 1])) {
      // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
      // 0x1F600.
      appendUtf8(result, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      // Skips the trail unit just used, which would otherwise come round again as an unpaired one.
      ++i;
    } else if (isLeadSurrogate(unit) || isTrailSurrogate(unit)) {
      appendUtf8(result, kReplacementCharacter);
    } else {
      appendUtf8(result, unit);
    }
  }
  return result;
}

}  // namespace

std::string utf8FromUtf16Bytes(std::string_view bytes) {
  // The division drops an odd last byte: five bytes give two units.
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return utf8FromUtf16(units);
}

size_t utf8CutPoint(std::string_view text, size_t limit) {
  // Returning here also keeps text[cut] below in range.
  if (limit >= text.size()) return text.size();
  size_t cut = limit;
  // A continuation byte at the cut means that the character before it would be split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // For the bytes 61 C3 A9 and limit 2, the cut moves from A9 back to 1.
  return cut;
}

}  // namespace platform
