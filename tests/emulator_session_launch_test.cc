// startLmrTerm through its ordinal: the caller's profile passed on, the system's profile found,
// copied or written by the administration library's answers, the session program started for
// real, and the three trace lines.
#include <chrono>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "suite/tmqad1.h"
#include "tests/support/emulator_fixture.h"
#include "tests/support/helper_program.h"
#include "tests/support/open_handles.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::joinPath;
using testsupport::pathSeparator;
using testsupport::profileValue;
using testsupport::programFile;
using testsupport::readTextFile;
using testsupport::recordedShowCommand;
using testsupport::upperCasedWhereCaseIsIgnored;
using testsupport::writeTextFile;

// Launches real session programs through startLmrTerm and checks the outcome from outside: the
// arguments, host and port that the started program reports, the profile files and records left
// behind, the logged library calls and the trace. A caller's profile goes straight to the command
// line; without one, the administration library's answers pick a recorded profile, a template copy
// or a newly written file, which is then given its port and perhaps recorded. Logs, settings and
// files last through a test, so the loops clear them before a launch whose result is read by index
// or count.
constexpr char kOwnProfile[] = "[TelnetT7K]\r\nHostName=MINE\r\n";
// Origin appears in no freshly written profile, so finding it proves a copy. The host name is
// there to be replaced: a started copy must report the system's name, not TEMPLATEHOST.
constexpr char kTemplate[] = "[Template]\r\nOrigin=template\r\n[TelnetT7K]\r\nHostName=TEMPLATEHOST\r\n";
constexpr char kTakenProfile[] = "[Taken]\r\nKeep=1\r\n";

class EmulatorSessionLaunch : public testsupport::EmulatorTest {
 protected:
  std::string privateDefaultProfile() const { return joinPath(suiteEmulatorFolder(), "PRIVATE/TMQ_TEMP.WS"); }
  // The session program's path as the module names it for an emulator directory that ends in no
  // separator: the folder completed, and spelt as the platform's start names it.
  static std::string sessionProgram(const std::string& directory) {
    return upperCasedWhereCaseIsIgnored(directory + pathSeparator()) + "lumsess.exe";
  }
  // The same path as the started program sees itself: on POSIX without ".exe".
  static std::string startedSessionProgram(const std::string& directory) {
    return upperCasedWhereCaseIsIgnored(directory + pathSeparator()) + programFile("lumsess");
  }
  std::string programPart() const { return "\"" + sessionProgram(suiteEmulatorFolder()) + "\""; }
  void takeNumberedNames(const std::string& folder, int last) const {
    for (int n = 1; n <= last; ++n)
      writeTextFile(joinPath(folder, "SYS1" + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".ws"), kTakenProfile);
  }
  // The missing-profile warnings shown since the trace file was last removed.
  size_t warningsShown() const {
    size_t shown = 0;
    for (const std::string& line : traceLines()) shown += line.rfind("MessageBox\t", 0) == 0 ? 1 : 0;
    return shown;
  }
  // Runs a call that must start nothing: no session, no third trace line.
  void expectNothingStarted() const {
    EXPECT_TRUE(launchesBeforeSentinel().empty()) << "a session was started";
    for (const auto& line : emulatorTraceLines()) EXPECT_NE(line[1], " startLmrTerm :  cmd:");
  }
};

// Whether a profile is recorded for SYS1, and whether the recorded file is really there.
enum class Configured { None, Existing, Missing };
// Tells whether the file that the row's profile type selects as template exists; a decoy is
// written in the other place in either case.
enum class Template { Opens, Missing };
enum class NumberedNames { Free, AllTaken };
// What the started file holds after the call.
enum class Content { CopyOfTemplate, WrittenAnew, Unchanged };
// Whether the started file carries ForceConfigPanel=YES, which the rows expect only of a profile
// written anew.
enum class Marked { ForceConfigPanel, No };
// Whether the launch stores the started path for the system, which shows as call 21 of the
// administration library.
enum class Recorded { Yes, No };

// With this type a template that opens wins over a configured profile, and the started path is
// never recorded.
constexpr int kTemplateIsDefaultFile = 2;
constexpr int kPrivateTemplate = 1;

struct SystemProfileCase {
  const char* name;
  Configured configured;
  int profileType;
  Template defaultFile;
  NumberedNames numberedNames;
  // Expected:
  const char* started;  // file name in the row's profile folder
  // The first two kinds are new profiles and get the system's host name and, where secured, its
  // port; an unchanged file gets neither.
  Content content;
  Marked marked;
  Recorded recorded;
};

// Type 1 starts the configured profile and turns to the template only when nothing is configured.
// Type 2 tries the template first and falls back to the configured profile. A configured file that
// has gone is written anew under its own name, not under a numbered one. When all 99 names are
// taken, the launch starts "SYS1 (99).ws" as it stands, and type 1 still records it.
const SystemProfileCase kSystemProfileCases[] = {
    {"nothing configured, template opens", Configured::None, kPrivateTemplate, Template::Opens, NumberedNames::Free,
     "SYS1.ws", Content::CopyOfTemplate, Marked::No, Recorded::Yes},
    {"nothing configured, type 2, template opens", Configured::None, kTemplateIsDefaultFile, Template::Opens,
     NumberedNames::Free, "SYS1.ws", Content::CopyOfTemplate, Marked::No, Recorded::No},
    {"nothing configured, no template", Configured::None, kPrivateTemplate, Template::Missing, NumberedNames::Free,
     "SYS1.ws", Content::WrittenAnew, Marked::ForceConfigPanel, Recorded::Yes},
    {"nothing configured, type 2, no template", Configured::None, kTemplateIsDefaultFile, Template::Missing,
     NumberedNames::Free, "SYS1.ws", Content::WrittenAnew, Marked::ForceConfigPanel, Recorded::No},
    {"nothing configured, no template, all taken", Configured::None, kPrivateTemplate, Template::Missing,
     NumberedNames::AllTaken, "SYS1 (99).ws", Content::Unchanged, Marked::No, Recorded::Yes},
    {"nothing configured, type 2, no template, all taken", Configured::None, kTemplateIsDefaultFile, Template::Missing,
     NumberedNames::AllTaken, "SYS1 (99).ws", Content::Unchanged, Marked::No, Recorded::No},
    {"configured, type 2, template opens", Configured::Existing, kTemplateIsDefaultFile, Template::Opens,
     NumberedNames::Free, "SYS1.ws", Content::CopyOfTemplate, Marked::No, Recorded::No},
    {"configured, type 2, no template", Configured::Existing, kTemplateIsDefaultFile, Template::Missing,
     NumberedNames::Free, "mine.ws", Content::Unchanged, Marked::No, Recorded::No},
    {"configured but gone, type 2, no template", Configured::Missing, kTemplateIsDefaultFile, Template::Missing,
     NumberedNames::Free, "gone.ws", Content::WrittenAnew, Marked::ForceConfigPanel, Recorded::No},
    {"configured, type 1, template not tested", Configured::Existing, kPrivateTemplate, Template::Opens,
     NumberedNames::Free, "mine.ws", Content::Unchanged, Marked::No, Recorded::Yes},
    {"configured but gone, type 1", Configured::Missing, kPrivateTemplate, Template::Opens, NumberedNames::Free,
     "gone.ws", Content::WrittenAnew, Marked::ForceConfigPanel, Recorded::Yes},
};

