// startNvg through its ordinal: the navigator started for real, with its trace line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "tests/support/install_directory_fixture.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::programFile;
using testsupport::splitFields;

constexpr int32_t kShowMinimizedNoActivate = 7;

class NavigatorLaunch : public testsupport::InstallDirectoryTest {
 protected:
  // The last trace line, split, after checking its fixed items.
  std::vector<std::string> navigatorTraceLine() const {
    const std::vector<std::string> lines = traceLines();
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return std::vector<std::string>(7, "<no trace line>");
    std::vector<std::string> fields = splitFields(lines.back());
    EXPECT_EQ(fields.size(), 7u) << lines.back();
    fields.resize(7);
    EXPECT_EQ(fields[0], "tmquivw");
    EXPECT_EQ(fields[1], "startNvg");
    EXPECT_EQ(fields[2], "tmqunnav.exe");
    return fields;
  }

  // Makes a known launch and checks that its record follows the `expected` earlier ones: a
  // launch that should not have happened would show before it.
  void expectOnlyLaunchesBeforeSentinel(size_t expected) const {
    startNvg("SENTINEL", 1);
    const auto launches = waitForLaunches(expected + 1);
    ASSERT_EQ(launches.size(), expected + 1);
    EXPECT_EQ(launches.back()[4], "/s=SENTINEL") << "a refused launch was started";
  }
};

TEST_F(NavigatorLaunch, StartsTheNavigatorInTheInstallDirectoryForTheSystem) {
  EXPECT_EQ(startNvg("SYS1", kShowMinimizedNoActivate), 0);

  const std::vector<std::string> trace = navigatorTraceLine();
  EXPECT_EQ(trace[3], "/s=SYS1");
  EXPECT_EQ(trace[4], installDirectory_);
  EXPECT_EQ(trace[5], "7");
  EXPECT_GT(std::stoul(trace[6]), 32u) << "the shell's result for a started program";

  const auto launches = waitForLaunches(1);
  ASSERT_EQ(launches.size(), 1u) << "the navigator never recorded its start";
  ASSERT_GE(launches[0].size(), 5u);
  EXPECT_EQ(launches[0][0], programFile("tmqunnav"));
  EXPECT_EQ(launches[0][1], installDirectory_);
  EXPECT_EQ(launches[0][4], "/s=SYS1");

  // The install directory was asked for with a zero-filled 260-byte buffer and its length.
  const std::vector<std::string> queries = calls("tmqcore\t1947");
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(splitFields(queries[0]),
            (std::vector<std::string>{"tmqcore", "1947", installDirectory_, std::to_string(installDirectory_.size()),
                                      "0", "260", "260"}));
}

TEST_F(NavigatorLaunch, TracesANegativeShowCommandSigned) {
  EXPECT_EQ(startNvg("SYS1", -2), 0);
  EXPECT_EQ(navigatorTraceLine()[5], "-2");
  EXPECT_GT(std::stoul(navigatorTraceLine()[6]), 32u);
  waitForLaunches(1);
}

// The logs write a TAB inside a field as a blank.
TEST_F(NavigatorLaunch, TheSystemNameIsOneArgumentQuotedWhereItHoldsABlankOrATab) {
  const std::string longName(30000, 'N');
  struct Case {
    const char* name;
    std::string parameters;
    std::string argument;  // as the navigator splits its command line
  } cases[] = {
      {nullptr, "/s=", "/s="},
      {"", "/s=", "/s="},
      {"SYS\\", "/s=SYS\\", "/s=SYS\\"},
      {"MY SYS", "/s=\"MY SYS\"", "/s=MY SYS"},
      {"SYS1 /admin", "/s=\"SYS1 /admin\"", "/s=SYS1 /admin"},
      {"A\tB", "/s=\"A B\"", "/s=A B"},
      {longName.c_str(), "/s=" + longName, "/s=" + longName},
  };
  size_t expectedLaunches = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters.substr(0, 40));
    EXPECT_EQ(startNvg(c.name, 1), 0);
    EXPECT_EQ(navigatorTraceLine()[3], c.parameters);
    EXPECT_GT(std::stoul(navigatorTraceLine()[6]), 32u);
    const auto launches = waitForLaunches(++expectedLaunches);
    ASSERT_EQ(launches.size(), expectedLaunches);
    EXPECT_EQ(std::vector<std::string>(launches.back().begin() + 4, launches.back().end()),
              std::vector<std::string>{c.argument});
  }
}

