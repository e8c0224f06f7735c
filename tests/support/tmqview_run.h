// Running tmqview from a test, as a person runs it from a console.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

struct TmqviewRun {
  uint32_t exitCode = 0xdeadbeef;  // stays so when it could not be started or did not end in time
  std::string output;              // standard output
  std::string errors;              // standard error
};

// Runs tmqview (beside the test program) with `arguments` in the test's environment, waits
// for it at most 30 s (ending it when it is still running then), and collects its exit code and
// both streams.
TmqviewRun runTmqview(const std::string& arguments);

// How a console program's line ends in what it prints: "\r\n" on Windows, where the C runtime's
// text mode writes CR LF for each "\n"; "\n" on POSIX.
const char* consoleLineEnd();

}  // namespace testsupport