TEST_F(EmulatorSessionLaunch, TheSystemsOwnProfileIsTheOneThatTheAdministrationAnswersCallFor) {
  // With the secured port on for every row, the port tells whether the profile was treated as new:
  // 992 if so, NULL if an existing file was left alone.
  setCore("System SYS1", "SecuredPort", "1");
  int row = 0;
  for (const SystemProfileCase& c : kSystemProfileCases) {
    SCOPED_TRACE(c.name);
    // A folder for each row keeps the numbering fresh; in a shared one the second new profile
    // would be named "SYS1 (2).ws".
    const std::string folder = temp().file("row" + std::to_string(++row));
    testsupport::makeFolder(folder);
    setAdmin("Defaults", "ProfileDirectory", folder.c_str());
    setAdmin("Defaults", "ProfileType", std::to_string(c.profileType).c_str());
    // Drops the record that an earlier row made, which would turn a row with nothing configured
    // into a configured one.
    setAdmin("Profiles", nullptr, nullptr);
    testsupport::removeFile(launchLog());
    testsupport::removeFile(traceFile());
    testsupport::removeFile(callLog());

    // The template: the default profile file for type 2, else the private default profile. The
    // other one exists too, to show that it is not the one used.
    const std::string ownTemplate = joinPath(folder, "template.ws");
    setAdmin("Defaults", "ProfileFile", ownTemplate.c_str());
    testsupport::makeFolder(joinPath(suiteEmulatorFolder(), "PRIVATE"));
    // This file lies in the suite's folder, not the row's, so one left by an earlier row would
    // make a missing template open.
    testsupport::removeFile(privateDefaultProfile());
    const bool templateIsDefaultFile = c.profileType == kTemplateIsDefaultFile;
    const std::string defaultFile = templateIsDefaultFile ? ownTemplate : privateDefaultProfile();
    const std::string otherFile = templateIsDefaultFile ? privateDefaultProfile() : ownTemplate;
    // The decoy holds neither Origin nor a profile ID, so a launch that copied it would fail both
    // of the checks that tell a copy from a new file.
    writeTextFile(otherFile, "[NotTheTemplate]\r\n");
    if (c.defaultFile == Template::Opens) writeTextFile(defaultFile, kTemplate);
    if (c.numberedNames == NumberedNames::AllTaken) takeNumberedNames(folder, 99);
    if (c.configured == Configured::Existing) {
      writeTextFile(joinPath(folder, "mine.ws"), kOwnProfile);
      setAdmin("Profiles", "SYS1", joinPath(folder, "mine.ws").c_str());
    } else if (c.configured == Configured::Missing) {
      setAdmin("Profiles", "SYS1", joinPath(folder, "gone.ws").c_str());
    }
    const std::string started = joinPath(folder, c.started);
    // Without a configured profile this also reads "gone.ws", but configuredPath is then empty and
    // the name goes unused.
    const char* configuredName = c.configured == Configured::Existing ? "mine.ws" : "gone.ws";
    const std::optional<std::string> configuredPath =
        c.configured == Configured::None ? std::nullopt : std::optional<std::string>(joinPath(folder, configuredName));
    // Matters for the unchanged rows alone: there the file exists before the call and must hold
    // the same bytes afterwards.
    const std::string before = readTextFile(started);

    // The result is 0 in this file's tests whether or not a session starts, so the launch itself
    // has to be proved by the started program.
    EXPECT_EQ(startLmrTerm("SYS1", nullptr, 1), 0);

    const std::vector<testsupport::SessionStart> sessions = waitForSessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    // The first argument is the program's own path and the second the profile; the fixture's
    // setting 17 adds no switch.
    EXPECT_EQ(sessions[0].arguments.size(), 2u);
    EXPECT_EQ(sessions[0].arguments.back(), started);
    const bool newProfile = c.content != Content::Unchanged;
    const bool recorded = c.recorded == Recorded::Yes;
    if (c.content == Content::Unchanged) {
      EXPECT_EQ(readTextFile(started), before);
    } else {
      const bool copy = c.content == Content::CopyOfTemplate;
      EXPECT_EQ(sessions[0].hostName, "SYS1");
      EXPECT_EQ(profileValue(started, "Template", "Origin").has_value(), copy);
      EXPECT_EQ(profileValue(started, "Profile", "ID").has_value(), !copy) << "written anew";
    }
    // A template copy goes unmarked as well, so the mark separates the two kinds of new profile.
    EXPECT_EQ(profileValue(started, "Communication", "ForceConfigPanel"),
              c.marked == Marked::ForceConfigPanel ? std::optional<std::string>("YES") : std::nullopt);
    EXPECT_EQ(sessions[0].hostPortNumber, newProfile ? "992" : "NULL");
    // When nothing is recorded, the earlier entry must survive: type 2 with a template starts
    // SYS1.ws while the record still names mine.ws.
    EXPECT_EQ(recordedProfile("SYS1"), recorded ? std::optional<std::string>(started) : configuredPath);

    // Call 21 stores the record and has its place just before 22, which ends the administration
    // object on both ways.
    const std::vector<int> expectedAdmin =
        recorded ? std::vector<int>{10, 20, 27, 23, 21, 22} : std::vector<int>{10, 20, 27, 23, 22};
    EXPECT_EQ(ordinalsOf("tmqad1"), expectedAdmin);
    // The system object is opened and closed for an existing profile too; only the question about
    // the secured port, call 46, is left out.
    const std::vector<int> expectedSystem =
        newProfile ? std::vector<int>{17, 166, 46, 19} : std::vector<int>{17, 166, 19};
    EXPECT_EQ(ordinalsOf("tmqcore", {17, 166, 46, 19}), expectedSystem);

    const auto trace = emulatorTraceLines();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0], (std::vector<std::string>{"tmquivw", " startLmrTerm :  sys:", "SYS1", "  prf:", "NULL"}));
    const std::string configuredText = configuredPath.value_or("NULL");
    // The second line names the template the type selects, even when it does not exist or is
    // passed over for the configured profile.
    EXPECT_EQ(trace[1],
              (std::vector<std::string>{"tmquivw", " startLmrTerm :  prf:", configuredText, "  file:", defaultFile}));
    EXPECT_EQ(trace[2],
              (std::vector<std::string>{"tmquivw", " startLmrTerm :  cmd:", programPart() + " \"" + started + "\""}));
  }
}

