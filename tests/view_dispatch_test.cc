// startView through its ordinal: the exact view codes and the launcher each one reaches.
#include <string>

#include <gtest/gtest.h>

#include "module/tmquivw.h"
#include "tests/support/emulator_fixture.h"

namespace {

class ViewDispatch : public testsupport::EmulatorTest {};

TEST_F(ViewDispatch, EmStartsAnEmulatorSessionWithTheProfile) {
  testsupport::writeTextFile(temp().file("own.ws"), "[TelnetT7K]\r\nHostName=MINE\r\n");
  EXPECT_EQ(startView("EM", 1, "SYS1", temp().file("own.ws").c_str()), 0);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].arguments.back(), temp().file("own.ws"));
  EXPECT_EQ(emulatorTraceLines()[0][2], "SYS1");
}

TEST_F(ViewDispatch, EmWithoutAProfilePreparesTheSystemsOwn) {
  EXPECT_EQ(startView("EM", 1, "SYS1", nullptr), 0);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].arguments.back(), profilePath("SYS1.ws"));
  EXPECT_EQ(sessions[0].hostName, "SYS1");
}

TEST_F(ViewDispatch, OtStartsTheConfiguredProgramForTheSystem) {
  EXPECT_EQ(startView("OT", 1, "SYS1", "tmqprobe.exe /s=%[Ss]"), 0);
  const auto launches = waitForLaunches(1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0][0], "tmqprobe.exe");
  EXPECT_EQ(launches[0].back(), "/s=SYS1");
}

TEST_F(ViewDispatch, OtherCodesAndEmWithoutAnEmulatorStartNothing) {
  for (const char* code : {"em", "EM ", "ot", "OT ", "E", "", "NV"}) EXPECT_EQ(startView(code, 1, "SYS1", "tmqprobe.exe"), 0);
  // No emulator: not handed to the other-program launcher either.
  setCore("Settings", "17", "0");
  EXPECT_EQ(startView("EM", 1, "SYS1", "tmqprobe.exe"), 0);
  EXPECT_TRUE(launchesBeforeSentinel().empty());
  EXPECT_TRUE(emulatorTraceLines().empty());
  for (const std::string& line : traceLines()) EXPECT_EQ(line.find("startOther"), std::string::npos) << line;
}

}  // namespace
