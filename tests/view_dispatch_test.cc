// startView through its ordinal, and tmqview's view commands: the exact view codes and the launcher
// each one reaches.
#include <string>

#include <gtest/gtest.h>

#include "tests/support/emulator_fixture.h"
#include "tests/support/tmqview_run.h"
#include "tmquivw/tmquivw.h"

namespace {

class ViewDispatch : public testsupport::EmulatorTest {};

TEST_F(ViewDispatch, EmStartsAnEmulatorSessionWithTheProfile) {
  testsupport::writeTextFile(temp().file("own.ws"), "[TelnetT7K]\r\nHostName=MINE\r\n");
  EXPECT_EQ(startView("EM", 1, "SYS1", temp().file("own.ws").c_str()), 0);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  // The session's last argument is the caller's own file, not a profile prepared for SYS1.
  EXPECT_EQ(sessions[0].arguments.back(), temp().file("own.ws"));
  EXPECT_EQ(emulatorTraceLines()[0][2], "SYS1");
}

// A null profile leads to SYS1.ws with the system as its host, so the session reports SYS1, where
// the file in the test above names MINE.
TEST_F(ViewDispatch, EmWithoutAProfilePreparesTheSystemsOwn) {
  EXPECT_EQ(startView("EM", 1, "SYS1", nullptr), 0);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].arguments.back(), profilePath("SYS1.ws"));
  EXPECT_EQ(sessions[0].hostName, "SYS1");
}

TEST_F(ViewDispatch, OtStartsTheConfiguredProgramForTheSystemWithTheShowCommand) {
  // %[Ss] is replaced by the system, so the program gets /s=SYS1, and the bare program name is
  // resolved to the path that programFile gives.
  EXPECT_EQ(startView("OT", 6, "SYS1", "tmqprobe.exe /s=%[Ss]"), 0);
  const auto launches = waitForLaunches(1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0][0], testsupport::programFile("tmqprobe"));
  EXPECT_EQ(launches[0].back(), "/s=SYS1");
  const std::vector<std::string> trace = traceLines();
  // The counts are asserted before the indexing, which would otherwise read past the end.
  ASSERT_EQ(trace.size(), 1u);
  const std::vector<std::string> fields = testsupport::splitFields(trace[0]);
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[1], "startOther");
  EXPECT_EQ(fields[5], "6") << "the caller's show command";
}

TEST_F(ViewDispatch, OtherCodesAndEmWithoutAnEmulatorStartNothing) {
  // The code must match exactly: lower case, a trailing blank, a lone first letter and an empty
  // text start nothing. startView returns 0 here just as it does after a launch, so only the
  // launches and traces checked at the end can tell the difference.
  for (const char* code : {"em", "EM ", "ot", "OT ", "E", "", "NV"})
    EXPECT_EQ(startView(code, 1, "SYS1", "tmqprobe.exe"), 0);
  // No emulator: not handed to the other-program launcher either.
  setCore("Settings", "17", "0");
  EXPECT_EQ(startView("EM", 1, "SYS1", "tmqprobe.exe"), 0);
  EXPECT_TRUE(launchesBeforeSentinel().empty());
  EXPECT_TRUE(emulatorTraceLines().empty());
  for (const std::string& line : traceLines()) EXPECT_EQ(line.find("startOther"), std::string::npos) << line;
}

TEST_F(ViewDispatch, TmqviewHandsTheViewArgumentsOnInTheirOrder) {
  const std::string ownProfile = temp().file("own.ws");
  testsupport::writeTextFile(ownProfile, "[TelnetT7K]\r\nHostName=MINE\r\n");
  // The quotes keep the path one argument even if it holds a space. The show values 7 and 3
  // differ, so a value taken from the other run would be noticed below.
  EXPECT_EQ(testsupport::runTmqview("open EM SYS1 \"" + ownProfile + "\" --show 7").exitCode, 0u);
  EXPECT_EQ(testsupport::runTmqview("emulator SYS2 --show 3").exitCode, 0u);
  const auto sessions = waitForSessions(2);
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].arguments.back(), ownProfile);
  EXPECT_EQ(sessions[0].showCommand, testsupport::recordedShowCommand(7));
  EXPECT_EQ(sessions[1].arguments.back(), profilePath("SYS2.ws"));
  EXPECT_EQ(sessions[1].hostName, "SYS2");
  EXPECT_EQ(sessions[1].showCommand, testsupport::recordedShowCommand(3));
  const auto trace = emulatorTraceLines();
  ASSERT_GE(trace.size(), 1u);
  EXPECT_EQ(trace[0][2], "SYS1");
}

}  // namespace
