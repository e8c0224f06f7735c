// startView through its ordinal, and tmqview's view commands: the exact view codes and the launcher
// each one reaches.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/emulator_fixture.h"
#include "tests/support/tmqview_run.h"
#include "tmquivw/tmquivw.h"

namespace {

// Checks which launcher a view code reaches, first by calling startView directly and then by
// running tmqview with a command line. The direct calls expect 0 whether or not anything starts,
// so the proof lies in the recorded sessions, launches and trace lines. The tmqview runs also have
// their exit code and printed text checked. Recorded sessions and launches add up within a test,
// so their indexes follow the order of the calls, and each test waits for the expected count
// before it reads them.
class ViewDispatch : public testsupport::EmulatorTest {};

TEST_F(ViewDispatch, EmStartsAnEmulatorSessionWithTheProfile) {
  testsupport::writeTextFile(temp().file("own.ws"), "[TelnetT7K]\r\nHostName=MINE\r\n");
  // The profile names MINE as its host while the call names SYS1, so the two stay distinguishable:
  // the session must get the profile's path, the trace the system's name.
  EXPECT_EQ(startView("EM", 1, "SYS1", temp().file("own.ws").c_str()), 0);
  const auto sessions = waitForSessions(1);
  // An ASSERT, because indexing an empty list below would be undefined behaviour; an EXPECT would
  // carry on into it.
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].arguments.back(), temp().file("own.ws"));
  EXPECT_EQ(emulatorTraceLines()[0][2], "SYS1");
}

TEST_F(ViewDispatch, EmWithoutAProfilePreparesTheSystemsOwn) {
  // With a null profile the path is derived from the system, SYS1 giving SYS1.ws, and that
  // profile's host is the system itself.
  EXPECT_EQ(startView("EM", 1, "SYS1", nullptr), 0);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].arguments.back(), profilePath("SYS1.ws"));
  EXPECT_EQ(sessions[0].hostName, "SYS1");
}

TEST_F(ViewDispatch, OtStartsTheConfiguredProgramForTheSystemWithTheShowCommand) {
  // The placeholder %[Ss] is replaced by the system name, so "/s=%[Ss]" reaches the program as
  // "/s=SYS1".
  EXPECT_EQ(startView("OT", 6, "SYS1", "tmqprobe.exe /s=%[Ss]"), 0);
  const auto launches = waitForLaunches(1);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0][0], testsupport::programFile("tmqprobe"));
  EXPECT_EQ(launches[0].back(), "/s=SYS1");
  const std::vector<std::string> trace = traceLines();
  ASSERT_EQ(trace.size(), 1u);
  const std::vector<std::string> fields = testsupport::splitFields(trace[0]);
  ASSERT_EQ(fields.size(), 7u);
  EXPECT_EQ(fields[1], "startOther");
  EXPECT_EQ(fields[5], "6") << "the caller's show command";
}

TEST_F(ViewDispatch, OtherCodesAndEmWithoutAnEmulatorStartNothing) {
  // Near misses in case, trailing blank and length, plus an unrelated code: the match must be
  // exact.
  for (const char* code : {"em", "EM ", "ot", "OT ", "E", "", "NV"})
    EXPECT_EQ(startView(code, 1, "SYS1", "tmqprobe.exe"), 0);
  // No emulator: not handed to the other-program launcher either.
  setCore("Settings", "17", "0");
  // The last argument is a command that OT could run, so a fall-through to the other launcher
  // would show up as a launch.
  EXPECT_EQ(startView("EM", 1, "SYS1", "tmqprobe.exe"), 0);
  EXPECT_TRUE(launchesBeforeSentinel().empty());
  EXPECT_TRUE(emulatorTraceLines().empty());
  for (const std::string& line : traceLines()) EXPECT_EQ(line.find("startOther"), std::string::npos) << line;
}

