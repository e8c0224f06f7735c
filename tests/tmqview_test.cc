// tmqview as a person runs it: the overview, each command's own help, bad command lines
// (a message and exit 2, never a crash), its version, and what it prints: `key: value` lines or
// one JSON object, and after a launch the call it made, quoted so that it can be pasted back.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/standin_fixture.h"
#include "tests/support/test_files.h"
#include "tests/support/tmqview_run.h"
#include "tmquivw/version.h"

namespace {

using testsupport::runTmqview;
using testsupport::runTmqviewInShell;
using testsupport::TmqviewRun;

// Standard output's lines, without their line ends.
std::vector<std::string> outputLines(const TmqviewRun& run) {
  std::vector<std::string> lines;
  std::istringstream output(run.output);
  for (std::string line; std::getline(output, line);) lines.push_back(line.substr(0, line.find('\r')));
  return lines;
}

// The command names that the overview lists, one per indented line of its "Commands" part.
std::vector<std::string> listedCommands(const std::string& overview) {
  std::vector<std::string> names;
  std::istringstream lines(overview);
  std::string line;
  while (std::getline(lines, line) && line.compare(0, 8, "Commands") != 0) {
  }
  while (std::getline(lines, line) && line.compare(0, 2, "  ") == 0) {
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

// Each command's help names the programs as this platform has them.
TEST(Tmqview, HelpNamesThePlatformsOwnPrograms) {
  const struct {
    const char* command;
    std::string program;
  } cases[] = {{"nvg", testsupport::programFile("tmqunnav")}, {"emulator", testsupport::programFile("lumsess")}};
  for (const auto& c : cases) {
    const TmqviewRun help = runTmqview(std::string(c.command) + " --help");
    EXPECT_NE(help.output.find(" " + c.program + " "), std::string::npos) << help.output;
  }
}

// --json, --help and --version stand anywhere before "--"; after it every argument is one for
// the command, as it is.
TEST(Tmqview, GlobalFlagsStandAnywhereAndTwoDashesEndTheOptions) {
  const struct {
    const char* arguments;
    const char* sameAs;
  } same[] = {
      {"--json emulator-info", "emulator-info --json"},
      {"--json shortcut show NOFILE.KVL", "shortcut show NOFILE.KVL --json"},
      {"shortcut --json show NOFILE.KVL", "shortcut show --json NOFILE.KVL"},
      {"--help nvg", "nvg --help"},
      {"nvg SYS1 --help", "nvg --help"},
      {"-h shortcut show", "shortcut show --help"},
      {"shortcut show X.KVL --help", "shortcut show --help"},
      {"nvg --version", "--version"},
      {"--json --version", "--version"},
  };
  for (const auto& c : same) {
    const TmqviewRun run = runTmqview(c.arguments), expected = runTmqview(c.sameAs);
    EXPECT_EQ(run.exitCode, expected.exitCode) << c.arguments;
    EXPECT_EQ(run.output, expected.output) << c.arguments;
    EXPECT_FALSE(run.output.empty()) << c.arguments;
  }
  EXPECT_EQ(runTmqview("--json emulator-info").output.compare(0, 2, "{\""), 0);

  const TmqviewRun file = runTmqview("shortcut show -- --json");
  EXPECT_EQ(file.exitCode, 1u) << file.errors;
  EXPECT_EQ(outputLines(file).at(0), "load: 2") << "--json after -- is the file's name";
  const TmqviewRun help = runTmqview("--json shortcut show -- --help");
  EXPECT_EQ(help.output.compare(0, 9, "{\"load\": "), 0) << help.output;
  for (const char* arguments : {"nvg -- SYS1 --show", "nvg --show 1 -- SYS1 extra"}) {
    const TmqviewRun run = runTmqview(arguments);
    EXPECT_EQ(run.exitCode, 2u) << arguments;
    EXPECT_NE(run.errors.find("too many arguments"), std::string::npos) << arguments << "\n" << run.errors;
  }
  EXPECT_NE(runTmqview("--show 1 nvg SYS1").errors.find("unknown option --show"), std::string::npos);
}

struct BadCommandLine {
  const char* arguments;
  const char* message;  // part of what standard error must say
};

const BadCommandLine kBadCommandLines[] = {
    {"", "Usage: tmqview [--json] COMMAND"},
    {"nosuch", "unknown command \"nosuch\""},
    {"nvg", "missing arguments"},
    {"nvg SYS1 SYS2", "too many arguments"},
    {"nvg SYS1 --show x", "--show needs a decimal number, not \"x\""},
    {"nvg SYS1 --show 99999999999", "--show needs a decimal number"},
    {"nvg SYS1 --bogus 1", "unknown option --bogus"},
    {"nvg SYS1 --bogus=1", "unknown option --bogus"},
    {"nvg SYS1 --show=x", "--show needs a decimal number, not \"x\""},
    {"nvg SYS1 --json=1", "option --json takes no value"},
    {"open XX SYS1", "view code \"XX\" opens nothing: the module knows only EM and OT"},
    {"open em SYS1", "view code \"em\" opens nothing"},
    {"open \"EM \" SYS1", "view code \"EM \" opens nothing"},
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
    // The GNU conventions, as getopt_long keeps them.
    {"nvg SYS1 --show 1 --show 2", "option --show given twice"},
    {"nvg SYS1 --show=1 --sh 1", "option --show given twice"},
    {"--json nvg SYS1 --json", "option --json given twice"},
    {"nvg SYS1 --show \" 5\"", "--show needs a decimal number, not \" 5\""},
    {"nvg SYS1 --show \"5 \"", "--show needs a decimal number, not \"5 \""},
    {"nvg SYS1 --show 0x10", "--show needs a decimal number, not \"0x10\""},
    {"nvg --help=x", "option --help takes no value"},
    {"--help=x", "option --help takes no value"},
    {"--version=1", "option --version takes no value"},
    {"--bogus nvg SYS1", "unknown option --bogus"},
    {"nvg -x SYS1", "unknown option -x"},
    {"shortcut new A --v 3", "ambiguous option --v"},
};

TEST(Tmqview, BadCommandLinesGiveAMessageAndExitTwo) {
  for (const BadCommandLine& bad : kBadCommandLines) {
    const TmqviewRun run = runTmqview(bad.arguments);
    EXPECT_EQ(run.exitCode, 2u) << bad.arguments;
    EXPECT_NE(run.errors.find(bad.message), std::string::npos)
        << "tmqview " << bad.arguments << "\nsaid: " << run.errors;
  }
}

// A subcommand's error shows that subcommand's usage, not its siblings'.
TEST(Tmqview, ASubcommandsErrorShowsItsOwnUsage) {
  const struct {
    const char* arguments;
    const char* own;
    const char* other;
  } cases[] = {{"shortcut show", "usage: tmqview shortcut show FILE", "shortcut new"},
               {"shortcut new A --view x", "usage: tmqview shortcut new NAME", "shortcut set"},
               {"shortcut set A.KVL", "usage: tmqview shortcut set FILE", "shortcut show"}};
  for (const auto& c : cases) {
    const TmqviewRun run = runTmqview(c.arguments);
    EXPECT_EQ(run.exitCode, 2u) << c.arguments;
    EXPECT_NE(run.errors.find(c.own), std::string::npos) << c.arguments << " said:\n" << run.errors;
    EXPECT_EQ(run.errors.find(c.other), std::string::npos) << c.arguments << " said:\n" << run.errors;
  }
}

// An unambiguous start of an option's name is the option, and options stand between the
// positional arguments, as GNU programs take them.
TEST(Tmqview, OptionsAreTakenAsGnuProgramsTakeThem) {
  const std::string expected = runTmqview("nvg SYS1 --show 3").output;
  ASSERT_NE(expected.find("startNvg("), std::string::npos) << expected;
  for (const char* same : {"nvg --show 3 SYS1", "nvg --sh=3 SYS1", "nvg --s 3 -- SYS1"})
    EXPECT_EQ(runTmqview(same).output, expected) << same;
}

// The version of tmqview, then the module's as the loader found it, or why it did not load.
TEST(Tmqview, VersionNamesTheModulesBesideItsOwn) {
  const TmqviewRun run = runTmqview("--version");
  EXPECT_EQ(run.exitCode, 0u);
  const std::vector<std::string> lines = outputLines(run);
  ASSERT_EQ(lines.size(), 2u) << run.output;
  EXPECT_EQ(lines[0], "tmqview " TMQUIVW_VERSION);
  const std::string module = std::string(testsupport::tmqviewModuleFile()) + " " TMQUIVW_VERSION;
  EXPECT_EQ(lines[1].compare(0, module.size(), module), 0) << lines[1];
  EXPECT_NE(lines[1].find(testsupport::executableFolder()), std::string::npos) << lines[1];
}

// The number of lines of a text, a last one without its end counted too.
size_t lineCount(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) +
         (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// A shortcut that is not created has no name and no path: null in JSON, (none) in the lines.
// Every result but the documented ones is told by the platform's text for the error.
TEST(Tmqview, ShortcutResultsSayWhatTheyMean) {
  const TmqviewRun refused = runTmqview("--json shortcut new bad:name");
  EXPECT_EQ(refused.exitCode, 1u) << refused.errors;
  EXPECT_EQ(refused.output, "{\"result\": 123, \"meaning\": \"name refused\", \"name\": null, \"path\": null}" +
                                std::string(testsupport::consoleLineEnd()));
  const std::vector<std::string> lines = outputLines(runTmqview("shortcut new bad:name"));
  EXPECT_EQ(lines, (std::vector<std::string>{"result: 123", "meaning: name refused", "name: (none)", "path: (none)"}));

  const testsupport::TempDir temp;
  const struct {
    std::string arguments;
    std::string result;
  } failures[] = {{"shortcut show \"" + temp.path() + "\"", "load: 5"},
                  {"shortcut set \"" + temp.file("missing/A.KVL") + "\" SystemName=A", "save: 3"},
                  {"shortcut show \"" + temp.file("none.KVL") + "\"", "load: 2"}};
  std::vector<std::string> meanings;
  for (const auto& failure : failures) {
    const TmqviewRun run = runTmqview(failure.arguments);
    EXPECT_EQ(run.exitCode, 1u) << failure.arguments;
    // The result and its meaning, and no record of values that were never read.
    const std::vector<std::string> shown = outputLines(run);
    ASSERT_EQ(shown.size(), 2u) << failure.arguments << "\n" << run.output;
    EXPECT_EQ(shown[0], failure.result);
    EXPECT_EQ(shown[1].compare(0, 9, "meaning: "), 0) << shown[1];
    EXPECT_GT(shown[1].size(), 12u) << shown[1];
    EXPECT_EQ(shown[1].find("error"), std::string::npos) << "no text for the error: " << shown[1];
    meanings.push_back(shown[1]);
    // Standard error says why in one line.
    EXPECT_EQ(lineCount(run.errors), 1u) << run.errors;
    EXPECT_EQ(run.errors.compare(0, 15, "tmqview: cannot"), 0) << run.errors;
    EXPECT_NE(run.errors.find(shown[1].substr(9)), std::string::npos) << run.errors;
  }
  EXPECT_NE(meanings[0], meanings[1]);
  const TmqviewRun refusedName = runTmqview("shortcut new bad:name");
  EXPECT_EQ(refusedName.errors,
            "tmqview: cannot create the shortcut bad:name: name refused" + std::string(testsupport::consoleLineEnd()));
}

// tmqview loads the module only to run a command: alone in a folder it still gives its help,
// its version and its usage errors, and a command says in one line which file did not load.
TEST(Tmqview, RunsWithoutTheModuleUntilACommandNeedsIt) {
  const testsupport::TempDir alone;
  ASSERT_TRUE(testsupport::copyFile(testsupport::joinPath(testsupport::executableFolder(), testsupport::tmqviewFile()),
                                    alone.file(testsupport::tmqviewFile())));
  testsupport::TmqviewPlace place;
  place.folder = alone.path();
  const struct {
    const char* arguments;
    uint32_t exitCode;
  } withoutModule[] = {{"--help", 0}, {"--version", 0}, {"nvg --help", 0},           {"shortcut show --help", 0},
                       {"nvg", 2},    {"nosuch", 2},    {"shortcut set A.KVL X", 2}, {"open XX SYS1", 2}};
  for (const auto& c : withoutModule) {
    const TmqviewRun run = runTmqview(c.arguments, place);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.errors;
    if (c.exitCode == 0) {
      EXPECT_FALSE(run.output.empty()) << c.arguments;
    }
  }

  const std::string module = testsupport::tmqviewModuleFile();
  const auto expectOneLineNamingTheModule = [&module](const TmqviewRun& run, const char* what) {
    EXPECT_EQ(run.exitCode, 3u) << what << "\n" << run.errors;
    EXPECT_TRUE(run.output.empty()) << what << "\n" << run.output;
    EXPECT_EQ(lineCount(run.errors), 1u) << what << "\n" << run.errors;
    const std::string prefix = "tmqview: cannot load " + module + ": ";
    EXPECT_EQ(run.errors.compare(0, prefix.size(), prefix), 0) << what << "\n" << run.errors;
    EXPECT_NE(run.errors.find_first_not_of("\r\n", prefix.size()), std::string::npos) << what << ": no reason given";
  };
  expectOneLineNamingTheModule(runTmqview("emulator-info", place), "no module");
  const std::vector<std::string> version = outputLines(runTmqview("--version", place));
  ASSERT_EQ(version.size(), 2u);
  EXPECT_EQ(version[1].compare(0, module.size() + 14, "cannot load " + module + ": "), 0) << version[1];
  expectOneLineNamingTheModule(runTmqview("--json shortcut show A.KVL", place), "no module, JSON");

  // The module without the suite's libraries that it needs.
  ASSERT_TRUE(
      testsupport::copyFile(testsupport::joinPath(testsupport::executableFolder(), module), alone.file(module)));
  expectOneLineNamingTheModule(runTmqview("nvg SYS1", place), "no libraries");
}

// Output that does not reach its file is a failure, said on standard error, as coreutils do.
TEST(Tmqview, AFailedWriteOfItsOutputFails) {
  testsupport::TmqviewPlace place;
  place.unwritableOutput = true;
  for (const char* arguments : {"--help", "--version", "nvg --help", "emulator-info", "--json emulator-info"}) {
    const TmqviewRun run = runTmqview(arguments, place);
    EXPECT_EQ(run.exitCode, 1u) << arguments << "\n" << run.errors;
    EXPECT_NE(run.errors.find("tmqview: write error"), std::string::npos) << arguments << "\n" << run.errors;
  }
}

// A shortcut file is outside input: its values reach the terminal with their control characters
// escaped, never raw, as `key: value` lines in a fixed order, or escaped as JSON wants them.
TEST(Tmqview, ShortcutShowPrintsItsValuesEscaped) {
  const testsupport::TempDir temp;
  const std::string path = temp.file("esc.KVL");
  testsupport::writeTextFile(
      path, testsupport::crlfLines({"[QRDALSYSTEM]", "SystemName=A\x1b[31mB\x07", "OtherViewCmd=run \"x y\" C:\\d\\",
                                    "OtherViewMenu=tab\there\x7f", "T7KProfile=C:\\P\\A.WS"}));
  const TmqviewRun run = runTmqview("shortcut show \"" + path + "\"");
  EXPECT_EQ(run.exitCode, 0u) << run.errors;
  EXPECT_EQ(outputLines(run),
            (std::vector<std::string>{"load: 0", "meaning: loaded", "QRDALENV: ", "SystemName: A\\x1b[31mB\\x07",
                                      "DefaultView: 1", "OtherViewCmd: run \"x y\" C:\\d\\",
                                      "OtherViewMenu: tab\\x09here\\x7f", "T7KProfile: C:\\P\\A.WS"}));
  for (const char control : {'\x1b', '\x07', '\t', '\x7f'})
    EXPECT_EQ(run.output.find(control), std::string::npos) << "raw " << static_cast<int>(control);

  const TmqviewRun json = runTmqview("shortcut show --json \"" + path + "\"");
  EXPECT_EQ(json.exitCode, 0u) << json.errors;
  EXPECT_EQ(json.output,
            "{\"load\": 0, \"meaning\": \"loaded\", \"QRDALENV\": \"\", \"SystemName\": \"A\\u001b[31mB\\u0007\", "
            "\"DefaultView\": 1, \"OtherViewCmd\": \"run \\\"x y\\\" C:\\\\d\\\\\", "
            "\"OtherViewMenu\": \"tab\\there\\u007f\", \"T7KProfile\": \"C:\\\\P\\\\A.WS\"}" +
                std::string(testsupport::consoleLineEnd()));
}

// Characters as tmqview shows them in its lines, each in the platform's narrow text where the
// code page has it: those that a terminal acts on byte by byte as \xNN, every other as it stands.
// The JSON text is UTF-8 whatever the code page, with the controls as \uNNNN.
struct ShownCharacter {
  const char* what;
  const char* utf8;
  bool escaped;
  const char* json;
};

const ShownCharacter kShownCharacters[] = {
    {"ESC", "\x1b", true, "\\u001b"},
    {"C1 operating system command", "\xc2\x9d", true, "\\u009d"},
    {"C1 device control string", "\xc2\x90", true, "\\u0090"},
    {"C1 control sequence introducer", "\xc2\x9b", true, "\\u009b"},
    {"C1 next line", "\xc2\x85", true, "\\u0085"},
    {"right-to-left override", "\xe2\x80\xae", true, "\\u202e"},
    {"left-to-right isolate", "\xe2\x81\xa6", true, "\\u2066"},
    {"pop directional isolate", "\xe2\x81\xa9", true, "\\u2069"},
    {"euro sign", "\xe2\x82\xac", false, "\xe2\x82\xac"},
    {"single right angle quotation mark", "\xe2\x80\xba", false, "\xe2\x80\xba"},
    {"en dash", "\xe2\x80\x93", false, "\xe2\x80\x93"},
    {"e with acute", "\xc3\xa9", false, "\xc3\xa9"},
};

std::string byteEscapes(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
    escaped += hex;
  }
  return escaped;
}

std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// A terminal acts on more than the C0 controls: the C1 controls and the bidirectional overrides
// reach it escaped too, from values and from the arguments that an error message echoes, in both
// output styles, while the code page's printable characters beyond ASCII stand as they are.
TEST(Tmqview, ControlsInTextsFromOutsideAreEscaped) {
  std::vector<const ShownCharacter*> placed;
  std::vector<std::string> narrow;
  std::string value;
  for (const ShownCharacter& c : kShownCharacters) {
    const std::optional<std::string> text = testsupport::narrowText(c.utf8);
    if (!text) continue;
    placed.push_back(&c);
    narrow.push_back(*text);
    value += "|" + *text;
  }
  // The code pages that the tests run in (1252 under Wine, UTF-8 on Linux) hold these.
  for (const char* needed : {"C1 operating system command", "euro sign", "single right angle quotation mark"})
    ASSERT_TRUE(std::any_of(placed.begin(), placed.end(),
                            [needed](const ShownCharacter* c) { return std::strcmp(c->what, needed) == 0; }))
        << needed << " is not in this code page";

  const testsupport::TempDir temp;
  const std::string path = temp.file("controls.KVL");
  testsupport::writeTextFile(path, testsupport::crlfLines({"[QRDALSYSTEM]", "SystemName=" + value}));
  const TmqviewRun run = runTmqview("shortcut show \"" + path + "\"");
  EXPECT_EQ(run.exitCode, 0u) << run.errors;
  const std::vector<std::string> lines = outputLines(run);
  ASSERT_EQ(lines.size(), 8u) << run.output;
  const std::string prefix = "SystemName: ";
  ASSERT_EQ(lines[3].compare(0, prefix.size(), prefix), 0) << lines[3];
  const std::vector<std::string> shown = splitAt(lines[3].substr(prefix.size()), '|');
  ASSERT_EQ(shown.size(), placed.size() + 1) << lines[3];
  for (size_t i = 0; i < placed.size(); ++i)
    EXPECT_EQ(shown[i + 1], placed[i]->escaped ? byteEscapes(narrow[i]) : narrow[i]) << placed[i]->what;

  const TmqviewRun json = runTmqview("--json shortcut show \"" + path + "\"");
  EXPECT_EQ(json.exitCode, 0u) << json.errors;
  const std::string key = "\"SystemName\": \"";
  const size_t start = json.output.find(key);
  ASSERT_NE(start, std::string::npos) << json.output;
  const size_t end = json.output.find('"', start + key.size());
  ASSERT_NE(end, std::string::npos) << json.output;
  const std::vector<std::string> inJson =
      splitAt(json.output.substr(start + key.size(), end - start - key.size()), '|');
  ASSERT_EQ(inJson.size(), placed.size() + 1) << json.output;
  for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(inJson[i + 1], placed[i]->json) << placed[i]->what;

  // Each way an argument comes back in an error message, with the controls in turn.
  const char* const commandLines[][2] = {{"", "[2Jcmd"},
                                         {"nvg SYS1 --bo", "gus"},
                                         {"open X", "Y SYS1"},
                                         {"shortcut set A.KVL ", "key=1"},
                                         {"shortcut ", "sub"}};
  size_t next = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    if (!placed[i]->escaped) continue;
    const std::string arguments = commandLines[next][0] + narrow[i] + commandLines[next][1];
    next = (next + 1) % (sizeof commandLines / sizeof commandLines[0]);
    const TmqviewRun bad = runTmqview(arguments);
    EXPECT_EQ(bad.exitCode, 2u) << placed[i]->what << ": " << arguments;
    EXPECT_EQ(bad.errors.find(narrow[i]), std::string::npos) << placed[i]->what << " raw: " << bad.errors;
    EXPECT_NE(bad.errors.find(byteEscapes(narrow[i])), std::string::npos) << placed[i]->what << ": " << bad.errors;
  }
}

// The launches give 0 whatever happens, so tmqview says what it asked for and where the outcome
// shows. The command line it echoes, pasted back, asks for the same launch again.
class TmqviewLaunch : public testsupport::StandInTest {};

TEST_F(TmqviewLaunch, SaysWhatItAskedForQuotedSoThatItCanBePastedBack) {
  // A quoted parameter, and a backslash at the end that a plain pair of quotes would escape.
  const TmqviewRun first = runTmqview("other \"tmqprobe.exe /q=\\\"a b\\\" /s=%[Ss] C:\\dir\\\\\" SYS1 --show=6");
  EXPECT_EQ(first.exitCode, 0u) << first.errors;
  const std::vector<std::string> lines = outputLines(first);
  ASSERT_EQ(lines.size(), 3u) << first.output;
  const std::string prefix = "asked: startOther(", suffix = ", 6)";
  ASSERT_EQ(lines[0].compare(0, prefix.size(), prefix), 0) << lines[0];
  ASSERT_GT(lines[0].size(), prefix.size() + suffix.size());
  ASSERT_EQ(lines[0].compare(lines[0].size() - suffix.size(), suffix.size(), suffix), 0) << lines[0];
  // The two texts, each as the platform's shell reads one argument; the system's holds no ", ".
  const std::string texts = lines[0].substr(prefix.size(), lines[0].size() - prefix.size() - suffix.size());
  const size_t between = texts.rfind(", ");
  ASSERT_NE(between, std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].compare(0, 9, "outcome: "), 0) << lines[1];
  EXPECT_NE(lines[1].find("trace"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "launch-log: " + launchLog());

  const TmqviewRun again =
      runTmqviewInShell("other " + texts.substr(0, between) + " " + texts.substr(between + 2) + " --show 6");
  EXPECT_EQ(again.exitCode, 0u) << again.errors;
  EXPECT_EQ(outputLines(again), lines);
  const auto launches = waitForLaunches(2);
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0], launches[1]) << "the pasted command line asked for another launch";
  EXPECT_EQ(launches[0].back(), "C:\\dir\\");
  EXPECT_NE(std::find(launches[0].begin(), launches[0].end(), "/q=a b"), launches[0].end());

