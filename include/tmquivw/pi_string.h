// PiString: the text value that the suite's modules hand each other.
//
// Its layout is shared across module boundaries: the runtime's std::string followed by two
// 32-bit attributes. Each module links its own copy of this code; all of them allocate from
// the one C-runtime heap, so a value built in one module may be changed or freed in another.
//
// The attributes are carried, never interpreted here:
//   - construction from a text, default construction and substring() give 0 and 1;
//   - copy construction copies both;
//   - assignment copies the text and the first attribute, and keeps the second;
//   - erase() and replaceFirst() change the text only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The layout above holds only for the runtime's C++11 std::string: a caller built with
// -D_GLIBCXX_USE_CXX11_ABI=0 would see another layout and free texts that were never its own.
#if defined(__GLIBCXX__) && !_GLIBCXX_USE_CXX11_ABI
#error "tmquivw's PiString holds the C++11 std::string: build callers without -D_GLIBCXX_USE_CXX11_ABI=0"
#endif

class PiString {
 public:
  using size_type = std::string::size_type;
  static constexpr size_type npos = std::string::npos;

  PiString();
  // A null text counts as the empty text.
  PiString(const char* text);  // NOLINT: implicit on purpose, like the runtime string.
  explicit PiString(const std::string& text);
  PiString(const char* text, int32_t firstAttribute, int32_t secondAttribute);
  PiString(const PiString& other);
  PiString& operator=(const PiString& other);
  ~PiString();

  const char* text() const;
  size_type length() const;
  int32_t firstAttribute() const;
  int32_t secondAttribute() const;

  // Position of the first occurrence of `what` (an empty `what` is found at 0), else npos.
  size_type find(const char* what) const;
  // Replaces the first occurrence of `what` by `with`; the inserted text is not searched again.
  PiString& replaceFirst(const char* what, const char* with);
  // At most `count` characters from `position`; throws std::out_of_range past the end.
  PiString substring(size_type position, size_type count) const;
  // Removes at most `count` characters from `position`; throws std::out_of_range past the end.
  PiString& erase(size_type position, size_type count);
  // Negative, 0 or positive. A zero `ignoreCase` compares unsigned bytes; any other value
  // ignores the case of the ASCII letters.
  int compare(const PiString& other, int ignoreCase) const;

 private:
  std::string text_;
  int32_t firstAttribute_;
  int32_t secondAttribute_;
};

#if defined(__i386__) && defined(__MINGW32__)
// The size other modules were built against (g++ 12, 32-bit Windows).
static_assert(sizeof(PiString) == 32, "PiString layout changed");
#endif
