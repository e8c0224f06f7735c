/*
 * Pins down PiString, a text that carries two integer attributes, through its public interface
 * alone. One group checks which attributes survive construction, copying, assignment, cutting and
 * editing; the others check searching, replacing, erasing and comparing. The attribute tests share
 * expectValue, and the replacement cases come from a table of inputs and expected texts. The tests
 * build their own values and share no state, so they can run in any order.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "tmquivw/pi_string.h"

namespace {

void expectValue(const PiString& value, const char* text, int32_t first, int32_t second) {
  EXPECT_STREQ(value.text(), text);
  EXPECT_EQ(value.length(), std::char_traits<char>::length(text));
  EXPECT_EQ(value.firstAttribute(), first) << "text \"" << value.text() << "\"";
  EXPECT_EQ(value.secondAttribute(), second) << "text \"" << value.text() << "\"";
}

TEST(PiStringAttributes, ConstructionAssignmentAndSubstringFollowTheirRules) {
  const PiString source("abc", 5, 7);

  // Assignment takes the text and the first attribute, but the target ends with 1 as its second
  // attribute, not the source's 7; the copy constructor below carries both.
  PiString assigned("old");
  assigned = source;
  expectValue(assigned, "abc", 5, 1);

  expectValue(PiString(source), "abc", 5, 7);
  expectValue(source.substring(1, 1), "b", 0, 1);
  expectValue(PiString(nullptr), "", 0, 1);
  expectValue(PiString(), "", 0, 1);
  expectValue(PiString(std::string("xy")), "xy", 0, 1);
}

TEST(PiStringAttributes, EditsKeepBothAttributes) {
  // The search text is taken literally, so its brackets form no pattern.
  PiString value("a %[Ss] b", 5, 7);
  value.replaceFirst("%[Ss]", "SYS1");
  expectValue(value, "a SYS1 b", 5, 7);
  value.erase(0, 2);
  expectValue(value, "SYS1 b", 5, 7);
}

TEST(PiStringAttributes, AssignmentReturnsTheTarget) {
  PiString target;
  const PiString source("x");
  EXPECT_EQ(&(target = source), &target);
}

struct ReplaceCase {
  const char* text;
  const char* what;
  const char* with;
  const char* expected;
};

class PiStringReplaceFirst : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(PiStringReplaceFirst, ReplacesOnlyTheFirstOccurrence) {
  const ReplaceCase& c = GetParam();
  PiString value(c.text);
  EXPECT_EQ(&value.replaceFirst(c.what, c.with), &value);
  EXPECT_STREQ(value.text(), c.expected) << "replacing \"" << c.what << "\" by \"" << c.with << "\" in \"" << c.text
                                         << "\"";
}

// An empty search text matches at position 0, which puts the replacement in front, and a
// replacement that contains the search text is not searched again.
INSTANTIATE_TEST_SUITE_P(Cases, PiStringReplaceFirst,
                         ::testing::Values(ReplaceCase{"/a %[Ss] %[Ss]", "%[Ss]", "SYS1", "/a SYS1 %[Ss]"},
                                           ReplaceCase{"/a b", "%[Ss]", "SYS1", "/a b"},
                                           ReplaceCase{"x %[Ss] y", "%[Ss]", "<%[Ss]>", "x <%[Ss]> y"},
                                           ReplaceCase{"text", "", "front ", "front text"},
                                           ReplaceCase{"%[ss] %s %[Ss]", "%[Ss]", "N", "%[ss] %s N"},
                                           ReplaceCase{"abc", "abc", "", ""}));

TEST(PiStringSearch, FindGivesThePositionOrNoPosition) {
  const PiString value("prog.exe /x");
  EXPECT_EQ(value.find(" "), 8u);
  EXPECT_EQ(value.find("/x"), 9u);
  EXPECT_EQ(value.find(""), 0u);
  EXPECT_EQ(PiString("noblank").find(" "), PiString::npos);
  EXPECT_EQ(PiString::npos, static_cast<PiString::size_type>(-1));
}

TEST(PiStringSearch, SubstringAndEraseStopAtTheEnd) {
  const PiString value("abcdef");
  EXPECT_STREQ(value.substring(0, 0).text(), "");
  EXPECT_STREQ(value.substring(4, 10).text(), "ef");
  EXPECT_STREQ(value.substring(6, 1).text(), "");
  PiString erased("abcdef");
  EXPECT_STREQ(erased.erase(2, 100).text(), "ab");
  // A start equal to the length, 6, gave an empty text above; 7 is past the end and throws. The
  // erased text is down to two characters, so 3 is past its end.
  EXPECT_THROW(value.substring(7, 1), std::out_of_range);
  EXPECT_THROW(erased.erase(3, 1), std::out_of_range);
}

TEST(PiStringCompare, CaseFlagChoosesBytewiseOrCaseBlind) {
  const PiString lower("c:\\kvl\\a.kvl");
  const PiString upper("C:\\KVL\\A.KVL");
  // Bytewise, 'c' (0x63) orders after 'C' (0x43); a nonzero flag ignores case, negative ones such
  // as -3 included.
  EXPECT_GT(lower.compare(upper, 0), 0);
  EXPECT_EQ(lower.compare(upper, 1), 0);
  EXPECT_EQ(lower.compare(upper, -3), 0);
  EXPECT_LT(PiString("ab").compare(PiString("abc"), 0), 0);
  EXPECT_GT(PiString("AbC").compare(PiString("ab"), 1), 0);
  // Bytes above 127 order after ASCII when compared as unsigned.
  EXPECT_GT(PiString("\xe9").compare(PiString("z"), 0), 0);
  EXPECT_NE(PiString("\xe9").compare(PiString("\xc9"), 1), 0) << "only ASCII letters fold";
  EXPECT_EQ(PiString("same").compare(PiString("same"), 0), 0);
}

}  // namespace