TEST_F(EmulatorSessionLaunch, TheCallOrderOfBothLibrariesAroundAProfileWrittenAnew) {
  setCore("System SYS1", "SecuredPort", "1");
  // An empty profile text takes the same way as a null one, the system's own profile; the two
  // differ only in the first trace line.
  EXPECT_EQ(startLmrTerm("SYS1", "", 5), 0);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].showCommand, recordedShowCommand(5)) << "started with the caller's show command";
  const std::string profile = profilePath("SYS1.ws");
  // The empty field after SYS1 in call 20 is the answer that nothing is recorded. Type 1 with no
  // private default file then leads to a new SYS1.ws in the folder that call 23 gives, and call 21
  // stores that path.
  EXPECT_EQ(callsOf("tmqad1"), (std::vector<std::string>{"10", "20\tSYS1\t", "27\t1\t", "23\t" + profileFolder(),
                                                         "21\tSYS1\t" + profile, "22"}));
  std::vector<std::string> systemCalls;
  // The tab belongs to the prefix, so that 17 does not also match a longer ordinal beginning with
  // the same digits.
  for (const std::string& line : callsOf("tmqcore"))
    for (const char* prefix : {"17\t", "166\t", "46\t", "19\t"})
      if (line.rfind(prefix, 0) == 0) systemCalls.push_back(line);
  // Stops here if the calls are not there, since the next line reads the first of them.
  ASSERT_EQ(systemCalls.size(), 4u);
  // The handle changes from run to run. It is taken from the line of call 17, where field 0 is the
  // ordinal, 1 the name and 2 the handle, and the comparison below then demands the same one in
  // calls 166, 46 and 19.
  const std::string handle = testsupport::splitFields(systemCalls[0])[2];
  EXPECT_EQ(systemCalls, (std::vector<std::string>{"17\tSYS1\t" + handle + "\t0", "166\t0\t" + handle + "\t0\t0",
                                                   "46\t" + handle + "\t1\t0", "19\t" + handle}));
  // Across the two libraries: the secured port is settled while the administration object
  // lives, before the profile is recorded and the object destroyed.
  const std::set<std::string> systemObjectCalls = {"17", "166", "46", "19"};
  std::vector<std::string> sequence;
  for (const std::string& line : testsupport::readLines(callLog())) {
    const std::vector<std::string> fields = testsupport::splitFields(line);
    // A line without an ordinal would make the read of field 1 below run past the end.
    if (fields.size() < 2) continue;
    // The core library is also asked for settings and for tracing; those calls are left out
    // because only the system object's place in the order matters.
    if (fields[0] == "tmqad1" || (fields[0] == "tmqcore" && systemObjectCalls.count(fields[1])))
      sequence.push_back(fields[0] + " " + fields[1]);
  }
  EXPECT_EQ(sequence, (std::vector<std::string>{"tmqad1 10", "tmqad1 20", "tmqad1 27", "tmqad1 23", "tmqcore 17",
                                                "tmqcore 166", "tmqcore 46", "tmqcore 19", "tmqad1 21", "tmqad1 22"}));
  EXPECT_EQ(emulatorTraceLines()[0][4], "") << "an empty profile prints as nothing";
}

// If the system object does not open, the sequence ends after call 17 and nothing is closed. Once
// it is open, call 19 follows even when the port is refused, by an answer of 2 or by status 1
// beside an answer of 1.
TEST_F(EmulatorSessionLaunch, TheSecuredPortNeedsTheSystemObjectAndItsAnswerOne) {
  struct Case {
    const char* open;
    const char* flagStatus;
    const char* securedPort;
    std::vector<int> calls;
    const char* port;
  } cases[] = {
      {"1", "0", "1", {17, 166, 46, 19}, "992"},
      {"1", "0", "2", {17, 166, 46, 19}, "NULL"},
      {"1", "1", "1", {17, 166, 46, 19}, "NULL"},
      {"0", "0", "1", {17}, "NULL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("open ") + c.open + " status " + c.flagStatus + " port " + c.securedPort);
    setCore("System SYS1", "Open", c.open);
    setCore("System SYS1", "FlagStatus", c.flagStatus);
    setCore("System SYS1", "SecuredPort", c.securedPort);
    // Were the record and its file left, the second row would start the first row's profile and
    // call 46 would not be made.
    setAdmin("Profiles", nullptr, nullptr);
    // Without this the new profile would be named "SYS1 (2).ws", and this file would keep the port
    // of the row before.
    testsupport::removeFile(profilePath("SYS1.ws"));
    testsupport::removeFile(callLog());
    testsupport::removeFile(launchLog());
    startLmrTerm("SYS1", nullptr, 1);
    const auto sessions = waitForSessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].hostPortNumber, c.port);
    EXPECT_EQ(ordinalsOf("tmqcore", {17, 166, 46, 19}), c.calls);
  }
}

// Names 1 and 2 are files, so the first launch makes 3 and records it, and the second launch
// reuses it. With the record gone, 1 to 3 are files and 4 is a folder, so the third launch makes
// 5.
TEST_F(EmulatorSessionLaunch, NewProfilesTakeTheFirstFreeNumberedName) {
  writeTextFile(profilePath("SYS1.ws"), kTakenProfile);
  writeTextFile(profilePath("SYS1 (2).ws"), kTakenProfile);
  startLmrTerm("SYS1", nullptr, 1);
  // The recorded profile is used the next time.
  startLmrTerm("SYS1", nullptr, 1);
  // A folder of the name counts as taken too.
  setAdmin("Profiles", nullptr, nullptr);
  testsupport::makeFolder(profilePath("SYS1 (4).ws"));
  startLmrTerm("SYS1", nullptr, 1);
  const auto sessions = waitForSessions(3);
  ASSERT_EQ(sessions.size(), 3u);
  EXPECT_EQ(sessions[0].arguments.back(), profilePath("SYS1 (3).ws"));
  EXPECT_EQ(sessions[1].arguments.back(), profilePath("SYS1 (3).ws"));
  EXPECT_EQ(sessions[2].arguments.back(), profilePath("SYS1 (5).ws"));
  // A number that is taken must be skipped without writing into the file that holds it.
  EXPECT_EQ(readTextFile(profilePath("SYS1.ws")), kTakenProfile);
  EXPECT_EQ(readTextFile(profilePath("SYS1 (2).ws")), kTakenProfile);
  EXPECT_EQ(recordedProfile("SYS1"), profilePath("SYS1 (5).ws"));
}

TEST_F(EmulatorSessionLaunch, TheCallerProfileIsPassedOnWithTheStartSwitchByItsRules) {
  // The registered emulator is the suite's folder, so every setting starts the same program.
  registerEmulator(suiteEmulatorFolder(), "57");
  // At setting 17 = 0 the switch goes behind the closing quote unless the profile text already
  // holds "/HV" anywhere, in that exact case. So "C:\x/HVy.ws" gets none although the text is part
  // of a file name, while "/hv" does not count and gets one. Setting 2 uses the registered
  // emulator as 0 does, but adds no switch.
  struct Case {
    const char* setting17;  // null: the read fails
    const char* profile;
    std::string argument;
  } cases[] = {
      {"0", "C:\\a.ws", "\"C:\\a.ws\" /HV"},     {"0", "C:\\a.ws /HV", "\"C:\\a.ws /HV\""},
      {"0", "C:\\x/HVy.ws", "\"C:\\x/HVy.ws\""}, {"0", "C:\\a.ws /hv", "\"C:\\a.ws /hv\" /HV"},
      {"1", "C:\\a.ws", "\"C:\\a.ws\""},         {nullptr, "C:\\a.ws", "\"C:\\a.ws\""},
      {"2", "C:\\a.ws", "\"C:\\a.ws\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting17 ? c.setting17 : "unreadable") + " " + c.profile);
    setCore("Settings", "17", c.setting17);
    testsupport::removeFile(traceFile());
    testsupport::removeFile(callLog());
    EXPECT_EQ(startLmrTerm("SYS1", c.profile, 1), 0);
    const auto trace = emulatorTraceLines();
    // Just the first line and the command line: the second line tells of the recorded profile and
    // the template, which are not looked up here.
    ASSERT_EQ(trace.size(), 2u) << "the caller's profile writes no second line";
    EXPECT_EQ(trace[0][4], c.profile);
    EXPECT_EQ(trace[1][2], programPart() + " " + c.argument);
    EXPECT_TRUE(calls("tmqad1").empty()) << "the caller's profile asks the administration library nothing";
  }
  // The session program really receives the profile and the switch as its arguments.
  ASSERT_EQ(waitForSessions(std::size(cases)).size(), std::size(cases));
  setCore("Settings", "17", "0");
  // The seven launches above have all reported by now, so a late one cannot write into the new log
  // and be taken for the next session.
  testsupport::removeFile(launchLog());
  writeTextFile(temp().file("own.ws"), kOwnProfile);
  startLmrTerm("SYS1", temp().file("own.ws").c_str(), 7);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].showCommand, recordedShowCommand(7));
  // Program, profile and switch arrive apart, which shows that the switch stands outside the
  // quotes.
  ASSERT_EQ(sessions[0].arguments.size(), 3u);
  EXPECT_EQ(sessions[0].arguments[1], temp().file("own.ws"));
  EXPECT_EQ(sessions[0].arguments[2], "/HV");
  EXPECT_EQ(sessions[0].hostName, "MINE");
  EXPECT_EQ(readTextFile(temp().file("own.ws")), kOwnProfile) << "a caller's profile is never changed";
}

