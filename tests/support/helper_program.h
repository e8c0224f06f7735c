// Helper programs that a test starts beside itself and waits for, and what such a program does
// so that the test can tell how it ended: a crash or a hang shows as an outcome, never as a
// debugger, an error box or a dialog that waits for a person.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct HelperRun {
  bool started = false;
  bool ended = false;              // by itself before the deadline; else it was ended then
  uint32_t exitCode = 0xdeadbeef;  // when it ended by itself (on Windows a crash's exception code)
  int signal = 0;                  // on POSIX the signal that ended it, 0 when it exited
  std::string output;              // standard output and standard error together
};

// A helper program (a file beside the test program, see programFile) started with `arguments` in
// `workingDirectory`. It and every program it starts belong together (on Windows a job, on POSIX
// a process group), so that ending it ends them; the destructor ends what is still running.
class HelperProgram {
 public:
  HelperProgram(const std::string& program, const std::vector<std::string>& arguments,
                const std::string& workingDirectory);
  ~HelperProgram();
  HelperProgram(const HelperProgram&) = delete;
  HelperProgram& operator=(const HelperProgram&) = delete;
  HelperProgram(HelperProgram&&) noexcept;
  HelperProgram& operator=(HelperProgram&&) noexcept;

  bool started() const;
  // Waits until `deadline`, ends it when it is still running then, and tells how it ended.
  HelperRun finish(std::chrono::steady_clock::time_point deadline);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// In a helper program, first: a crash ends the process at once. On Windows the exception code
// becomes the exit code, with no error box; on POSIX the signal ends it, as it does by default.
void endCrashesAtOnce();
// In a helper program: every Open dialog the module shows is cancelled at once. On Windows a
// thread of the process cancels its dialog windows as they appear; on POSIX a stand-in zenity
// that cancels is put first on PATH from a folder made in `folder`, with a display named.
void cancelEveryOpenDialog(const std::string& folder);
// Ends the helper program with `exitCode`, its output flushed (on Windows the cancelling
// thread never ends by itself, so returning from main would not end the process).
[[noreturn]] void endHelper(int exitCode);

}  // namespace testsupport