TEST_F(ViewDispatch, TmqviewHandsTheViewArgumentsOnInTheirOrder) {
  const std::string ownProfile = temp().file("own.ws");
  testsupport::writeTextFile(ownProfile, "[TelnetT7K]\r\nHostName=MINE\r\n");
  // Different show commands, 7 and 3, tie each session to its own run. The path is quoted so that
  // a blank in it cannot split the argument.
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

// tmqview open-shortcut: the record's DefaultView picks the view, its SystemName the system and
// its profile or other-view command what the view is given.
TEST_F(ViewDispatch, OpenShortcutOpensTheRecordsView) {
  const std::string ownProfile = temp().file("own.ws");
  testsupport::writeTextFile(ownProfile, "[TelnetT7K]\r\nHostName=MINE\r\n");
  const std::string emulator = temp().file("emulator.KVL"), own = temp().file("own.KVL"),
                    other = temp().file("other.kvl");
  testsupport::writeTextFile(emulator, testsupport::crlfLines({"[QRDALSYSTEM]", "SystemName=SYS1", "DefaultView=1"}));
  // This record has no DefaultView and writes its section and system key in lower case, yet must
  // open the emulator view with its own profile.
  testsupport::writeTextFile(own,
                             testsupport::crlfLines({"[qrdalsystem]", "systemname=SYS2", "T7KProfile=" + ownProfile}));
  // Both a command and a profile are present; DefaultView=2 must pass on the command and leave the
  // profile unused.
  testsupport::writeTextFile(
      other, testsupport::crlfLines({"[QRDALSYSTEM]", "SystemName=SYS3", "DefaultView=2",
                                     "OtherViewCmd=tmqprobe.exe /s=%[Ss]", "T7KProfile=" + ownProfile}));
  for (const std::string& file : {emulator, own}) {
    const testsupport::TmqviewRun run = testsupport::runTmqview("open-shortcut --show 4 \"" + file + "\"");
    EXPECT_EQ(run.exitCode, 0u) << file << "\n" << run.errors;
  }
  const auto sessions = waitForSessions(2);
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[0].arguments.back(), profilePath("SYS1.ws")) << "no profile: the system's own";
  EXPECT_EQ(sessions[0].showCommand, testsupport::recordedShowCommand(4));
  EXPECT_EQ(sessions[1].arguments.back(), ownProfile);

  // No --show here, so the call printed below must carry the default show command 1.
  const testsupport::TmqviewRun run = testsupport::runTmqview("--json open-shortcut \"" + other + "\"");
  EXPECT_EQ(run.exitCode, 0u) << run.errors;
  EXPECT_NE(
      run.output.find(
          "{\"call\": {\"name\": \"startView\", \"arguments\": [\"OT\", 1, \"SYS3\", \"tmqprobe.exe /s=%[Ss]\"]}"),
      std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("started (the shell's result"), std::string::npos) << run.output;
  // The count includes the two emulator sessions started above, which puts this program at index
  // 2.
  const auto launches = waitForLaunches(3);
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(launches[2][0], testsupport::programFile("tmqprobe"));
  EXPECT_EQ(launches[2].back(), "/s=SYS3");
}

// A file that opens no view starts nothing and says why in one line; a usage error stays one.
TEST_F(ViewDispatch, OpenShortcutOfAFileThatOpensNoViewStartsNothing) {
  // Each record fails for one reason. In text.KVL the SystemName line stands under no section, so
  // it does not count.
  const struct {
    const char* name;
    std::vector<std::string> lines;  // none: the file is not there
    const char* reason;
  } cases[] = {
      {"missing.KVL", {}, "nothing at that path"},
      {"text.KVL", {"just some text", "SystemName=SYS1"}, "no system shortcut"},
      {"other-section.KVL", {"[OTHER]", "SystemName=SYS1"}, "no system shortcut"},
      {"no-system.KVL", {"[QRDALSYSTEM]", "SystemName=", "DefaultView=1"}, "names no system"},
      {"view-7.KVL", {"[QRDALSYSTEM]", "SystemName=SYS1", "DefaultView=7"}, "DefaultView 7 is no view"},
      {"no-command.KVL", {"[QRDALSYSTEM]", "SystemName=SYS1", "DefaultView=2"}, "has no OtherViewCmd"},
  };
  for (const auto& c : cases) {
    const std::string file = temp().file(c.name);
    if (!c.lines.empty()) testsupport::writeTextFile(file, testsupport::crlfLines(c.lines));
    const testsupport::TmqviewRun run = testsupport::runTmqview("open-shortcut \"" + file + "\"");
    EXPECT_EQ(run.exitCode, 1u) << c.name;
    EXPECT_EQ(run.output, "") << c.name;
    const std::string said = "tmqview: cannot open " + file + ": ";
    EXPECT_EQ(run.errors.compare(0, said.size(), said), 0) << c.name << ": " << run.errors;
    EXPECT_NE(run.errors.find(c.reason), std::string::npos) << c.name << ": " << run.errors;
    // The first line break must also be the last character: "ab\n" has size 3 and its break at 2.
    // Empty text would pass too, as both sides become npos, but the prefix check above catches it.
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << c.name << ": one line: " << run.errors;
  }
  // No emulator: view 1 cannot open.
  setCore("Settings", "17", "0");
  const std::string emulator = temp().file("emulator.KVL");
  // The same record opens a session in the test above, so only the changed setting can cause this
  // refusal.
  testsupport::writeTextFile(emulator, testsupport::crlfLines({"[QRDALSYSTEM]", "SystemName=SYS1", "DefaultView=1"}));
  const testsupport::TmqviewRun run = testsupport::runTmqview("open-shortcut \"" + emulator + "\"");
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_NE(run.errors.find("needs an emulator"), std::string::npos) << run.errors;
  // A missing file argument is a usage error with exit code 2, unlike the 1 for a file that opens
  // no view.
  EXPECT_EQ(testsupport::runTmqview("open-shortcut").exitCode, 2u);
  // Checked once at the end, this covers every run of the test.
  EXPECT_TRUE(launchesBeforeSentinel().empty());
  EXPECT_TRUE(emulatorTraceLines().empty());
}

}  // namespace
