// Environment references and upper-casing on Linux: %NAME% expanded as ExpandEnvironmentStringsA
// expands it under Wine (unknown names left with both signs, the text going on behind them),
// and only the ASCII letters upper-cased in UTF-8 text.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/environment.h"
#include "platform/text.h"

namespace {

TEST(EnvironmentPosix, ExpandsKnownNamesAndLeavesTheRest) {
  setenv("TMQ_TEST_HOME", "/home/u", 1);
  unsetenv("TMQ_TEST_NOPE");
  struct Case {
    const char* text;
    const char* expanded;
  };
  // Each row as Wine's ExpandEnvironmentStringsA answers it.
  const Case cases[] = {
      {"%TMQ_TEST_HOME%/Desktop", "/home/u/Desktop"},
      {"%TMQ_TEST_HOME%%TMQ_TEST_HOME%", "/home/u/home/u"},
      {"%TMQ_TEST_NOPE%", "%TMQ_TEST_NOPE%"},
      {"%TMQ_TEST_NOPE%TMQ_TEST_HOME%", "%TMQ_TEST_NOPE%TMQ_TEST_HOME%"},
      {"%TMQ_TEST_NOPE%%TMQ_TEST_HOME%", "%TMQ_TEST_NOPE%/home/u"},
      {"a%%b", "a%%b"},
      {"50%", "50%"},
      {"%TMQ_TEST_HOME", "%TMQ_TEST_HOME"},
      {"$HOME/x", "$HOME/x"},  // the POSIX form is no reference here
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::expandEnvironmentText(c.text), c.expanded) << c.text;
  EXPECT_EQ(platform::expandEnvironmentText(nullptr), "");
}

TEST(EnvironmentPosix, AnExpansionBeyondTheLimitFails) {
  setenv("TMQ_TEST_LONG", std::string(20000, 'x').c_str(), 1);
  EXPECT_EQ(platform::expandEnvironmentText("%TMQ_TEST_LONG%").size(), 20000u);
  EXPECT_EQ(platform::expandEnvironmentText("%TMQ_TEST_LONG%%TMQ_TEST_LONG%"), "");
}

TEST(TextPosix, UpperCasesTheAsciiLettersOnly) {
  std::string text = "abc xyz \xc3\xa9 \xc3\xbc ABC 09 {}";
  platform::toUpperCase(text);
  EXPECT_EQ(text, "ABC XYZ \xc3\xa9 \xc3\xbc ABC 09 {}");
}

}  // namespace
