// The message module's string reader on arbitrary bytes as the library file, which lies at the
// very end of an allocation of its own size: for the message module's strings 1300 to 1304 and a
// few other identifiers, loads into exact-size heap buffers of 1 to 300 bytes read nothing outside
// the file and write nothing outside the buffer; the text is terminated, valid UTF-8, the longest
// start of the whole string that fits and never cut inside a character.
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/posix/string_resources.h"

namespace {

constexpr unsigned char kPattern = 0xA5;
constexpr int kLargestBuffer = 300;

// The length of the UTF-8 character at `at`, or 0 when none starts there: no overlong form, no
// surrogate, nothing above U+10FFFF.
size_t characterLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = 0;
  uint32_t lowest = 0;
  uint32_t codePoint = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2, lowest = 0x80, codePoint = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3, lowest = 0x800, codePoint = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4, lowest = 0x10000, codePoint = lead & 0x07;
  else
    return 0;
  if (text.size() - at < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    codePoint = codePoint << 6 | (byte(at + i) & 0x3F);
  }
  if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return length;
}

bool isValidUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = characterLength(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// The end of the last whole character of `text` that ends at most `limit` bytes in.
size_t wholeCharactersWithin(std::string_view text, size_t limit) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t length = characterLength(text, end);
    if (length == 0 || end + length > limit) break;
    const size_t next = end + length;
    end = next;
  }
  return end;
}

void requireLoaded(std::string_view image, uint32_t id, int size, const std::optional<std::string>& whole) {
  const std::unique_ptr<char[]> buffer(new char[size]);
  std::memset(buffer.get(), kPattern, size);
  const int count = platform::loadStringResource(image, id, buffer.get(), size);
  FUZZ_REQUIRE(count >= 0 && count < size);
  FUZZ_REQUIRE(buffer[count] == '\0');
  for (int i = count + 1; i < size; ++i) FUZZ_REQUIRE(static_cast<unsigned char>(buffer[i]) == kPattern);
  const std::string_view text(buffer.get(), count);
  FUZZ_REQUIRE(isValidUtf8(text));
  const std::string expected = whole.value_or(std::string());
  FUZZ_REQUIRE(text == std::string_view(expected).substr(0, wholeCharactersWithin(expected, size - 1)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<char[]> file(new char[size]);
  std::memcpy(file.get(), data, size);
  const std::string_view image(file.get(), size);
  // One more identifier and the buffer sizes come from the file's last bytes, which stay part of
  // it, so that the built library itself is a seed.
  const auto lastByte = [&](size_t back) {
    return size > back ? static_cast<unsigned char>(data[size - 1 - back]) : 0;
  };
  const uint32_t fromFile =
      static_cast<uint32_t>(lastByte(0) | lastByte(1) << 8 | lastByte(2) << 16 | lastByte(3) << 24);
  // The message module's strings, their block's neighbours, the first and last identifiers and
  // one of the file.
  const uint32_t ids[] = {1300, 1301, 1302, 1303, 1304, 1295, 1305, 1311, 1312, 0, 0xFFFF, fromFile};
  for (size_t i = 0; i < std::size(ids); ++i) {
    const std::optional<std::string> whole = platform::findStringResource(image, ids[i]);
    const int randomSize = 1 + lastByte(4 + i) % kLargestBuffer;
    if (!whole) {
      requireLoaded(image, ids[i], randomSize, whole);
      continue;
    }
    FUZZ_REQUIRE(isValidUtf8(*whole));
    // The platform takes an identifier's low 16 bits.
    FUZZ_REQUIRE(platform::findStringResource(image, ids[i] | 0x10000) == whole);
    // Cuts inside and around the last characters, and one size of the file.
    const int length = static_cast<int>(whole->size());
    const int sizes[] = {1, 2, length - 2, length - 1, length, length + 1, randomSize, kLargestBuffer};
    for (const int bufferSize : sizes)
      if (bufferSize >= 1 && bufferSize <= kLargestBuffer) requireLoaded(image, ids[i], bufferSize, whole);
  }
  return 0;
}
