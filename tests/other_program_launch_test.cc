// startOther through its ordinal: the command line split, the marker replaced, the program
// started for real, and the trace line.
#include <string>

#include <gtest/gtest.h>

#include "module/tmquivw.h"
#include "tests/support/standin_fixture.h"

namespace {

using testsupport::splitFields;

class OtherProgramLaunch : public testsupport::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    installDirectory_ = temp().file("suite");
    testsupport::makeFolder(installDirectory_);
    setCore("Directories", "Install", installDirectory_.c_str());
  }

  // The trace line's program, parameters, working directory, show command and launch result.
  std::vector<std::string> lastTraceLine() const {
    const std::vector<std::string> lines = traceLines();
    if (lines.empty()) return std::vector<std::string>(5, "<no trace line>");
    std::vector<std::string> fields = splitFields(lines.back());
    EXPECT_EQ(fields.size(), 7u) << lines.back();
    EXPECT_EQ(fields[0], "tmquivw");
    EXPECT_EQ(fields[1], "startOther");
    fields.resize(7);
    return std::vector<std::string>(fields.begin() + 2, fields.end());
  }

  std::string installDirectory_;
};

struct SplitCase {
  const char* commandLine;
  const char* systemName;
  const char* program;
  const char* parameters;
};

// Programs that exist: each is started, and its record shows what it received.
const SplitCase kStartedCases[] = {
    {"tmqprobe.exe /x %[Ss]", "SYS1", "tmqprobe.exe", "/x SYS1"},
    {"tmqprobe.exe", "SYS1", "tmqprobe.exe", ""},
    {"tmqprobe.exe %[Ss] %[Ss]", "SYS1", "tmqprobe.exe", "SYS1 %[Ss]"},
    {"tmqprobe.exe  -a", "SYS1", "tmqprobe.exe", " -a"},
    {"tmqprobe.exe %[ss] %[SS] %s", "SYS1", "tmqprobe.exe", "%[ss] %[SS] %s"},
    {"tmqprobe.exe <%[Ss]>", "A%[Ss]B", "tmqprobe.exe", "<A%[Ss]B>"},
    {"tmqprobe.exe -s=%[Ss]", nullptr, "tmqprobe.exe", "-s="},
    {"tmqprobe.exe -s=%[Ss]", "MY SYS", "tmqprobe.exe", "-s=MY SYS"},
    {"tmqprobe.exe -a&b", "SYS1", "tmqprobe.exe", "-a&b"},
    {"tmqprobe.exe -x", "A&B", "tmqprobe.exe", "-x"},
};

TEST_F(OtherProgramLaunch, SplitsAtTheFirstBlankAndReplacesTheFirstMarker) {
  size_t launched = 0;
  for (const SplitCase& c : kStartedCases) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(startOther(c.commandLine, c.systemName, 3), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_EQ(trace[0], c.program);
    EXPECT_EQ(trace[1], c.parameters);
    EXPECT_EQ(trace[2], installDirectory_);
    EXPECT_EQ(trace[3], "3");
    EXPECT_GT(std::stoul(trace[4]), 32u);

    const auto launches = waitForLaunches(++launched);
    ASSERT_EQ(launches.size(), launched);
    ASSERT_GE(launches.back().size(), 3u);
    EXPECT_EQ(launches.back()[0], "tmqprobe.exe");
    EXPECT_EQ(launches.back()[1], installDirectory_);
    const std::string& raw = launches.back()[2];
    EXPECT_EQ(raw.substr(raw.size() - std::string(c.parameters).size()), c.parameters) << raw;
  }
}

// Command lines whose program the shell cannot start: only the trace line shows the outcome.
const SplitCase kRefusedByTheShellCases[] = {
    {"nosuch%[Ss].exe", "SYS1", "nosuch%[Ss].exe", ""},
    {"C:\\Program Files\\nosuch.exe -a", "SYS1", "C:\\Program", "Files\\nosuch.exe -a"},
    {"\"C:\\Program Files\\nosuch.exe\" %[Ss]", "SYS1", "\"C:\\Program", "Files\\nosuch.exe\" SYS1"},
    {" tmqprobe.exe", "SYS1", "", "tmqprobe.exe"},
    {"", "SYS1", "", ""},
    {nullptr, "SYS1", "", ""},
};

TEST_F(OtherProgramLaunch, ATraceLineIsWrittenInFullWhenTheShellRefuses) {
  for (const SplitCase& c : kRefusedByTheShellCases) {
    SCOPED_TRACE(c.commandLine ? c.commandLine : "(null)");
    EXPECT_EQ(startOther(c.commandLine, c.systemName, 1), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_EQ(trace[0], c.program);
    EXPECT_EQ(trace[1], c.parameters);
    EXPECT_LE(std::stoul(trace[4]), 32u) << "the shell's error value";
  }
  // Sentinel: a known launch made now must be the only record.
  startOther("tmqprobe.exe SENTINEL", "SYS1", 1);
  const auto launches = waitForLaunches(1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_NE(launches[0][2].find("SENTINEL"), std::string::npos);
}

TEST_F(OtherProgramLaunch, ASystemNameWithCommandOperatorsIsNeverPutInForTheMarker) {
  for (const char* name : {"A\"B", "A&B", "A|B", "A<B", "A>B", "A^B", "A\rB", "A\nB"}) {
    testsupport::removeFile(traceFile());
    EXPECT_EQ(startOther("tmqprobe.exe /x %[Ss] %[Ss]", name, 1), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_EQ(trace[0], "tmqprobe.exe");
    EXPECT_EQ(trace[1], "/x %[Ss] %[Ss]") << "parameters as before the replacement";
    EXPECT_EQ(trace[4], "5") << "traced as access denied";
  }
  startOther("tmqprobe.exe SENTINEL", "SYS1", 1);
  const auto launches = waitForLaunches(1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_NE(launches[0][2].find("SENTINEL"), std::string::npos) << "a refused launch was started";
}

TEST_F(OtherProgramLaunch, StartsWithAnEmptyWorkingDirectoryWhenTheCoreHasNone) {
  setCore("Directories", "Install", nullptr);
  EXPECT_EQ(startOther("tmqprobe.exe -q", "SYS1", 1), 0);
  EXPECT_EQ(lastTraceLine()[2], "");
  EXPECT_EQ(waitForLaunches(1).size(), 1u);
}

}  // namespace