// For a caller's profile, "/HV" within the text suppresses the switch. Here the folder's name puts
// the same text into the path, and setting 17 = 0 must still add the switch.
TEST_F(EmulatorSessionLaunch, TheSystemsOwnProfileTakesTheStartSwitchWithoutLookingForOne) {
  registerEmulator(suiteEmulatorFolder(), "57");
  // The profile folder as the administration library names it holds the switch's text (Windows
  // takes the slash as a separator too).
  testsupport::makeFolder(temp().file("x"));
  // The parent is made on its own line first, one level at a time.
  testsupport::makeFolder(temp().file("x/HV"));
  const std::string folder = temp().file("x") + "/HV";
  ASSERT_TRUE(testsupport::isFolder(folder));
  setAdmin("Defaults", "ProfileDirectory", folder.c_str());
  const std::string profile = joinPath(folder, "SYS1.ws");
  struct Case {
    const char* setting17;  // null: the read fails
    std::vector<std::string> arguments;
  } cases[] = {
      {"0", {profile, "/HV"}},
      {nullptr, {profile}},
      {"1", {profile}},
  };
  // The launch log is kept between the rows, so the wait is for the total so far and the newest
  // session is the last one.
  size_t launched = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting17 ? c.setting17 : "unreadable");
    setCore("Settings", "17", c.setting17);
    startLmrTerm("SYS1", nullptr, 1);
    const auto sessions = waitForSessions(++launched);
    ASSERT_EQ(sessions.size(), launched);
    // Leaves out the program's own path and compares what follows it.
    EXPECT_EQ(std::vector<std::string>(sessions.back().arguments.begin() + 1, sessions.back().arguments.end()),
              c.arguments);
  }
  // The first row writes the profile anew and the later rows start the recorded one; the version
  // shows that it was not a template copy.
  EXPECT_EQ(profileValue(profile, "Profile", "Version"), "7");
}

// The directories lie below the test's folder ('/' in the table stands for the platform's
// separator) and need not exist: the command line is traced whether the start succeeds or not.
TEST_F(EmulatorSessionLaunch, TheProgramLiesInTheUpperCasedDirectoryCutBeforeAPrivateFolder) {
  setCore("Settings", "17", "0");
  // The cut needs a folder named exactly "Private", in upper or lower case. "EmuPrivate/Private"
  // is therefore cut at its second part and gives "EmuPrivate/", while "PrivateApps" and
  // "NotPrivate" are left whole. The separator before the cut is kept, and one is added where the
  // directory ends without it.
  struct Case {
    const char* directory;
    const char* folder;
  } cases[] = {
      {"Emu/Private/Bin", "Emu/"},
      {"Emu", "Emu/"},
      {"Emu/", "Emu/"},
      {"emu/private", "emu/"},
      {"Emu/PrivateApps/suite", "Emu/PrivateApps/suite/"},
      {"EmuPrivate/Private", "EmuPrivate/"},
      {"Emu/NotPrivate", "Emu/NotPrivate/"},
  };
  const auto expectProgramFolder = [this](const std::string& directory, const std::string& folder) {
    SCOPED_TRACE(directory);
    registerEmulator(directory, "58");
    testsupport::removeFile(traceFile());
    startLmrTerm("SYS1", "C:\\a.ws", 1);
    const auto trace = emulatorTraceLines();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[1][2], "\"" + upperCasedWhereCaseIsIgnored(folder) + "lumsess.exe\" \"C:\\a.ws\" /HV");
  };
  for (const Case& c : cases) expectProgramFolder(temp().file(c.directory), temp().file(c.folder));
  // Either separator ends the folder before "PRIVATE"; the one in the directory stays.
  expectProgramFolder(temp().path() + "\\Emu/Private/Bin", temp().path() + "\\Emu/");
  expectProgramFolder(temp().path() + "/Emu\\Private\\Bin", temp().path() + "/Emu\\");
  // The private default profile follows the directory as registered, not the cut one.
  registerEmulator(temp().file("Emu/Private/Bin"), "58");
  testsupport::removeFile(traceFile());
  startLmrTerm("SYS1", nullptr, 1);
  const auto trace = emulatorTraceLines();
  // Only the second line matters here, so the count is a lower bound.
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[1][4], temp().file("Emu/Private/Bin/PRIVATE/TMQ_TEMP.WS"));
}

TEST_F(EmulatorSessionLaunch, AnInstallFolderWhoseNameHoldsPrivateStartsItsOwnSessionProgram) {
  // The suite's emulator lies in <install>/Emulator; a session program planted two folders up
  // from it must not be the one started.
  const std::string install = temp().file("PrivateApps/suite");
  const std::string emulatorFolder = joinPath(install, "Emulator");
  testsupport::makeFolder(temp().file("PrivateApps"));
  testsupport::makeFolder(install);
  testsupport::makeFolder(emulatorFolder);
  const std::string lumsess = joinPath(testsupport::executableFolder(), programFile("lumsess"));
  ASSERT_TRUE(testsupport::copyFile(lumsess, joinPath(emulatorFolder, programFile("lumsess"))));
  // A cut before "PrivateApps" would end in this very folder. The copy can run, so a wrong cut
  // would show as a session with the wrong path and not merely as a failed start.
  ASSERT_TRUE(testsupport::copyFile(lumsess, temp().file(programFile("lumsess"))));
  setCore("Directories", "Install", install.c_str());
  startLmrTerm("SYS1", "C:\\a.ws", 1);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  // The first argument tells which of the two copies was started.
  EXPECT_EQ(sessions[0].arguments, (std::vector<std::string>{startedSessionProgram(emulatorFolder), "C:\\a.ws"}));
  const auto trace = emulatorTraceLines();
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[1][2], "\"" + sessionProgram(emulatorFolder) + "\" \"C:\\a.ws\"");
}

