// startNvg through its ordinal: the navigator started for real, with its trace line.
#include <string>

#include <gtest/gtest.h>

#include "module/tmquivw.h"
#include "tests/support/standin_fixture.h"

namespace {

using testsupport::splitFields;

constexpr int32_t kShowMinimizedNoActivate = 7;

class NavigatorLaunch : public testsupport::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    installDirectory_ = temp().file("suite");
    testsupport::makeFolder(installDirectory_);
    setCore("Directories", "Install", installDirectory_.c_str());
  }

  // The one trace line, split, after checking its fixed items.
  std::vector<std::string> navigatorTraceLine() const {
    const std::vector<std::string> lines = traceLines();
    EXPECT_EQ(lines.size(), 1u);
    if (lines.empty()) return {};
    std::vector<std::string> fields = splitFields(lines[0]);
    EXPECT_EQ(fields.size(), 7u) << lines[0];
    fields.resize(7);
    EXPECT_EQ(fields[0], "tmquivw");
    EXPECT_EQ(fields[1], "startNvg");
    EXPECT_EQ(fields[2], "tmqunnav.exe");
    return fields;
  }

  std::string installDirectory_;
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
  EXPECT_EQ(launches[0][0], "tmqunnav.exe");
  EXPECT_EQ(launches[0][1], installDirectory_);
  EXPECT_EQ(launches[0][4], "/s=SYS1");
}

TEST_F(NavigatorLaunch, PassesTheSystemNameUnquotedAndUncut) {
  const std::string longName(400, 'N');
  struct Case {
    const char* name;
    std::string parameters;
  } cases[] = {{nullptr, "/s="}, {"", "/s="}, {"MY SYS", "/s=MY SYS"}, {longName.c_str(), "/s=" + longName}};
  size_t expectedLaunches = 0;
  for (const Case& c : cases) {
    testsupport::removeFile(traceFile());
    EXPECT_EQ(startNvg(c.name, 1), 0);
    EXPECT_EQ(navigatorTraceLine()[3], c.parameters);
    const auto launches = waitForLaunches(++expectedLaunches);
    ASSERT_EQ(launches.size(), expectedLaunches);
    EXPECT_NE(launches.back()[2].find(c.parameters), std::string::npos) << launches.back()[2];
  }
  // Blanks are not quoted, so the navigator sees two arguments.
  const std::vector<std::string> blankName = waitForLaunches(3)[2];
  EXPECT_EQ(std::vector<std::string>(blankName.begin() + 4, blankName.end()),
            (std::vector<std::string>{"/s=MY", "SYS"}));
}

TEST_F(NavigatorLaunch, StartsWithAnEmptyWorkingDirectoryWhenTheCoreHasNone) {
  setCore("Directories", "Install", nullptr);
  EXPECT_EQ(startNvg("SYS1", 1), 0);
  EXPECT_EQ(navigatorTraceLine()[4], "");
  EXPECT_EQ(waitForLaunches(1).size(), 1u) << "the navigator is started all the same";
}

}  // namespace
