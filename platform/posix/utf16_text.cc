/*
 * Converts text between UTF-8 and UTF-16 bytes in either byte order, with code points as the step
 * between. Toward UTF-16, utf16BytesFrom walks the text with decodeUtf8 and writes one or two
 * units per character; toward UTF-8, unitsOf joins the bytes into units, which appendUtf8FromUtf16
 * pairs up and encodes. The exported conversions differ in byte order and in whether a lone
 * surrogate survives or becomes U+FFFD. Nothing is kept between calls, so a surrogate pair split
 * over two of them is not joined.
 */
#include "platform/posix/utf16_text.h"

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

void appendUtf8FromUtf16(std::string& result, std::u16string_view text, bool keepLoneSurrogates) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (isLeadSurrogate(unit) && i + 1 < text.size() && isTrailSurrogate(text[i + 1])) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      appendUtf8(result, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (isLeadSurrogate(unit) || isTrailSurrogate(unit)) {
      // Only this unit is used up, so the one behind it may still open a pair. A kept D800 takes
      // the three-byte form ED A0 80.
      appendUtf8(result, keepLoneSurrogates ? unit : kReplacementCharacter);
    } else {
      appendUtf8(result, unit);
    }
  }
}

std::string utf8FromUtf16(std::u16string_view text, bool keepLoneSurrogates) {
  std::string result;
  result.reserve(text.size());
  appendUtf8FromUtf16(result, text, keepLoneSurrogates);
  return result;
}

void appendUtf16Unit(std::string& bytes, char16_t unit, ByteOrder order) {
  const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
  if (order == ByteOrder::kLittleEndian)
    bytes.append({low, high});
  else
    bytes.append({high, low});
}

// The character that starts at `text[at]` and the number of its bytes; U+FFFD and 1 for a byte
// that starts no valid character (an overlong form, a surrogate unless `allowSurrogates`, a cut
// sequence).
char32_t decodeUtf8(std::string_view text, size_t at, size_t& length, bool allowSurrogates) {
  const unsigned char lead = static_cast<unsigned char>(text[at]);
  // Every refusal below leaves the length at 1, so the caller's loop moves on and tries the next
  // byte as a start.
  length = 1;
  if (lead < 0x80) return lead;
  const size_t count = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  // Checked before the bytes behind the lead are read. E2 82 at the end of the text gives two
  // U+FFFD, one for each byte.
  if (count == 0 || at + count > text.size()) return kReplacementCharacter;
  char32_t codePoint = lead & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return kReplacementCharacter;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Catches overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 that three bytes must reach.
  const char32_t smallest = count == 2 ? 0x80 : count == 3 ? 0x800 : 0x10000;
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF && !allowSurrogates))
    return kReplacementCharacter;
  length = count;
  return codePoint;
}

std::string utf16BytesFrom(std::string_view text, bool allowSurrogates, ByteOrder order) {
  std::string bytes;
  // An upper bound: one to three bytes yield at most one unit, and four bytes yield two.
  bytes.reserve(text.size() * 2);
  for (size_t at = 0; at < text.size();) {
    size_t length = 0;
    const char32_t codePoint = decodeUtf8(text, at, length, allowSurrogates);
    at += length;
    if (codePoint < 0x10000) {
      appendUtf16Unit(bytes, static_cast<char16_t>(codePoint), order);
    } else {
      // The reverse of the pairing above: 0x1F600 less 0x10000 is 0xF600, whose upper bits 0x3D
      // give D83D and lower ten bits 0x200 give DE00.
      appendUtf16Unit(bytes, static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)), order);
      appendUtf16Unit(bytes, static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)), order);
    }
  }
  return bytes;
}

std::u16string unitsOf(std::string_view bytes, ByteOrder order = ByteOrder::kLittleEndian) {
  // The division drops an odd last byte.
  std::u16string units(bytes.size() / 2, u'\0');
  // Where the low byte stands in each pair; 1 - low is then the high byte's place.
  const size_t low = order == ByteOrder::kLittleEndian ? 0 : 1;
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i + low]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1 - low]) << 8);
  return units;
}

}  // namespace

std::string utf16BytesFromUtf8(std::string_view text) { return utf16BytesFrom(text, false, ByteOrder::kLittleEndian); }
std::string utf16BytesFromWtf8(std::string_view text) { return utf16BytesFrom(text, true, ByteOrder::kLittleEndian); }
std::string utf16BytesFromWtf8(std::string_view text, ByteOrder order) { return utf16BytesFrom(text, true, order); }

void appendUtf8FromUtf16Bytes(std::string& text, std::string_view bytes, ByteOrder order, bool keepLoneSurrogates) {
  appendUtf8FromUtf16(text, unitsOf(bytes, order), keepLoneSurrogates);
}
std::string utf8FromUtf16Bytes(std::string_view bytes) { return utf8FromUtf16(unitsOf(bytes), false); }
std::string wtf8FromUtf16Bytes(std::string_view bytes) { return utf8FromUtf16(unitsOf(bytes), true); }

size_t utf8CutPoint(std::string_view text, size_t limit) {
  // Past this return text[cut] is always inside the text.
  if (limit >= text.size()) return text.size();
  size_t cut = limit;
  // A continuation byte at the cut means that the character before it would be split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // For 61 C3 A9 and a limit of 2, A9 stands at the cut, so the result is 1; it is 0 when not even
  // the first character fits.
  return cut;
}

}  // namespace platform