  // In JSON the call is a structure of the texts as they are, not the shell's text.
  const TmqviewRun json = runTmqview("nvg \"SYS 1\" --json");
  EXPECT_EQ(json.exitCode, 0u) << json.errors;
  const std::string expectedStart =
      "{\"call\": {\"name\": \"startNvg\", \"arguments\": [\"SYS 1\", 1]}, \"outcome\": \"";
  EXPECT_EQ(json.output.compare(0, expectedStart.size(), expectedStart), 0) << json.output;
  std::string launchLogJson;
  for (const char c : launchLog()) launchLogJson += c == '\\' ? std::string("\\\\") : std::string(1, c);
  const std::string expectedEnd = "\"launch-log\": \"" + launchLogJson + "\"}" + testsupport::consoleLineEnd();
  ASSERT_GT(json.output.size(), expectedEnd.size());
  EXPECT_EQ(json.output.substr(json.output.size() - expectedEnd.size()), expectedEnd) << json.output;
}

// The module's launches give 0 whatever happens; tmqview reads the shell's result in the trace
// line the call wrote, and a launch refused or failed is exit 1 with the platform's text.
TEST_F(TmqviewLaunch, ALaunchThatTheTraceShowsFailedExitsOne) {
  const struct {
    const char* arguments;
    uint32_t exitCode;
    const char* outcome;  // how the outcome line starts
    const char* result;   // the shell's result as the outcome gives it
  } cases[] = {
      {"other \"nosuch-program /s=%[Ss]\" SYS1", 1, "outcome: not started: ", "result 2 "},
      {"open OT SYS1 \"nosuch-program /s=%[Ss]\"", 1, "outcome: not started: ", "result 2 "},
      {"nvg \"A\\\"B\"", 1, "outcome: not started: ", "result 5 "},
      {"other \"tmqprobe.exe /s=%[Ss]\" SYS1", 0, "outcome: started ", "result 33 "},
      {"nvg SYS1", 0, "outcome: started ", "result 33 "},
  };
  for (const auto& c : cases) {
    const TmqviewRun run = runTmqview(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << "\n" << run.errors;
    const std::vector<std::string> lines = outputLines(run);
    ASSERT_EQ(lines.size(), 3u) << run.output;
    EXPECT_EQ(lines[1].compare(0, std::strlen(c.outcome), c.outcome), 0) << lines[1];
    EXPECT_NE(lines[1].find(c.result), std::string::npos) << lines[1];
    if (c.exitCode == 0) {
      EXPECT_EQ(run.errors, "") << c.arguments;
    } else {
      const std::string said = "tmqview: the launch was refused or failed: ";
      EXPECT_EQ(run.errors.compare(0, said.size(), said), 0) << run.errors;
      EXPECT_EQ(lineCount(run.errors), 1u) << run.errors;
      // The platform's text, as the outcome line gives it too.
      const std::string reason = run.errors.substr(said.size(), run.errors.find_first_of("\r\n") - said.size());
      EXPECT_GT(reason.size(), 5u) << run.errors;
      EXPECT_NE(lines[1].find(reason), std::string::npos) << lines[1];
    }
  }

  // Without a trace file tmqview cannot tell, and says where the outcome would show.
  setCore("Trace", "File", nullptr);
  const TmqviewRun unknown = runTmqview("other \"nosuch-program /s=%[Ss]\" SYS1");
  EXPECT_EQ(unknown.exitCode, 0u) << unknown.errors;
  EXPECT_NE(unknown.output.find("outcome: the module gives 0 whatever happens"), std::string::npos) << unknown.output;
}

}  // namespace
