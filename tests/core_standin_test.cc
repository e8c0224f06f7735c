// The core-library stand-in itself: its configuration, its defaults and what it records.
#include <cstring>

#include <gtest/gtest.h>

#include "suite/tmqcore.h"
#include "tests/support/standin_fixture.h"

namespace {

using testsupport::splitFields;

// What a box with one OK button gives (IDOK).
constexpr int32_t kOkPressed = 1;

// Adds nothing to the shared fixture, which supplies setCore, calls, traceLines and temp; the
// class only gives these tests a suite name of their own.
class CoreStandIn : public testsupport::StandInTest {};

TEST_F(CoreStandIn, ConfiguredSettingsReadAndMissingOnesFail) {
  setCore("Settings", "17", "-4");
  // Starts at a number that no setting here holds, so a value the call never wrote shows up as 99.
  int32_t value = 99;
  EXPECT_EQ(tmqReadSetting(17, &value), 0);
  EXPECT_EQ(value, -4);
  value = 99;
  EXPECT_EQ(tmqReadSetting(5, &value), 1);
  EXPECT_EQ(value, 99) << "a failed read leaves the value alone";
  // The fields are library, ordinal, setting number, value after the call and status, so the
  // failed read logs the caller's own 99.
  EXPECT_EQ(calls("tmqcore"), (std::vector<std::string>{"tmqcore\t1984\t17\t-4\t0", "tmqcore\t1984\t5\t99\t1"}));
}

TEST_F(CoreStandIn, DirectoriesComeBackAsConfiguredWithinTheBufferContract) {
  setCore("Directories", "Install", "C:\\Suite\\");
  char buffer[260] = {};
  uint32_t length = sizeof buffer;
  EXPECT_EQ(tmqGetInstallDirectory(buffer, &length), 0);
  EXPECT_STREQ(buffer, "C:\\Suite\\");

  // The configured text has 9 characters and needs 10 bytes with its terminator, so 4 bytes cannot
  // hold it.
  char small[4] = {};
  length = sizeof small;
  EXPECT_NE(tmqGetInstallDirectory(small, &length), 0);
  EXPECT_EQ(std::memcmp(small, "\0\0\0\0", 4), 0) << "a text that does not fit is not written";

  setCore("Directories", "MessageModule", nullptr);
  // The size travels by pointer and was last set to 4, so it must be set again for the full
  // buffer.
  length = sizeof buffer;
  EXPECT_NE(tmqGetMessageModuleDirectory(buffer, &length), 0);
}

TEST_F(CoreStandIn, BuiltInDefaultsApplyWithoutAConfigurationFile) {
  // No variable, no tmqcore.ini beside the library, and on POSIX an empty XDG configuration.
  testsupport::ScopedEnvironment noFile("TMQCORE_INI", "");
  testsupport::ScopedEnvironment noUserFile("XDG_CONFIG_HOME", temp().file("empty-config"));
  // A configuration file beside the test program could supply values, and the checks below would
  // then no longer show the built-in defaults.
  ASSERT_FALSE(testsupport::fileExists(testsupport::joinPath(testsupport::executableFolder(), "tmqcore.ini")));
  int32_t value = 0;
  EXPECT_EQ(tmqReadSetting(17, &value), 0);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(tmqReadSetting(7, &value), 0);
  EXPECT_EQ(value, 0);
  char buffer[260] = {};
  uint32_t length = sizeof buffer;
  EXPECT_EQ(tmqGetInstallDirectory(buffer, &length), 0);
  EXPECT_STREQ(buffer, testsupport::executableFolder().c_str());
  EXPECT_EQ(tmqIsAvailable(4001), 1);
  TmqSystemHandle handle = 0;
  EXPECT_EQ(tmqOpenSystem("ANY", &handle), 0);
  int32_t flag = 0;
  EXPECT_EQ(tmqQuerySystemFlag(handle, &flag), 0);
  EXPECT_EQ(flag, 0);
  tmqReleaseSystem(handle);
}

TEST_F(CoreStandIn, SystemObjectsFollowTheirSections) {
  // SecuredPort becomes the queried flag, Open=0 makes opening fail, and FlagStatus is the status
  // that the flag query returns.
  setCore("System SYS1", "SecuredPort", "1");
  setCore("System SHUT", "Open", "0");
  setCore("System BAD", "FlagStatus", "3");
  TmqSystemHandle handle = 0;
  EXPECT_NE(tmqOpenSystem("SHUT", &handle), 0);
  ASSERT_EQ(tmqOpenSystem("SYS1", &handle), 0);
  int32_t flag = 0;
  EXPECT_EQ(tmqQuerySystemFlag(handle, &flag), 0);
  EXPECT_EQ(flag, 1);
  tmqReleaseSystem(handle);
  ASSERT_EQ(tmqOpenSystem("BAD", &handle), 0);
  // Clears the 1 left by SYS1; the check below could not otherwise tell that the failing query
  // leaves the flag at 0.
  flag = 0;
  EXPECT_EQ(tmqQuerySystemFlag(handle, &flag), 3);
  EXPECT_EQ(flag, 0);
  tmqReleaseSystem(handle);
}

TEST_F(CoreStandIn, TraceLinesAreWholeTabSeparatedLines) {
  {
    TraceStream stream("P", "C", 1);
    // Tab, carriage return and line feed each become one space, so "a\tb\r\nc" reads "a b  c" and
    // cannot split a field or line. 4000000000 exceeds the int32_t range, so it must be printed as
    // unsigned.
    stream << "tmquivw"
           << "a\tb\r\nc" << int32_t{-5} << uint32_t{4000000000u} << std::endl;
    stream << "second" << std::flush;
  }
  EXPECT_EQ(traceLines(), (std::vector<std::string>{"tmquivw\ta b  c\t-5\t4000000000", "second"}));
}

TEST_F(CoreStandIn, HiddenMessageBoxGoesToTheTraceFile) {
  EXPECT_EQ(tmqMessageBox(nullptr, "Text", "Caption", 0x30), kOkPressed);
  EXPECT_EQ(traceLines(), (std::vector<std::string>{"MessageBox\tCaption\tText\t48"}));
  const std::vector<std::string> logged = calls("tmqcore");
  ASSERT_EQ(logged.size(), 1u);
  // Here the text precedes the caption, the reverse of the trace line. The 0 stands for the null
  // owner, 48 is 0x30 in decimal, and the last field is the result.
  EXPECT_EQ(splitFields(logged[0]), (std::vector<std::string>{"tmqcore", "1452", "0", "Text", "Caption", "48", "1"}));
}

}  // namespace