// The program path takes the directory's own separator as enough, while the private default
// profile gets a second one.
TEST_F(EmulatorSessionLaunch, AnEmulatorDirectoryEndingInTheSeparatorOnBothWaysIn) {
  setCore("Settings", "17", "0");
  const std::string directory = suiteEmulatorFolder() + pathSeparator();
  registerEmulator(directory, "57");
  const std::string program = "\"" + sessionProgram(suiteEmulatorFolder()) + "\"";
  writeTextFile(temp().file("own.ws"), kOwnProfile);
  startLmrTerm("SYS1", temp().file("own.ws").c_str(), 1);
  // Waiting between the two launches makes certain that session 0 is the one with the caller's
  // profile.
  ASSERT_EQ(waitForSessions(1).size(), 1u);
  startLmrTerm("SYS1", nullptr, 1);
  const auto sessions = waitForSessions(2);
  ASSERT_EQ(sessions.size(), 2u);
  const std::string started = startedSessionProgram(suiteEmulatorFolder());
  EXPECT_EQ(sessions[0].arguments, (std::vector<std::string>{started, temp().file("own.ws"), "/HV"}));
  EXPECT_EQ(sessions[1].arguments, (std::vector<std::string>{started, profilePath("SYS1.ws"), "/HV"}));
  const auto trace = emulatorTraceLines();
  // Two lines from the launch with the caller's profile and three from the other: 1 and 4 are the
  // command lines, and 3 names the template.
  ASSERT_EQ(trace.size(), 5u);
  EXPECT_EQ(trace[1][2], program + " \"" + temp().file("own.ws") + "\" /HV") << "no second separator";
  EXPECT_EQ(trace[4][2], program + " \"" + profilePath("SYS1.ws") + "\" /HV");
  EXPECT_EQ(trace[3][4], directory + pathSeparator() + "PRIVATE" + pathSeparator() + "TMQ_TEMP.WS")
      << "the private default profile, plainly appended";
}

TEST_F(EmulatorSessionLaunch, TheSessionProgramIsWhereTheEmulatorIsWhenItStarts) {
  // The core library's configuration is the profile that the launch copies: before the copy it
  // is missing (setting 17 unread: the registered emulator), after it the suite's emulator.
  const std::string registered = temp().file("registered");
  // A program that can run is put here as well, so a directory settled too early would start the
  // wrong session instead of none.
  testsupport::makeFolder(registered);
  ASSERT_TRUE(testsupport::copyFile(joinPath(testsupport::executableFolder(), programFile("lumsess")),
                                    joinPath(registered, programFile("lumsess"))));
  registerEmulator(registered, "57");
  const std::string profileTemplate = temp().file("core_after_copy.ws");
  // The same text serves as profile template and as core configuration: once copied, it sets
  // setting 17 to 1 and names the suite's folder as install directory.
  writeTextFile(profileTemplate, "[Settings]\r\n17=1\r\n[Directories]\r\nInstall=" + suiteFolder() +
                                     "\r\n[Trace]\r\nFile=" + traceFile() + "\r\n");
  // Type 2 makes the default profile file the template, so the copy needs no private default file.
  setAdmin("Defaults", "ProfileType", "2");
  setAdmin("Defaults", "ProfileFile", profileTemplate.c_str());
  // Points the core library at SYS1.ws before that file exists; the launch itself creates it. The
  // settings therefore change in the middle of the call.
  const testsupport::ScopedEnvironment core("TMQCORE_INI", profilePath("SYS1.ws"));

  startLmrTerm("SYS1", nullptr, 1);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  // The suite's path as first argument proves that the emulator directory is asked for again after
  // the copy.
  EXPECT_EQ(sessions[0].arguments,
            (std::vector<std::string>{startedSessionProgram(suiteEmulatorFolder()), profilePath("SYS1.ws")}));
}

TEST_F(EmulatorSessionLaunch, TraceLineOnePrintsNullForAbsentTexts) {
  startLmrTerm(nullptr, nullptr, 1);
  startLmrTerm("SYS1", "C:\\a.ws", 1);
  const auto trace = emulatorTraceLines();
  ASSERT_GE(trace.size(), 2u);
  EXPECT_EQ(trace[0], (std::vector<std::string>{"tmquivw", " startLmrTerm :  sys:", "NULL", "  prf:", "NULL"}));
  EXPECT_EQ(trace[1], (std::vector<std::string>{"tmquivw", " startLmrTerm :  sys:", "SYS1", "  prf:", "C:\\a.ws"}));
}

// The system name becomes a file name only where a new profile is named: a copy of the template
// or a profile written anew under a numbered name.
TEST_F(EmulatorSessionLaunch, ASystemNameThatCannotBePartOfAFileNameNamesNoNewProfile) {
  testsupport::makeFolder(joinPath(suiteEmulatorFolder(), "PRIVATE"));
  for (const bool templateOpens : {false, true}) {
    SCOPED_TRACE(templateOpens ? "template copy" : "written anew");
    if (templateOpens) writeTextFile(privateDefaultProfile(), kTemplate);
    std::vector<const char*> names = {"", ".", "..", "A\\B", "A/B", "C:X", "fe80::1", "A\nB", "A\tB", "A\x7f", "A*B"};
    // Devices where the platform has them (Windows); elsewhere plain names (below).
    if (platform::kDeviceNamesReserved) names.insert(names.end(), {"nul .x", "COM1", "con"});
    for (const char* name : names) {
      SCOPED_TRACE(name);
      testsupport::removeFile(traceFile());
      testsupport::removeFile(callLog());
      EXPECT_EQ(startLmrTerm(name, nullptr, 1), 0);
      EXPECT_EQ(emulatorTraceLines().size(), 2u) << "no cmd: line";
      EXPECT_EQ(ordinalsOf("tmqad1"), (std::vector<int>{10, 20, 27, 23, 22})) << "nothing recorded";
      EXPECT_TRUE(ordinalsOf("tmqcore", {17}).empty());
      EXPECT_EQ(warningsShown(), 1u) << "the warning of a profile that cannot be made";
    }
  }
  // Type 2 with a template that opens copies it even beside a recorded profile: the same.
  const std::string templateFile = temp().file("template.ws");
  writeTextFile(templateFile, kTemplate);
  setAdmin("Defaults", "ProfileType", "2");
  setAdmin("Defaults", "ProfileFile", templateFile.c_str());
  setAdmin("Profiles", "A*B", profilePath("mine.ws").c_str());
  testsupport::removeFile(traceFile());
  EXPECT_EQ(startLmrTerm("A*B", nullptr, 1), 0);
  EXPECT_EQ(emulatorTraceLines().size(), 2u) << "no cmd: line";
  EXPECT_EQ(warningsShown(), 1u);
  // Without a name there is nothing to look up.
  testsupport::removeFile(traceFile());
  testsupport::removeFile(callLog());
  EXPECT_EQ(startLmrTerm(nullptr, nullptr, 1), 0);
  EXPECT_EQ(emulatorTraceLines().size(), 1u);
  EXPECT_TRUE(calls("tmqad1").empty()) << "no administration object";
  expectNothingStarted();
  EXPECT_EQ(testsupport::folderEntries(profileFolder()), std::vector<std::string>{}) << "a profile was written";
}

// Where the platform has no devices of those names (POSIX), a system named like one gets its new
// profile, written anew or copied, as any other.
TEST_F(EmulatorSessionLaunch, ASystemNamedLikeADeviceGetsAProfileWhereThePlatformHasNoSuchDevice) {
  if (platform::kDeviceNamesReserved) GTEST_SKIP() << "a device name is no file name here";
  testsupport::makeFolder(joinPath(suiteEmulatorFolder(), "PRIVATE"));
  for (const bool templateOpens : {false, true}) {
    SCOPED_TRACE(templateOpens ? "template copy" : "written anew");
    if (templateOpens) writeTextFile(privateDefaultProfile(), kTemplate);
    for (const std::string name : {"com1", "nul .x", "CON"}) {
      const std::string profile = profilePath(name + (templateOpens ? " (2)" : "") + ".ws");
      testsupport::removeFile(launchLog());
      EXPECT_EQ(startLmrTerm(name.c_str(), nullptr, 1), 0);
      const auto sessions = waitForSessions(1);
      ASSERT_EQ(sessions.size(), 1u) << name;
      EXPECT_EQ(sessions[0].arguments.back(), profile);
      EXPECT_EQ(sessions[0].hostName, name);
      setAdmin("Profiles", name.c_str(), nullptr);  // the next launch makes another
    }
  }
}

