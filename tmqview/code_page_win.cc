#include "tmqview/code_page.h"

#include <algorithm>

#include "platform/win/windows_support.h"
#include "tmqview/unicode.h"

namespace platform {

std::string codePageToUtf8(const std::string& text) {
  // MultiByteToWideChar fails on a length of 0, so empty text never reaches it.
  if (text.empty()) return text;
  const int size = static_cast<int>(text.size());
  // A call without an output buffer only counts the units; the second call fills a string of that
  // size.
  const int wideSize = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (wideSize <= 0) return std::string();
  std::wstring wide(static_cast<size_t>(wideSize), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, &wide[0], wideSize);
  const int utf8Size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
  if (utf8Size <= 0) return std::string();
  std::string utf8(static_cast<size_t>(utf8Size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideSize, &utf8[0], utf8Size, nullptr, nullptr);
  return utf8;
}

bool codePageKeepsAll(const std::string& text) {
  if (text.empty()) return true;
  const int size = static_cast<int>(text.size());
  const int wideSize = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (wideSize <= 0) return false;
  std::wstring wide(static_cast<size_t>(wideSize), L'\0');
  MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), size, &wide[0], wideSize);
  // Back again: a code page that maps a byte to a character but not the character to that byte
  // does not keep it either.
  const int backSize = WideCharToMultiByte(CP_ACP, 0, wide.data(), wideSize, nullptr, 0, nullptr, nullptr);
  if (backSize != size) return false;
  std::string back(static_cast<size_t>(backSize), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), wideSize, &back[0], backSize, nullptr, nullptr);
  return back == text;
}

NarrowCharacter narrowCharacterIn(unsigned codePage, const std::string& text, size_t position) {
  const char* const start = text.data() + position;
  size_t length = 1;
  // utf8At gives 0 for a malformed byte; raised to 1, the length still moves a caller forward.
  if (codePage == CP_UTF8)
    length = std::max<size_t>(tmqview::utf8At(text, position).length, 1);
  else if (IsDBCSLeadByteEx(codePage, static_cast<BYTE>(*start)) && text.size() - position >= 2)
    length = 2;
  // A character beyond the Basic Multilingual Plane is a surrogate pair, and no control.
  wchar_t character[2];
  // The flag makes invalid bytes fail rather than turn into a substitute, so they reach the
  // one-byte control result below.
  const int units = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, start, static_cast<int>(length), character, 2);
  if (units < 1) return {1, true};
  return {length, units == 1 && tmqview::isTerminalControl(character[0])};
}

NarrowCharacter narrowCharacterAt(const std::string& text, size_t position) {
  return narrowCharacterIn(GetACP(), text, position);
}

}  // namespace platform
