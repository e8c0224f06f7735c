// startOther through its ordinal: the command line split, the marker replaced, the program
// started for real, and the trace line.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "tests/support/install_directory_fixture.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::joinPath;
using testsupport::programFile;
using testsupport::splitFields;

// Checks startOther from two sides: the module's trace line tells how the command line was split
// and what the launch returned, and the probe program's own record tells what really started. A
// launch result above 32 means started, 5 is the module's refusal, and other values up to 32 are
// the shell's errors. Launch records add up within a test, so each check waits for a running
// total. Tests of refused launches end with a sentinel launch, whose position in the log shows
// that nothing else started before it.
class OtherProgramLaunch : public testsupport::InstallDirectoryTest {
 protected:
  // The trace line's program, parameters, working directory, show command and launch result.
  std::vector<std::string> lastTraceLine() const {
    const std::vector<std::string> lines = traceLines();
    // Five placeholders keep the callers' indexes 0 to 4 valid when nothing was traced.
    if (lines.empty()) return std::vector<std::string>(5, "<no trace line>");
    std::vector<std::string> fields = splitFields(lines.back());
    EXPECT_EQ(fields.size(), 7u) << lines.back().substr(0, 200);
    EXPECT_EQ(fields[0], "tmquivw");
    EXPECT_EQ(fields[1], "startOther");
    // The checks above do not stop the function, so the size is forced to seven before the first
    // two fields are cut off. Field 2, the program, becomes index 0 for the callers, and field 6,
    // the launch result, becomes index 4.
    fields.resize(7);
    return std::vector<std::string>(fields.begin() + 2, fields.end());
  }

  // A copy of the recording program at `path`.
  static void placeProbe(const std::string& path) {
    // A failed assertion returns only from this helper: the test is marked failed, but its caller
    // carries on.
    ASSERT_TRUE(testsupport::copyFile(joinPath(testsupport::executableFolder(), programFile("tmqprobe")), path))
        << path;
  }

  // Makes a known launch and checks that its record follows the `expected` earlier ones: a
  // launch that should not have happened would show before it.
  void expectOnlyLaunchesBeforeSentinel(size_t expected) const {
    // The name is bare, so an install directory must be set when this is called. `expected` counts
    // all launches since the test began, not just those of the last loop.
    startOther("tmqprobe.exe SENTINEL", "SYS1", 1);
    const auto launches = waitForLaunches(expected + 1);
    ASSERT_EQ(launches.size(), expected + 1);
    EXPECT_NE(launches.back()[2].find("SENTINEL"), std::string::npos) << "a refused launch was started";
  }
};

// One call and its expected trace. The first two members may be null, as inputs to startOther; the
// last two are compared as text and must not be.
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
    {"tmqprobe.exe -s=%[Ss]", nullptr, "tmqprobe.exe", "-s="},
    {"tmqprobe.exe -s=%[Ss]", "SYS\\", "tmqprobe.exe", "-s=SYS\\"},
    {"tmqprobe.exe -a&b", "SYS1", "tmqprobe.exe", "-a&b"},
    {"tmqprobe.exe -x", "A&B", "tmqprobe.exe", "-x"},
};

// Only one blank is dropped at the split, so two blanks before "-a" leave " -a". The marker is
// matched by exact case, so "%[ss]" stays, and a null name replaces it with nothing. "A&B" is
// accepted here only because that command line has no marker to put it in.
TEST_F(OtherProgramLaunch, SplitsAtTheFirstBlankAndReplacesTheFirstMarker) {
  size_t launched = 0;
  for (const SplitCase& c : kStartedCases) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(startOther(c.commandLine, c.systemName, -3), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_EQ(trace[0], c.program);
    EXPECT_EQ(trace[1], c.parameters);
    EXPECT_EQ(trace[2], installDirectory_);
    EXPECT_EQ(trace[3], "-3") << "the show command, traced signed";
    EXPECT_GT(std::stoul(trace[4]), 32u);

    const auto launches = waitForLaunches(++launched);
    ASSERT_EQ(launches.size(), launched);
    ASSERT_GE(launches.back().size(), 3u);
    EXPECT_EQ(launches.back()[0], programFile("tmqprobe"));
    EXPECT_EQ(launches.back()[1], installDirectory_);
    const std::string& raw = launches.back()[2];
    // Only the end of the raw command line is compared, because it begins with the program: for
    // "/x SYS1" that is the last seven characters.
    EXPECT_EQ(raw.substr(raw.size() - std::string(c.parameters).size()), c.parameters) << raw;
  }
}