// A host name such as an IPv6 address cannot be a file name, and the profile folder only names
// new profiles: a recorded profile that exists is started whatever they are.
TEST_F(EmulatorSessionLaunch, ARecordedProfileIsStartedWhateverTheSystemNameAndTheProfileFolder) {
  // The folder comes to 252 characters, so with a separator and the 7 of "SYS1.ws" a new profile
  // would have 260, one more than a path may hold.
  const std::string tooLong = temp().file(std::string(260 - temp().path().size() - 1 - 8, 'f'));
  const std::string mine = profilePath("mine.ws");
  writeTextFile(mine, kOwnProfile);
  struct Case {
    const char* systemName;
    std::string folder;
  } cases[] = {
      {"fe80::1", profileFolder()},
      {"A\\B", profileFolder()},
      {"A*B", profileFolder()},
      {"con", profileFolder()},
      {"..", profileFolder()},
      {"SYS1", ""},
      {"SYS1", tooLong},
      {"fe80::1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.systemName) + " in \"" + c.folder + "\"");
    setAdmin("Defaults", "ProfileDirectory", c.folder.c_str());
    // The recorded file exists, so neither the name nor the folder is needed to build a path.
    setAdmin("Profiles", c.systemName, mine.c_str());
    testsupport::removeFile(traceFile());
    testsupport::removeFile(callLog());
    testsupport::removeFile(launchLog());
    EXPECT_EQ(startLmrTerm(c.systemName, nullptr, 1), 0);
    const auto sessions = waitForSessions(1);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].arguments.back(), mine);
    const auto trace = emulatorTraceLines();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[1][2], mine);
    // Call 21 is made even though the path was already on record: type 1 stores the started
    // profile again.
    EXPECT_EQ(ordinalsOf("tmqad1"), (std::vector<int>{10, 20, 27, 23, 21, 22}));
  }
  EXPECT_EQ(readTextFile(mine), kOwnProfile);
  // One that has gone is written anew where it was recorded, with the name as its host.
  const std::string gone = profilePath("gone.ws");
  // With an empty folder no new name could be formed, so the success below shows that the recorded
  // path alone decides where the file goes.
  setAdmin("Defaults", "ProfileDirectory", "");
  setAdmin("Profiles", "fe80::1", gone.c_str());
  testsupport::removeFile(launchLog());
  startLmrTerm("fe80::1", nullptr, 1);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].arguments.back(), gone);
  EXPECT_EQ(sessions[0].hostName, "fe80::1");
  // No numbered profile may appear beside the two recorded ones.
  EXPECT_EQ(testsupport::folderEntries(profileFolder()), (std::vector<std::string>{"gone.ws", "mine.ws"}));
}

// Names that an INI key cannot hold as they are: the administration library's store keeps their
// records all the same, so the first profile made is the one started after.
TEST_F(EmulatorSessionLaunch, ASystemNameTheStoreMustEscapeKeepsItsFirstProfile) {
  for (const std::string name : {"A=B", "[Q]", "A;B"}) {
    SCOPED_TRACE(name);
    testsupport::removeFile(launchLog());
    for (int launch = 0; launch < 3; ++launch) EXPECT_EQ(startLmrTerm(name.c_str(), nullptr, 1), 0);
    const auto sessions = waitForSessions(3);
    ASSERT_EQ(sessions.size(), 3u);
    for (const auto& session : sessions) EXPECT_EQ(session.arguments.back(), profilePath(name + ".ws"));
  }
  EXPECT_EQ(testsupport::folderEntries(profileFolder()), (std::vector<std::string>{"A;B.ws", "A=B.ws", "[Q].ws"}));
  // A recorded profile that has gone is not written anew for a name that would break its lines:
  // the user is told, as for any profile that cannot be made.
  const std::string gone = profilePath("gone.ws");
  SystemProfileRecord().setProfile("A\nB", gone.c_str());
  testsupport::removeFile(traceFile());
  testsupport::removeFile(launchLog());
  EXPECT_EQ(startLmrTerm("A\nB", nullptr, 1), 0);
  EXPECT_EQ(emulatorTraceLines().size(), 2u) << "no cmd: line";
  EXPECT_FALSE(testsupport::fileExists(gone));
  EXPECT_EQ(warningsShown(), 1u);
  expectNothingStarted();
}

TEST_F(EmulatorSessionLaunch, NoEmulatorDirectoryStartsNothingOnEitherWayIn) {
  setCore("Settings", "17", "0");  // and nothing registered
  for (const char* profile : {static_cast<const char*>(nullptr), "C:\\a.ws"}) {
    testsupport::removeFile(traceFile());
    EXPECT_EQ(startLmrTerm("SYS1", profile, 1), 0);
    // One line means that the launch ended before the administration library was asked and before
    // a template was traced.
    EXPECT_EQ(emulatorTraceLines().size(), 1u);
  }
  EXPECT_TRUE(calls("tmqad1").empty());
  expectNothingStarted();
  // A registered directory that the cut before "PRIVATE" leaves empty, the same.
  registerEmulator("Private\\Emu", "57");
  testsupport::removeFile(traceFile());
  startLmrTerm("SYS1", "C:\\a.ws", 1);
  // Nothing stands before "Private" here, so no program folder is left, although the registered
  // directory itself was found.
  EXPECT_EQ(emulatorTraceLines().size(), 1u);
  expectNothingStarted();
  // With the suite's own emulator but no install directory, the same.
  setCore("Settings", "17", "1");
  setCore("Directories", "Install", nullptr);
  testsupport::removeFile(traceFile());
  startLmrTerm("SYS1", nullptr, 1);
  EXPECT_EQ(emulatorTraceLines().size(), 1u);
  // With setting 17 back at 1 the registered directory does not step in for the missing install
  // directory.
  EXPECT_TRUE(calls("tmqad1").empty());
}

TEST_F(EmulatorSessionLaunch, ACallerProfileThatWouldNotStayOneArgumentStartsNothing) {
  // The first text would close its own quotes and add arguments of its own. The second ends in a
  // backslash, which by the Windows argument rules would turn the closing quote into part of the
  // text.
  for (const char* profile : {"C:\\a.ws\" /X \"b", "C:\\prof\\"}) {
    SCOPED_TRACE(profile);
    testsupport::removeFile(traceFile());
    EXPECT_EQ(startLmrTerm("SYS1", profile, 1), 0);
    EXPECT_EQ(emulatorTraceLines().size(), 1u);
  }
  expectNothingStarted();
}