TEST_F(NavigatorLaunch, ANameThatCannotStayOneArgumentOrDoesNotFitTheCommandLineIsRefused) {
  // "tmqunnav.exe", a blank and "/s=" leave room for 32,750 characters of a name.
  const std::string tooLong(32751, 'L');
  const std::string muchTooLong(65536, 'L');
  struct Case {
    const char* name;
    std::string parameters;
  } cases[] = {
      {"A\"B", "/s=A\"B"},
      {"A\x01"
       "B",
       "/s=A\x01"
       "B"},
      {"A\x7f", "/s=A\x7f"},
      {"MY SYS\\", "/s=\"MY SYS\\\""},
      {tooLong.c_str(), "/s=" + tooLong},
      {muchTooLong.c_str(), "/s=" + muchTooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters.substr(0, 40));
    EXPECT_EQ(startNvg(c.name, 1), 0);
    const std::vector<std::string> trace = navigatorTraceLine();
    EXPECT_EQ(trace[3].size(), c.parameters.size());
    EXPECT_EQ(trace[3].substr(0, 40), c.parameters.substr(0, 40));
    EXPECT_EQ(trace[6], "5") << "traced as refused";
  }
  expectOnlyLaunchesBeforeSentinel(0);
}

// With no install directory the shell would take a program of that name from the caller's
// current folder first: the navigator is looked for along the search path alone, its empty and
// relative entries skipped, and started from the folder that holds it.
TEST_F(NavigatorLaunch, WithoutAnInstallDirectoryTheNavigatorIsLookedForOnThePathAlone) {
  setCore("Directories", "Install", nullptr);
  const std::string here = temp().file("here");
  const std::string onPath = temp().file("on-path");
  testsupport::makeFolder(here);
  testsupport::makeFolder(onPath);
  const std::string navigator = testsupport::joinPath(testsupport::executableFolder(), programFile("tmqunnav"));
  ASSERT_TRUE(testsupport::copyFile(navigator, testsupport::joinPath(here, programFile("tmqunnav"))));
  {
    const char separator = platform::kSearchPathSeparator;
    const testsupport::ScopedEnvironment path("PATH", std::string(".") + separator + separator + onPath);
    const testsupport::ScopedCurrentDirectory current(here);
    EXPECT_EQ(startNvg("SYS1", 1), 0);
    std::vector<std::string> trace = navigatorTraceLine();
    EXPECT_EQ(trace[3], "/s=SYS1");
    EXPECT_EQ(trace[4], "");
    EXPECT_EQ(trace[6], "5") << "only in the current folder: refused";

    ASSERT_TRUE(testsupport::copyFile(navigator, testsupport::joinPath(onPath, programFile("tmqunnav"))));
    EXPECT_EQ(startNvg("SYS1", 1), 0);
    trace = navigatorTraceLine();
    EXPECT_EQ(trace[4], "");
    EXPECT_GT(std::stoul(trace[6]), 32u) << "found on the path";
    const auto launches = waitForLaunches(1);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0][4], "/s=SYS1");
  }
  setCore("Directories", "Install", installDirectory_.c_str());
  expectOnlyLaunchesBeforeSentinel(1);
}

TEST_F(NavigatorLaunch, ALaunchThatTheShellRefusesIsTracedInFull) {
  // The shell finds the navigator's name in the working directory first: a program file there
  // that cannot start.
  const std::string brokenSuite = temp().file("broken suite");
  testsupport::makeFolder(brokenSuite);
  testsupport::writeBrokenProgram(testsupport::joinPath(brokenSuite, programFile("tmqunnav")));
  setCore("Directories", "Install", brokenSuite.c_str());
  EXPECT_EQ(startNvg("SYS1", 3), 0);
  const std::vector<std::string> trace = navigatorTraceLine();
  EXPECT_EQ(trace[3], "/s=SYS1");
  EXPECT_EQ(trace[4], brokenSuite);
  EXPECT_EQ(trace[5], "3");
  EXPECT_LE(std::stoul(trace[6]), 32u) << "the shell's error value";
  EXPECT_NE(trace[6], "5") << "the shell's own refusal, not the module's";
  setCore("Directories", "Install", installDirectory_.c_str());
  expectOnlyLaunchesBeforeSentinel(0);
}

}  // namespace