TEST_F(OtherProgramLaunch, AQuotedProgramMayHoldBlanks) {
  const std::string folder = temp().file("Program Files");
  testsupport::makeFolder(folder);
  const std::string program = joinPath(folder, programFile("tmqprobe"));
  placeProbe(program);
  // What the unquoted form would reach, split at its first blank.
  placeProbe(temp().file(programFile("Program")));
  // The last case has no closing quote: everything after the opening one is then the program and
  // the parameters are empty.
  struct Case {
    std::string commandLine;
    std::string parameters;
  } cases[] = {
      {"\"" + program + "\" /s=%[Ss] -x", "/s=SYS1 -x"},
      {"\"" + program + "\"  -a", " -a"},
      {"\"" + program + "\"", ""},
      {"\"" + program, ""},
  };
  size_t launched = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(startOther(c.commandLine.c_str(), "SYS1", 1), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_EQ(trace[0], program);
    EXPECT_EQ(trace[1], c.parameters);
    const auto launches = waitForLaunches(++launched);
    ASSERT_EQ(launches.size(), launched);
    // Both copies are the same program and record alike; only the name in field 0 tells which one
    // ran.
    EXPECT_EQ(launches.back()[0], programFile("tmqprobe")) << "the planted Program ran";
    const std::string& raw = launches.back()[2];
    EXPECT_EQ(raw.substr(raw.size() - c.parameters.size()), c.parameters) << raw;
  }
}

// Command lines whose program the shell cannot start: only the trace line shows the outcome.
// The trace file writes a TAB inside a field as a blank.
const SplitCase kRefusedByTheShellCases[] = {
    {"nosuch%[Ss].exe", "SYS1", "nosuch%[Ss].exe", ""},
    {"C:\\Program Files\\nosuch.exe -a", "SYS1", "C:\\Program", "Files\\nosuch.exe -a"},
    {"\"C:\\Program Files\\nosuch.exe\" %[Ss]", "SYS1", "C:\\Program Files\\nosuch.exe", "SYS1"},
    {"tmqprobe.exe\t/x", "SYS1", "tmqprobe.exe /x", ""},
    {" tmqprobe.exe", "SYS1", "", "tmqprobe.exe"},
    {"", "SYS1", "", ""},
    {nullptr, "SYS1", "", ""},
};