TEST_F(EmulatorSessionLaunch, AnEmulatorDirectoryHoldingADoubleQuoteStartsNothing) {
  // The quote would end the program path at a session program planted as "Emu" beside the
  // folder, and hand it the rest of the directory as an argument.
  const std::string lumsess = joinPath(testsupport::executableFolder(), programFile("lumsess"));
  ASSERT_TRUE(testsupport::copyFile(lumsess, temp().file(programFile("Emu"))));
  setCore("Settings", "17", "0");
  // Put between quotes, this directory would read as two arguments, the first of them the planted
  // program.
  registerEmulator(temp().file("Emu") + "\" \"X", "57");
  for (const char* profile : {"C:\\a.ws", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(profile ? profile : "(null)");
    testsupport::removeFile(traceFile());
    testsupport::removeFile(callLog());
    EXPECT_EQ(startLmrTerm("SYS1", profile, 1), 0);
    // Both ways in end here, so the directory is checked before the profile is looked for and the
    // command line is not traced.
    EXPECT_EQ(emulatorTraceLines().size(), 1u);
    EXPECT_TRUE(calls("tmqad1").empty()) << "the system's own profile was looked for";
  }
  expectNothingStarted();
}

// File names on POSIX may hold both; on Windows such a profile cannot be written and the check
// gives up.
TEST_F(EmulatorSessionLaunch, ARecordedProfileThatWouldNotStayOneArgumentStartsNothing) {
  for (const std::string& recorded : {profilePath("mine.ws\\"), profilePath("a\" /X \"b.ws")}) {
    SCOPED_TRACE(recorded);
    setAdmin("Profiles", "SYS1", recorded.c_str());
    testsupport::removeFile(traceFile());
    testsupport::removeFile(callLog());
    EXPECT_EQ(startLmrTerm("SYS1", nullptr, 1), 0);
    EXPECT_EQ(emulatorTraceLines().size(), 2u) << "no cmd: line";
    EXPECT_EQ(ordinalsOf("tmqad1"), (std::vector<int>{10, 20, 27, 23, 22})) << "nothing recorded";
    EXPECT_FALSE(testsupport::fileExists(recorded)) << "written, though it could start nothing";
    EXPECT_EQ(warningsShown(), 1u);
  }
  expectNothingStarted();
}

// A profile folder whose name holds a double quote (POSIX file names may) would give every new
// profile a path that cannot be the session's one argument: nothing is made there, launch after
// launch, and the user is warned as on Windows, where no such folder can be written into.
TEST_F(EmulatorSessionLaunch, AProfileFolderHoldingADoubleQuoteGetsNoProfileAndAWarning) {
  const std::string folder = temp().file("pro\"files");
  testsupport::makeFolder(folder);
  setAdmin("Defaults", "ProfileDirectory", folder.c_str());
  testsupport::makeFolder(joinPath(suiteEmulatorFolder(), "PRIVATE"));
  for (const bool templateOpens : {false, true}) {
    SCOPED_TRACE(templateOpens ? "template copy" : "written anew");
    if (templateOpens) writeTextFile(privateDefaultProfile(), kTemplate);
    for (int launch = 0; launch < 3; ++launch) {
      testsupport::removeFile(traceFile());
      testsupport::removeFile(callLog());
      EXPECT_EQ(startLmrTerm("SYS1", nullptr, 1), 0);
      EXPECT_EQ(emulatorTraceLines().size(), 2u) << "no cmd: line";
      EXPECT_EQ(ordinalsOf("tmqad1"), (std::vector<int>{10, 20, 27, 23, 22})) << "nothing recorded";
      EXPECT_EQ(warningsShown(), 1u);
    }
  }
  EXPECT_EQ(testsupport::folderEntries(folder), std::vector<std::string>{}) << "a profile was left behind";
  expectNothingStarted();
}

TEST_F(EmulatorSessionLaunch, ACommandLineOverThePlatformsLimitStartsNothing) {
  // The quoted program, a blank and the quoted profile: the profile text fills the rest of
  // 32,766 characters.
  const std::string program = programPart();
  // The first 3 stands for the blank and the two quotes, the second for the "C:\" in front. With
  // the terminator the line then has 32,767 characters, the most that Windows takes.
  const std::string fitting = "C:\\" + std::string(32766 - program.size() - 3 - 3, 'p');
  ASSERT_EQ((program + " \"" + fitting + "\"").size(), 32766u);
  EXPECT_EQ(startLmrTerm("SYS1", fitting.c_str(), 1), 0);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].arguments.back(), fitting) << "the profile argument arrived whole";

  // One character more makes 32,767 without the terminator and is refused. The second text has
  // 65,536 characters, a length that would read as zero if it were kept in 16 bits.
  for (const std::string& profile : {fitting + "p", std::string(65536, 'p')}) {
    testsupport::removeFile(traceFile());
    EXPECT_EQ(startLmrTerm("SYS1", profile.c_str(), 1), 0);
    const auto trace = emulatorTraceLines();
    ASSERT_EQ(trace.size(), 1u) << "no cmd: line";
    // The first line is written before the length is tested, and it must not be cut.
    EXPECT_EQ(trace[0][4], profile) << "trace line 1 as it stands";
  }
  // Setting 17 at 0 appends " /HV": the fitting profile no longer fits.
  setCore("Settings", "17", "0");
  registerEmulator(suiteEmulatorFolder(), "57");
  testsupport::removeFile(traceFile());
  startLmrTerm("SYS1", fitting.c_str(), 1);
  // The switch adds 4 characters, which makes 32,770.
  EXPECT_EQ(emulatorTraceLines().size(), 1u);
  const auto launches = launchesBeforeSentinel();
  EXPECT_EQ(launches.size(), 1u) << "only the fitting launch was started";
}

TEST_F(EmulatorSessionLaunch, AnEmptyOrTooLongProfileFolderNamesNoNewProfile) {
  const std::string tooLong = temp().file(std::string(260 - temp().path().size() - 1 - 8, 'f'));
  ASSERT_EQ(joinPath(tooLong, "SYS1.ws").size(), 260u);
  // The first name just fits and is taken; "SYS1 (2).ws" does not fit.
  const std::string fullOnceTaken = temp().file(std::string(259 - temp().path().size() - 1 - 8, 'f'));
  const std::string taken = joinPath(fullOnceTaken, "SYS1.ws");
  ASSERT_EQ(taken.size(), 259u);
  testsupport::makeFolder(fullOnceTaken);
  writeTextFile(taken, kTakenProfile);
  testsupport::makeFolder(joinPath(suiteEmulatorFolder(), "PRIVATE"));
  for (const bool templateOpens : {false, true}) {
    if (templateOpens) writeTextFile(privateDefaultProfile(), kTemplate);
    for (const std::string& folder : {std::string(), tooLong, fullOnceTaken}) {
      SCOPED_TRACE(std::to_string(folder.size()) + (templateOpens ? ", template copy" : ", written anew"));
      setAdmin("Defaults", "ProfileDirectory", folder.c_str());
      testsupport::removeFile(traceFile());
      testsupport::removeFile(callLog());
      EXPECT_EQ(startLmrTerm("SYS1", nullptr, 1), 0);
      EXPECT_EQ(emulatorTraceLines().size(), 2u) << "no cmd: line";
      EXPECT_EQ(ordinalsOf("tmqad1"), (std::vector<int>{10, 20, 27, 23, 22})) << "nothing recorded";
      EXPECT_EQ(warningsShown(), 1u);
    }
  }
  const std::string atTheRoot = joinPath("", "SYS1.ws");
  EXPECT_FALSE(testsupport::fileExists(atTheRoot)) << "a profile was written at the root";
  testsupport::removeFile(atTheRoot);
  EXPECT_EQ(testsupport::folderEntries(fullOnceTaken), std::vector<std::string>{"SYS1.ws"});
  EXPECT_EQ(readTextFile(taken), kTakenProfile);
  expectNothingStarted();
}

