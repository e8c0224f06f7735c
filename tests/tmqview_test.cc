// tmqview.exe as a person runs it: the overview, each command's own help, and bad command lines,
// which must give a message and a non-zero exit, never a crash.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"
#include "tests/support/tmqview_run.h"

namespace {

using testsupport::runTmqview;
using testsupport::TmqviewRun;

// The command names that the overview lists, one per indented line.
std::vector<std::string> listedCommands(const std::string& overview) {
  std::vector<std::string> names;
  std::istringstream lines(overview);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, 2, "  ") != 0) continue;
    std::istringstream words(line);
    std::string name;
    words >> name;
    names.push_back(name);
  }
  return names;
}

TEST(Tmqview, EveryListedCommandHasItsOwnHelp) {
  const TmqviewRun overview = runTmqview("--help");
  EXPECT_EQ(overview.exitCode, 0u) << overview.errors;
  const std::vector<std::string> names = listedCommands(overview.output);
  for (const char* expected : {"nvg", "other", "open", "emulator", "emulator-info", "shortcut", "browse"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << " missing:\n"
                                                                            << overview.output;
  for (const std::string& name : names) {
    const TmqviewRun help = runTmqview(name + " --help");
    EXPECT_EQ(help.exitCode, 0u) << name;
    EXPECT_EQ(help.output.compare(0, 8 + name.size(), "tmqview " + name), 0) << name << ":\n" << help.output;
  }
}

struct BadCommandLine {
  const char* arguments;
  const char* message;  // part of what standard error must say
};

const BadCommandLine kBadCommandLines[] = {
    {"", "usage: tmqview COMMAND"},
    {"nosuch", "unknown command \"nosuch\""},
    {"nvg", "missing arguments"},
    {"nvg SYS1 SYS2", "too many arguments"},
    {"nvg SYS1 --show x", "--show needs a decimal number, not \"x\""},
    {"nvg SYS1 --show 99999999999", "--show needs a decimal number"},
    {"nvg SYS1 --bogus 1", "unknown option --bogus"},
    {"other tmqprobe.exe SYS1 --show", "option --show needs a value"},
    {"browse --filter \"\"", "--filter needs at least one name and pattern"},
    {"open EM", "missing arguments"},
    {"open EM SYS1 a.ws extra", "too many arguments"},
    {"emulator", "missing arguments"},
    {"emulator SYS1 a.ws extra", "too many arguments"},
    {"emulator-info EM extra", "too many arguments"},
    {"shortcut", "missing subcommand"},
    {"shortcut frob", "unknown subcommand \"frob\""},
    {"shortcut new A --view x", "--view needs a decimal number, not \"x\""},
    {"shortcut set A.KVL NOEQUALS", "\"NOEQUALS\" is not KEY=VALUE"},
};

TEST(Tmqview, BadCommandLinesGiveAMessageAndExitTwo) {
  for (const BadCommandLine& bad : kBadCommandLines) {
    const TmqviewRun run = runTmqview(bad.arguments);
    EXPECT_EQ(run.exitCode, 2u) << bad.arguments;
    EXPECT_NE(run.errors.find(bad.message), std::string::npos)
        << "tmqview " << bad.arguments << "\nsaid: " << run.errors;
  }
}

// A shortcut file is outside input: its values reach the terminal with their control characters
// escaped, never raw.
TEST(Tmqview, ShortcutShowPrintsControlCharactersEscaped) {
  const testsupport::TempDir temp;
  const std::string path = temp.file("esc.KVL");
  testsupport::writeTextFile(path, testsupport::crlfLines({"[QRDALSYSTEM]", "SystemName=A\x1b[31mB\x07",
                                                           "OtherViewMenu=tab\there\x7f", "T7KProfile=C:\\P\\A.WS"}));
  const TmqviewRun run = runTmqview("shortcut show \"" + path + "\"");
  EXPECT_EQ(run.exitCode, 0u) << run.errors;
  std::vector<std::string> lines;
  std::istringstream output(run.output);
  for (std::string line; std::getline(output, line);) lines.push_back(line.substr(0, line.find('\r')));
  for (const char* expected : {"SystemName=A\\x1b[31mB\\x07", "OtherViewMenu=tab\\x09here\\x7f", "T7KProfile=C:\\P\\A.WS"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected << " in:\n" << run.output;
  for (const char control : {'\x1b', '\x07', '\t', '\x7f'})
    EXPECT_EQ(run.output.find(control), std::string::npos) << "raw " << static_cast<int>(control);
}

}  // namespace
