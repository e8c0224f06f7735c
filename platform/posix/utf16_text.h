// UTF-16 text, as the Windows formats store it, in the narrow text of POSIX (UTF-8).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// UTF-16 little-endian bytes in UTF-8; a surrogate without its partner becomes U+FFFD, and an
// odd last byte is dropped.
std::string utf8FromUtf16Bytes(std::string_view bytes);

// UTF-8 text in UTF-16 little-endian bytes; a byte that begins no valid UTF-8 character becomes
// U+FFFD.
std::string utf16BytesFromUtf8(std::string_view text);

// For text edited on its way back to UTF-16: UTF-16 little-endian bytes in generalized UTF-8
// (WTF-8), where a surrogate without its partner stays, as the three bytes that UTF-8 would give
// its code point; an odd last byte is dropped. utf16BytesFromWtf8 gives such a surrogate back as
// that unit, and is utf16BytesFromUtf8 otherwise.
std::string wtf8FromUtf16Bytes(std::string_view bytes);
std::string utf16BytesFromWtf8(std::string_view text);

// The longest start of the valid UTF-8 `text` that has at most `limit` bytes and does not end
// inside a character.
size_t utf8CutPoint(std::string_view text, size_t limit);

// The two orders of a unit's bytes.
enum class ByteOrder { kLittleEndian, kBigEndian };

// Appends the UTF-16 `bytes` in `order` (an even count; a surrogate pair cut at their end is
// two lone surrogates) to `text` in UTF-8, a surrogate without its partner as U+FFFD or, with
// `keepLoneSurrogates`, in generalized UTF-8 as wtf8FromUtf16Bytes keeps it.
void appendUtf8FromUtf16Bytes(std::string& text, std::string_view bytes, ByteOrder order, bool keepLoneSurrogates);

// utf16BytesFromWtf8 in either order.
std::string utf16BytesFromWtf8(std::string_view text, ByteOrder order);

}  // namespace platform