TEST_F(EmulatorSessionLaunch, PathsThatWouldNotFitTheirBuffersEndTheLaunch) {
  // A profile folder so long that no numbered name fits.
  const std::string longFolder = temp().file(std::string(252 - temp().path().size(), 'f'));
  setAdmin("Defaults", "ProfileDirectory", longFolder.c_str());
  startLmrTerm("SYS1", nullptr, 1);
  // A recorded profile longer than a path buffer.
  setAdmin("Defaults", "ProfileDirectory", profileFolder().c_str());
  const std::string longRecorded = profilePath(std::string(300, 'r') + ".ws");
  setAdmin("Profiles", "SYS1", longRecorded.c_str());
  startLmrTerm("SYS1", nullptr, 1);
  // An emulator directory that fits, but not with the private default profile behind it.
  setAdmin("Profiles", "SYS1", nullptr);
  const std::string longInstall = temp().file(std::string(240 - temp().path().size() - 1, 'e'));
  setCore("Directories", "Install", longInstall.c_str());
  startLmrTerm("SYS1", nullptr, 1);
  expectNothingStarted();
  EXPECT_EQ(ordinalsOf("tmqad1"), (std::vector<int>{10, 20, 27, 23, 22, 10, 20, 27, 23, 22, 10, 20, 27, 23, 22}));
  setCore("Directories", "Install", suiteFolder().c_str());
  // An existing profile whose path is long but fits is found, and no warning is shown.
  const std::string folder = temp().file(std::string(150, 'd'));
  testsupport::makeFolder(folder);
  const std::string longProfile = joinPath(folder, std::string(240 - folder.size(), 'p') + ".ws");
  writeTextFile(longProfile, kOwnProfile);
  setAdmin("Profiles", "SYS1", longProfile.c_str());
  testsupport::removeFile(launchLog());
  testsupport::removeFile(traceFile());
  startLmrTerm("SYS1", nullptr, 1);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].arguments.back(), longProfile);
  EXPECT_EQ(readTextFile(longProfile), kOwnProfile);
  EXPECT_EQ(warningsShown(), 0u);
}

TEST_F(EmulatorSessionLaunch, LaunchesAtTheSameTimeEachGetTheirOwnCopy) {
  // Type 2 records nothing, so every launch needs a new copy and all of them compete for the same
  // free names.
  setAdmin("Defaults", "ProfileType", "2");
  const std::string ownTemplate = temp().file("template.ws");
  writeTextFile(ownTemplate, kTemplate);
  setAdmin("Defaults", "ProfileFile", ownTemplate.c_str());
  constexpr int kThreads = 4;
  constexpr int kPerThread = 6;
  auto launch = [] {
    for (int i = 0; i < kPerThread; ++i) startLmrTerm("SYS1", nullptr, 1);
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) threads.emplace_back(launch);
  for (std::thread& thread : threads) thread.join();
  const auto sessions = waitForSessions(kThreads * kPerThread);
  ASSERT_EQ(sessions.size(), static_cast<size_t>(kThreads * kPerThread));
  std::set<std::string> profiles;
  for (const auto& session : sessions) profiles.insert(session.arguments.back());
  // As many different paths as sessions means that no two launches claimed the same name.
  EXPECT_EQ(profiles.size(), sessions.size()) << "sessions share a copy";
  // The 24 launches must fill the names 1 to 24 without a gap. Origin in each of them shows that
  // the copy carries the template's text.
  for (int n = 1; n <= kThreads * kPerThread; ++n) {
    const std::string name = profilePath(n == 1 ? "SYS1.ws" : "SYS1 (" + std::to_string(n) + ").ws");
    EXPECT_EQ(profileValue(name, "Template", "Origin"), "template") << name;
  }
}

// Processes that each launch one new system at the same moment each claim a profile of their
// own, and each profile is whole when the session reads it.
TEST_F(EmulatorSessionLaunch, NewProfilesWrittenAtTheSameTimeAreEachWholeAndTheirOwn) {
  // Type 2 with no default file: nothing is recorded, so every launch writes a new profile.
  setAdmin("Defaults", "ProfileType", "2");
  constexpr int kProcesses = 12;
  const std::string go = temp().file("go");
  std::vector<testsupport::HelperProgram> processes;
  for (int i = 0; i < kProcesses; ++i) {
    processes.emplace_back(programFile("session_starter"), std::vector<std::string>{"SYS1", go}, temp().path());
    ASSERT_TRUE(processes.back().started());
  }
  // Give them time to start waiting, then let them all go at once.
  testsupport::sleepMilliseconds(1500);
  writeTextFile(go, "");
  // One deadline is shared by the twelve processes, so the test waits 60 seconds in all and not
  // for each.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (testsupport::HelperProgram& process : processes) {
    const testsupport::HelperRun run = process.finish(deadline);
    EXPECT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0u) << run.output;
  }

  const auto sessions = waitForSessions(kProcesses);
  ASSERT_EQ(sessions.size(), static_cast<size_t>(kProcesses));
  std::set<std::string> profiles;
  for (const auto& session : sessions) {
    profiles.insert(session.arguments.back());
    // The session program read this name from the profile itself, so the file already held its
    // host when the program was started.
    EXPECT_EQ(session.hostName, "SYS1") << session.arguments.back();
  }
  EXPECT_EQ(profiles.size(), sessions.size()) << "sessions share a profile";
  const std::string whole = readTextFile(profilePath("SYS1.ws"));
  // The first profile is the measure for the others, so it is tested by itself; otherwise twelve
  // files cut short at the same place would pass.
  EXPECT_NE(whole.find("Security=QRDAL"), std::string::npos) << whole;
  for (int n = 2; n <= kProcesses; ++n) {
    const std::string name = profilePath("SYS1 (" + std::to_string(n) + ").ws");
    // The text does not depend on the number or on the process, so the files must match byte for
    // byte.
    EXPECT_EQ(readTextFile(name), whole) << name;
  }
  // Twelve launches need twelve names; a thirteenth would mean that a process claimed one and then
  // left it.
  EXPECT_FALSE(testsupport::fileExists(profilePath("SYS1 (13).ws")));
}

TEST_F(EmulatorSessionLaunch, SessionsLeaveNoHandleOpenInTheCaller) {
  constexpr size_t kLaunches = 300;
  const std::string profile = temp().file("own.ws");
  writeTextFile(profile, kOwnProfile);
  // The first launch may open what a process keeps once.
  startLmrTerm("SYS1", profile.c_str(), 1);
  ASSERT_EQ(waitForSessions(1).size(), 1u);
  const size_t before = testsupport::openHandleCount();
  for (size_t i = 0; i < kLaunches; ++i) startLmrTerm("SYS1", profile.c_str(), 1);
  // Counted as soon as the last call returns, without waiting for the sessions, so whatever a
  // launch opens in the caller must be closed before startLmrTerm comes back.
  const size_t after = testsupport::openHandleCount();
  EXPECT_EQ(after, before) << "handles left open by " << kLaunches << " launches";
  // Shows that the 300 launches really started something: failed ones would leave the handle count
  // unchanged too. The one more is the first launch.
  EXPECT_EQ(waitForSessions(kLaunches + 1).size(), kLaunches + 1);
}

}  // namespace
