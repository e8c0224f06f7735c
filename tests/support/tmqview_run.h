// Running tmqview from a test, as a person runs it from a console.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

struct TmqviewRun {
  uint32_t exitCode = 0xdeadbeef;  // stays so when it could not be started or did not end in time
  std::string output;              // standard output
  std::string errors;              // standard error
};

struct TmqviewPlace {
  // The folder of the tmqview to run, also its working directory; empty: the one beside the
  // test program, in the test's working directory.
  std::string folder;
  // Standard output is a file opened for reading only, so that every write to it fails.
  bool unwritableOutput = false;
};

// Runs tmqview with `arguments` in the test's environment, waits for it at most 30 s (ending it
// when it is still running then), and collects its exit code and both streams.
TmqviewRun runTmqview(const std::string& arguments, const TmqviewPlace& place = TmqviewPlace());

// Runs tmqview as the platform's shell runs `commandTail` after tmqview's path: on Windows the
// command line as the C runtime splits it (as runTmqview), on POSIX through sh -c.
TmqviewRun runTmqviewInShell(const std::string& commandTail);

// tmqview's own file name, and that of the module as tmqview loads it ("tmquivw.dll",
// "libtmquivw.so.1"), for a test that puts them into a folder of their own.
const char* tmqviewFile();
const char* tmqviewModuleFile();

// How a console program's line ends in what it prints: "\r\n" on Windows, where the C runtime's
// text mode writes CR LF for each "\n"; "\n" on POSIX.
const char* consoleLineEnd();

// `utf8` in the narrow text that tmqview reads and prints: on Windows the ANSI code page, nothing
// when that lacks one of its characters; on POSIX UTF-8 itself.
std::optional<std::string> narrowText(const std::string& utf8);

}  // namespace testsupport