// The marker is replaced in the parameters only, so "nosuch%[Ss].exe" keeps it in the program. A
// TAB does not end the program, while a leading blank ends it at once and leaves it empty.
TEST_F(OtherProgramLaunch, ATraceLineIsWrittenInFullWhenTheShellRefuses) {
  for (const SplitCase& c : kRefusedByTheShellCases) {
    SCOPED_TRACE(c.commandLine ? c.commandLine : "(null)");
    EXPECT_EQ(startOther(c.commandLine, c.systemName, 1), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_EQ(trace[0], c.program);
    EXPECT_EQ(trace[1], c.parameters);
    EXPECT_LE(std::stoul(trace[4]), 32u) << "the shell's error value";
  }
  expectOnlyLaunchesBeforeSentinel(0);
}

// A program whose folder does not exist is not found, as the Windows shell reports it (2): a
// quoted path below a missing folder, and a TAB, which splits nothing, making a name with a
// folder part of its own.
TEST_F(OtherProgramLaunch, AProgramInAFolderThatDoesNotExistIsNotFound) {
  const std::string missing = joinPath(temp().file("nodir"), "x.exe");
  for (const std::string& commandLine : {"\"" + missing + "\" -a", std::string("tmqprobe.exe\t/x"),
                                         joinPath(temp().file("nodir"), "sub") + "\\x.exe -a"}) {
    SCOPED_TRACE(commandLine);
    EXPECT_EQ(startOther(commandLine.c_str(), "SYS1", 1), 0);
    EXPECT_EQ(lastTraceLine()[4], "2");
  }
  expectOnlyLaunchesBeforeSentinel(0);
}

TEST_F(OtherProgramLaunch, AnEmptyProgramIsTheShellsBadFormat) {
  // The cast gives the null entry the same type as the literals; a plain nullptr would leave the
  // list without one common element type.
  for (const char* commandLine : {" tmqprobe.exe", "", static_cast<const char*>(nullptr), "\"\" -x"}) {
    SCOPED_TRACE(commandLine ? commandLine : "(null)");
    EXPECT_EQ(startOther(commandLine, "SYS1", 1), 0);
    EXPECT_EQ(lastTraceLine()[0], "");
    // 11 is the Windows code for a bad format. This holds while an install directory is set;
    // without one, an empty program is refused with 5, as the last test shows.
    EXPECT_EQ(lastTraceLine()[4], "11");
  }
  expectOnlyLaunchesBeforeSentinel(0);
}

// Each name holds a quote, a command shell operator, a line break, a blank, a TAB, percent signs
// or the marker itself. "SYS1 /admin", for one, would turn into two arguments. The whole launch is
// refused, not just the replacement.
TEST_F(OtherProgramLaunch, ANameThatWouldNotStayOnePlainArgumentIsNeverPutInForTheMarker) {
  for (const char* name : {"A\"B", "A&B", "A|B", "A<B", "A>B", "A^B", "A\rB", "A\nB", "SYS1 /admin", "A\tB",
                           "%USERNAME%_%PATHEXT%", "A%[Ss]B"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(startOther("tmqprobe.exe /x %[Ss] %[Ss]", name, 1), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_EQ(trace[0], "tmqprobe.exe");
    EXPECT_EQ(trace[1], "/x %[Ss] %[Ss]") << "parameters as before the replacement";
    EXPECT_EQ(trace[4], "5") << "traced as refused";
  }
  expectOnlyLaunchesBeforeSentinel(0);
}

// A name that begins with - or / is refused where it would begin an argument of the program's
// own, which the program would take for an option, and stays where it only ends one.
TEST_F(OtherProgramLaunch, ANameThatLooksLikeAnOptionMayNotBeginAnArgument) {
  // An argument begins after a blank or TAB, after an opening quote, and also after an empty pair
  // of quotes, which has added no character to it yet.
  const SplitCase refused[] = {
      {"tmqprobe.exe %[Ss]", "-oProxyCommand=x", "tmqprobe.exe", "%[Ss]"},
      {"tmqprobe.exe -x %[Ss]", "/evil", "tmqprobe.exe", "-x %[Ss]"},
      {"tmqprobe.exe -x\t%[Ss]", "-a", "tmqprobe.exe", "-x %[Ss]"},
      {"tmqprobe.exe  %[Ss]", "-a", "tmqprobe.exe", " %[Ss]"},
      {"tmqprobe.exe \"%[Ss]\"", "-a", "tmqprobe.exe", "\"%[Ss]\""},
      {"tmqprobe.exe \"\"%[Ss]", "/a", "tmqprobe.exe", "\"\"%[Ss]"},
  };
  for (const SplitCase& c : refused) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(startOther(c.commandLine, c.systemName, 1), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_EQ(trace[0], c.program);
    EXPECT_EQ(trace[1], c.parameters) << "parameters as before the replacement";
    EXPECT_EQ(trace[4], "5") << "traced as refused";
  }
  // This must come before the started cases, where a stray launch would be lost in the rising
  // count.
  expectOnlyLaunchesBeforeSentinel(0);

  // Here the argument already holds a character before the marker: text, a blank inside quotes, or
  // an escaped quote, which is a literal character. The last name only ends with a dash.
  const SplitCase started[] = {
      {"tmqprobe.exe /system=%[Ss]", "-a", "tmqprobe.exe", "/system=-a"},
      {"tmqprobe.exe x%[Ss]", "/a", "tmqprobe.exe", "x/a"},
      {"tmqprobe.exe \"a %[Ss]\"", "-a", "tmqprobe.exe", "\"a -a\""},
      {"tmqprobe.exe \\\"%[Ss]", "-a", "tmqprobe.exe", "\\\"-a"},
      {"tmqprobe.exe %[Ss]", "a-", "tmqprobe.exe", "a-"},
  };
  // The sentinel above is already in the log, so the first case here waits for two records.
  size_t launched = 1;
  for (const SplitCase& c : started) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(startOther(c.commandLine, c.systemName, 1), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_EQ(trace[1], c.parameters);
    EXPECT_GT(std::stoul(trace[4]), 32u);
    EXPECT_EQ(waitForLaunches(++launched).size(), launched);
  }
}

// The caller's double quotes keep a name with blanks one argument: put in there, it reaches the
// program whole. Outside a quoted part it would split, and a final backslash would escape the
// closing quote behind it: refused.
TEST_F(OtherProgramLaunch, ANameWithBlanksIsPutInWhereTheCallersQuotesKeepItOneArgument) {
  const struct {
    const char* commandLine;
    const char* parameters;
    std::vector<std::string> arguments;  // as the program received them, behind its own name
  } started[] = {
      {"tmqprobe.exe \"%[Ss]\"", "\"MY SYS\"", {"MY SYS"}},
      {"tmqprobe.exe /s=\"%[Ss]\" -x", "/s=\"MY SYS\" -x", {"/s=MY SYS", "-x"}},
      {"tmqprobe.exe \"a %[Ss] b\" %[Ss]", "\"a MY SYS b\" %[Ss]", {"a MY SYS b", "%[Ss]"}},
      {"tmqprobe.exe -x \"%[Ss]", "-x \"MY SYS", {"-x", "MY SYS"}},
      {"tmqprobe.exe \"%[Ss]\\\" -x\"", "\"MY SYS\\\" -x\"", {"MY SYS\" -x"}},
  };
  size_t launched = 0;
  for (const auto& c : started) {
    SCOPED_TRACE(c.commandLine);
    EXPECT_EQ(startOther(c.commandLine, "MY SYS", 1), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_EQ(trace[1], c.parameters);
    EXPECT_GT(std::stoul(trace[4]), 32u);
    const auto launches = waitForLaunches(++launched);
    ASSERT_EQ(launches.size(), launched);
    ASSERT_GE(launches.back().size(), 4u);
    EXPECT_EQ(std::vector<std::string>(launches.back().begin() + 4, launches.back().end()), c.arguments);
  }

  const struct {
    const char* commandLine;
    const char* name;
  } refused[] = {
      {"tmqprobe.exe %[Ss]", "MY SYS"},
      {"tmqprobe.exe \"x\" %[Ss]", "MY SYS"},
      {"tmqprobe.exe \"\"%[Ss]", "MY SYS"},
      {"tmqprobe.exe \\\"%[Ss]\\\"", "MY SYS"},
      {"tmqprobe.exe \"%[Ss]\" -x", "MY SYS\\"},
      {"tmqprobe.exe \"%[Ss]\" -x", "SYS\\"},
      // Joined to the caller's backslashes before a quote, the name's own would change what the
      // quote does: close the quoted part, so that -x stands alone, or keep it open.
      {"tmqprobe.exe \"%[Ss]\\\" -x\"", "MY SYS\\"},
      {"tmqprobe.exe \"%[Ss]\\\\\" -x", "SYS\\"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(std::string(c.commandLine) + " with " + c.name);
    EXPECT_EQ(startOther(c.commandLine, c.name, 1), 0);
    const std::vector<std::string> trace = lastTraceLine();
    EXPECT_NE(trace[1].find("%[Ss]"), std::string::npos) << "parameters as before the replacement";
    EXPECT_EQ(trace[4], "5") << "traced as refused";
  }
  expectOnlyLaunchesBeforeSentinel(launched);
}

TEST_F(OtherProgramLaunch, AProgramLongerThanAPathOrACommandLineOverTheLimitIsRefused) {
  // A real program at exactly 259 characters is started; one character more is refused, and so
  // are lengths at which the shell overruns its own buffers.
  const std::string probe = programFile("tmqprobe");
  // The two ones are the separators around the new folder. With a temporary path of 40 characters
  // and a program name of 8, the folder gets 209 letters: 40 + 1 + 209 + 1 + 8 = 259. The
  // subtraction is unsigned, so the temporary path must be short enough for it not to wrap.
  const std::string folder = temp().file(std::string(259 - temp().path().size() - 1 - 1 - probe.size(), 'p'));
  testsupport::makeFolder(folder);
  const std::string longest = joinPath(folder, probe);
  ASSERT_EQ(longest.size(), 259u);
  placeProbe(longest);
  // One more letter in the folder name makes the full path 260 characters.
  const std::string longerFolder = folder + "q";
  testsupport::makeFolder(longerFolder);
  const std::string tooLong = joinPath(longerFolder, probe);
  placeProbe(tooLong);
  // "tmqprobe.exe", a blank and the parameters fit 32,767 characters with the terminator.
  const std::string fittingParameters(32753, 'a');
  EXPECT_EQ(startOther((longest + " -x").c_str(), "SYS1", 1), 0);
  EXPECT_EQ(lastTraceLine()[0], longest);
  EXPECT_GT(std::stoul(lastTraceLine()[4]), 32u);
  // This launch is recorded before the refusals begin, which is why the sentinel check at the end
  // expects one earlier launch.
  ASSERT_EQ(waitForLaunches(1).size(), 1u);

  // The third case has 12 + 1 + 32,754 = 32,767 characters, which leaves no room for the
  // terminator. The last is short as written and passes the limit only once the name replaces the
  // marker.
  struct Case {
    std::string commandLine;
    std::string program;
  } cases[] = {
      {tooLong + " -x", tooLong},
      {"C:\\" + std::string(997, 'x') + ".exe", "C:\\" + std::string(997, 'x') + ".exe"},
      {"tmqprobe.exe " + fittingParameters + "a", "tmqprobe.exe"},
      {"tmqprobe.exe " + std::string(65536, 'a'), "tmqprobe.exe"},
      {"tmqprobe.exe -s=%[Ss]", "tmqprobe.exe"},
  };
  // Every case is given this name, but only the last has a marker, so the others are refused for
  // their own length.
  const std::string longName(32767, 'N');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commandLine.substr(0, 60));
    EXPECT_EQ(startOther(c.commandLine.c_str(), longName.c_str(), 1), 0);
    EXPECT_EQ(lastTraceLine()[0], c.program);
    EXPECT_EQ(lastTraceLine()[4], "5") << "traced as refused";
  }
  expectOnlyLaunchesBeforeSentinel(1);
}

// With no install directory the shell would take a bare program from the caller's current folder
// first: one that names no folder is looked for along the search path alone, in its absolute
// folders, and started from there; one only in the current folder or below a relative entry,
// or one naming a drive, is refused. A program with its folder is started as it is.
TEST_F(OtherProgramLaunch, WithoutAnInstallDirectoryABareProgramIsLookedForOnThePathAlone) {
  setCore("Directories", "Install", nullptr);
  const std::string here = temp().file("here");
  const std::string onPath = temp().file("on-path");
  testsupport::makeFolder(here);
  testsupport::makeFolder(joinPath(here, "sub"));
  testsupport::makeFolder(onPath);
  placeProbe(joinPath(here, programFile("planted")));
  placeProbe(joinPath(joinPath(here, "sub"), programFile("deeper")));
  placeProbe(joinPath(onPath, programFile("pathprobe")));
  {
    const char separator = platform::kSearchPathSeparator;
    // An absolute folder too long for a path that the platform takes finds nothing, and the
    // search goes on behind it.
    const std::string tooLong = joinPath(here, std::string(1000, 'l'));
    const testsupport::ScopedEnvironment path(
        "PATH", std::string("sub") + separator + "." + separator + tooLong + separator + onPath);
    const testsupport::ScopedCurrentDirectory current(here);
    for (const char* commandLine :
         {"planted.exe -q", "deeper.exe -q", "C:pathprobe.exe -q", "\"planted.exe\" -q", "nosuch.exe -q", ""}) {
      SCOPED_TRACE(commandLine);
      EXPECT_EQ(startOther(commandLine, "SYS1", 1), 0);
      EXPECT_EQ(lastTraceLine()[2], "");
      EXPECT_EQ(lastTraceLine()[4], "5") << "traced as refused";
    }
    EXPECT_EQ(startOther("pathprobe.exe -q", "SYS1", 1), 0);
    EXPECT_EQ(lastTraceLine()[0], "pathprobe.exe");
    EXPECT_GT(std::stoul(lastTraceLine()[4]), 32u) << "found on the path";
    EXPECT_EQ(waitForLaunches(1).size(), 1u);
  }
  const std::string program = joinPath(testsupport::executableFolder(), programFile("tmqprobe"));
  EXPECT_EQ(startOther((program + " -q").c_str(), "SYS1", 1), 0);
  EXPECT_EQ(lastTraceLine()[0], program);
  EXPECT_EQ(lastTraceLine()[2], "");
  EXPECT_GT(std::stoul(lastTraceLine()[4]), 32u);
  const auto launches = waitForLaunches(2);
  ASSERT_EQ(launches.size(), 2u);
  for (const auto& launch : launches) EXPECT_NE(launch[2].find("-q"), std::string::npos);
  setCore("Directories", "Install", installDirectory_.c_str());
  expectOnlyLaunchesBeforeSentinel(2);
}

}  // namespace
