#include "tmqview/code_page.h"

#include "platform/win/windows_support.h"
#include "tmqview/unicode.h"

namespace platform {

std::string codePageToUtf8(const std::string& text) {
  if (text.empty()) return text;
  const int size = static_cast<int>(text.size());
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

NarrowCharacter narrowCharacterAt(const std::string& text, size_t position) {
  const char* const start = text.data() + position;
  const int length = IsDBCSLeadByte(static_cast<BYTE>(*start)) && text.size() - position >= 2 ? 2 : 1;
  wchar_t character[2];
  if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, start, length, character, 2) != 1) return {1, true};
  return {static_cast<size_t>(length), tmqview::isTerminalControl(character[0])};
}

}  // namespace platform
