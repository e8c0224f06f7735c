// What tmqview shows of a narrow text as it is and what it escapes, in each kind of code page a
// Windows machine may run with: a single-byte one, a double-byte one and UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "tmqview/code_page.h"

namespace {

TEST(NarrowCharacters, EachKindOfCodePageTellsItsCharactersFromControls) {
  struct Case {
    unsigned codePage;
    const char* what;
    std::string text;
    size_t length;
    bool isControl;
  };
  const Case cases[] = {
      {1252, "the euro sign", "\x80", 1, false},
      {1252, "a byte the code page leaves to a C1 control", "\x81", 1, true},
      {1252, "escape, a C0 control", "\x1b", 1, true},
      {932, "a character of two bytes", "\x82\xA0", 2, false},
      {932, "a lead byte with nothing behind it", "\x82", 1, true},
      {65001, "e with an acute accent", "\xC3\xA9", 2, false},
      {65001, "the euro sign", "\xE2\x82\xAC", 3, false},
      {65001, "a character beyond the Basic Multilingual Plane", "\xF0\x9D\x84\x9E", 4, false},
      {65001, "a C1 control", "\xC2\x9B", 2, true},
      {65001, "a right-to-left override", "\xE2\x80\xAE", 3, true},
      {65001, "a continuation byte alone", "\x9B", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + ": " + c.what);
    const platform::NarrowCharacter character = platform::narrowCharacterIn(c.codePage, c.text, 0);
    EXPECT_EQ(character.length, c.length);
    EXPECT_EQ(character.isControl, c.isControl);
  }
}

}  // namespace
