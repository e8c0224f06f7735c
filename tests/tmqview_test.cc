// tmqview.exe as a person runs it: the overview, each command's own help, and bad command lines,
// which must give a message and a non-zero exit, never a crash.
#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace {

struct ProgramRun {
  DWORD exitCode = 0xdeadbeef;
  std::string output;  // standard output
  std::string errors;  // standard error
};

std::string drain(HANDLE pipe) {
  std::string text;
  char chunk[4096];
  DWORD read = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &read, nullptr) && read > 0) text.append(chunk, read);
  return text;
}

// Runs tmqview.exe with `arguments` and collects its exit code and both streams. Standard error
// goes to a file so that neither stream can fill up while the other is read.
ProgramRun runTmqview(const std::string& arguments) {
  ProgramRun run;
  testsupport::TempDir temp;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const std::string errorFile = temp.file("stderr.txt");
  HANDLE errors = CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = errors;
  std::string commandLine = "\"" + testsupport::executableFolder() + "\\tmqview.exe\" " + arguments;
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(writeEnd);
  CloseHandle(errors);
  if (started) {
    run.output = drain(readEnd);
    WaitForSingleObject(process.hProcess, 30000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  run.errors = testsupport::readTextFile(errorFile);
  return run;
}

// The command names that the overview lists, one per indented line.
std::vector<std::string> listedCommands(const std::string& overview) {
  std::vector<std::string> names;
  std::istringstream lines(overview);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, 2, "  ") != 0) continue;
    std::istringstream words(line);
    std::string name;
    words >> name;
    names.push_back(name);
  }
  return names;
}

TEST(Tmqview, EveryListedCommandHasItsOwnHelp) {
  const ProgramRun overview = runTmqview("--help");
  EXPECT_EQ(overview.exitCode, 0u) << overview.errors;
  const std::vector<std::string> names = listedCommands(overview.output);
  for (const char* expected : {"nvg", "other", "open", "emulator", "emulator-info", "shortcut", "browse"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected << " missing:\n"
                                                                            << overview.output;
  for (const std::string& name : names) {
    const ProgramRun help = runTmqview(name + " --help");
    EXPECT_EQ(help.exitCode, 0u) << name;
    EXPECT_EQ(help.output.compare(0, 8 + name.size(), "tmqview " + name), 0) << name << ":\n" << help.output;
  }
}

struct BadCommandLine {
  const char* arguments;
  const char* message;  // part of what standard error must say
};

const BadCommandLine kBadCommandLines[] = {
    {"", "usage: tmqview COMMAND"},
    {"nosuch", "unknown command \"nosuch\""},
    {"nvg", "missing arguments"},
    {"nvg SYS1 SYS2", "too many arguments"},
    {"nvg SYS1 --show x", "--show needs a decimal number, not \"x\""},
    {"nvg SYS1 --show 99999999999", "--show needs a decimal number"},
    {"nvg SYS1 --bogus 1", "unknown option --bogus"},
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
};

TEST(Tmqview, BadCommandLinesGiveAMessageAndExitTwo) {
  for (const BadCommandLine& bad : kBadCommandLines) {
    const ProgramRun run = runTmqview(bad.arguments);
    EXPECT_EQ(run.exitCode, 2u) << bad.arguments;
    EXPECT_NE(run.errors.find(bad.message), std::string::npos)
        << "tmqview " << bad.arguments << "\nsaid: " << run.errors;
  }
}

}  // namespace
