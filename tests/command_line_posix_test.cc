// The Windows command-line rules as platform::splitCommandLine follows them: the same lists as
// CommandLineToArgvW gives under Wine for the cases of tests/differential/command_line_cases.txt, and
// joinCommandLine's quoting that splits back into the same list.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/command_line.h"
#include "tests/support/test_files.h"

namespace {

using Arguments = std::vector<std::string>;

// Turns each "<TAB>" marker of a case line into a real tab, so "a<TAB>b" becomes a, tab, b.
std::string caseText(std::string line) {
  // Replacing shrinks the five-character marker to one character, so the next search starts just
  // after the tab written.
  for (size_t tab = line.find("<TAB>"); tab != std::string::npos; tab = line.find("<TAB>", tab + 1))
    line.replace(tab, 5, "\t");
  return line;
}

// The form in which command_line_runner_win prints one case.
std::string describe(const std::string& caseLine, const Arguments& arguments) {
  // Takes the case line with its markers still in it, as the results file holds it. An empty
  // argument shows as " []", which keeps it apart from no argument at all.
  std::string text = caseLine + " ->";
  for (const std::string& argument : arguments) text += " [" + argument + "]";
  return text;
}

TEST(CommandLine, SplitsEveryCaseAsCommandLineToArgvWDoesUnderWine) {
  std::vector<std::string> cases;
  for (const std::string& line : testsupport::readLines(TMQ_COMMAND_LINE_CASES))
    if (!line.empty() && line[0] != '#') cases.push_back(line);
  if (!std::filesystem::exists(TMQ_COMMAND_LINE_WINDOWS_RESULTS))
    GTEST_SKIP() << "no results of the product build's test command_line_windows at " TMQ_COMMAND_LINE_WINDOWS_RESULTS;
  const std::vector<std::string> windows = testsupport::readLines(TMQ_COMMAND_LINE_WINDOWS_RESULTS);
  // Results are paired with cases by position only, so a different count must stop the test before
  // windows[i] is indexed.
  ASSERT_EQ(windows.size(), cases.size())
      << "the product build's test command_line_windows writes " TMQ_COMMAND_LINE_WINDOWS_RESULTS
         " (./x test runs it first); stale results?";
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(describe(cases[i], platform::splitCommandLine(caseText(cases[i]))), windows[i]);
}

TEST(CommandLine, EmptyLineAndNulByte) {
  EXPECT_EQ(platform::splitCommandLine(""), Arguments{});
  // The length of 10 is passed because a plain literal would end at the NUL. The split itself
  // stops there, so "b" and "c" never appear.
  EXPECT_EQ(platform::splitCommandLine(std::string("prog a\0b c", 10)), (Arguments{"prog", "a"}));
  EXPECT_EQ(platform::joinCommandLine({}), std::string());
}

TEST(CommandLine, JoinsWithQuotesOnlyWhereNeeded) {
  const struct {
    Arguments arguments;
    const char* line;
  } cases[] = {
      {{"prog", "a", "b"}, "prog a b"},
      {{"C:\\Program Files\\x.exe", "/s"}, "\"C:\\Program Files\\x.exe\" /s"},
      {{"", ""}, "\"\" \"\""},
      {{"prog", "a b", "c\td"}, "prog \"a b\" \"c\td\""},
      {{"prog", "C:\\dir\\"}, "prog C:\\dir\\"},
      {{"prog", "C:\\my dir\\"}, "prog \"C:\\my dir\\\\\""},
      {{"prog", "say \"hi\""}, "prog \"say \\\"hi\\\"\""},
      {{"prog", "a\\\"b"}, "prog \"a\\\\\\\"b\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::joinCommandLine(c.arguments), std::string(c.line));
    EXPECT_EQ(platform::splitCommandLine(c.line), c.arguments) << c.line;
  }
}

TEST(CommandLine, RefusesWhatNoLineCanHold) {
  EXPECT_EQ(platform::joinCommandLine({"pro\"g", "a"}), std::nullopt);
  // The split ends at a NUL, so an argument holding one could not come back whole.
  EXPECT_EQ(platform::joinCommandLine({"prog", std::string("a\0b", 3)}), std::nullopt);
  EXPECT_EQ(platform::joinCommandLine({std::string("p\0", 2)}), std::nullopt);
}

// Every line of up to seven characters from the ones the rules look at: its split, joined and
// split again, gives the same list (or the join refuses a program holding a quote).
TEST(CommandLine, JoinInvertsSplitForEveryShortLine) {
  const std::string alphabet = "a \t\"\\";
  std::string line;
  size_t checked = 0;
  for (size_t length = 1; length <= 7; ++length) {
    // One index into the alphabet for each character, counted up like a number in base 5 with its
    // lowest digit first.
    std::vector<size_t> digits(length, 0);
    while (true) {
      line.clear();
      for (size_t digit : digits) line += alphabet[digit];
      const Arguments arguments = platform::splitCommandLine(line);
      const std::optional<std::string> joined = platform::joinCommandLine(arguments);
      if (joined) {
        ASSERT_EQ(platform::splitCommandLine(*joined), arguments) << "line [" << line << "] joined [" << *joined << "]";
        ++checked;
      } else {
        // An empty list joins to an empty string, so a refused list has a first argument to look
        // at.
        ASSERT_NE(arguments[0].find('"'), std::string::npos) << "join refused the split of [" << line << "]";
      }
      // Adds one with carry: {4, 0} becomes {0, 1}. From {4, 4} each digit wraps to 0 and position
      // reaches the length, which ends this length.
      size_t position = 0;
      while (position < length && ++digits[position] == alphabet.size()) digits[position++] = 0;
      if (position == length) break;
    }
  }
  // Fails if the join refused every list, since the round trip would then never have been
  // compared.
  EXPECT_GT(checked, 0u);
}

}  // namespace
