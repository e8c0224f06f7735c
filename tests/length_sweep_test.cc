// Every export's text arguments, and the values of a stored .KVL, at lengths around and far past
// the platform's path limit, each call in a child process (length_sweeper.exe): the child must
// end normally within a bound, never crash or hang. The stand-ins are configured so that a long
// text reaches the platform: an install directory, an emulator, a desktop folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/emulator_fixture.h"
#include "tests/support/registry_value.h"

namespace {

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr DWORD kChildTimeoutMilliseconds = 15000;
constexpr size_t kParallelChildren = 16;

const char* const kCases[] = {
    "startNvg.system",
    "startOther.command",
    "startOther.commandPath",
    "startOther.system",
    "startLmrTerm.system",
    "startLmrTerm.profile",
    "startView.code",
    "startView.emulatorSystem",
    "startView.emulatorProfile",
    "startView.otherCommand",
    "startView.otherSystem",
    "getViewDirectory.code",
    "createSystemShortcut.name",
    "createSystemShortcut.environment",
    "createSystemShortcut.system",
    "createSystemShortcut.command",
    "createSystemShortcut.menu",
    "createSystemShortcut.profile",
    "browseForProgram.title",
    "browseForProgram.filter",
    "browseForProgram.directory",
    "browseForProgram.directoryPath",
    "PiUiKVL.bareName",
    "PiUiKVL.path",
    "PiUiKVL.readValueKey",
    "PiUiKVL.readValueDefault",
    "PiUiKVL.saveValues",
    "PiUiKVL.storedValues",
};
const unsigned kLengths[] = {259, 260, 1000, 32767, 65536, 1048576};

struct Child {
  std::string label;
  std::string folder;
  HANDLE process = nullptr;
  HANDLE job = nullptr;  // holds the child and what it starts; closing it ends them all
};

class LengthSweep : public testsupport::EmulatorTest {
 protected:
  void SetUp() override {
    EmulatorTest::SetUp();
    const std::string desktop = temp().file("Desktop");
    testsupport::makeFolder(desktop);
    desktopValue_ = std::make_unique<testsupport::ScopedRegistryValue>(testsupport::RegistryRoot::kCurrentUser, kShellFolders, "Desktop",
                                                                       testsupport::ScopedRegistryValue::text(desktop));
  }

  // Starts one child in a folder of its own; the process handle is null when it cannot start.
  Child start(const char* which, unsigned length, int index) const {
    Child child;
    child.label = std::string(which) + " at " + std::to_string(length);
    child.folder = temp().file("case" + std::to_string(index));
    testsupport::makeFolder(child.folder);
    std::string command = "\"" + testsupport::executableFolder() + "\\length_sweeper.exe\" " + which + " " +
                          std::to_string(length) + " \"" + child.folder + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    child.job = CreateJobObjectA(nullptr, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(child.job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    if (CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, child.folder.c_str(),
                       &startup, &info)) {
      AssignProcessToJobObject(child.job, info.hProcess);
      ResumeThread(info.hThread);
      CloseHandle(info.hThread);
      child.process = info.hProcess;
    }
    return child;
  }

  // Waits for the child until `deadline` (a GetTickCount value): "" when it ended with 0, else
  // what went wrong.
  static std::string outcome(Child& child, DWORD deadline) {
    if (!child.process) {
      CloseHandle(child.job);
      return "did not start";
    }
    std::string problem;
    const DWORD now = GetTickCount();
    const DWORD left = static_cast<int32_t>(deadline - now) > 0 ? deadline - now : 0;
    if (WaitForSingleObject(child.process, left) != WAIT_OBJECT_0) {
      TerminateProcess(child.process, 99);
      problem = "hung";
    } else {
      DWORD exitCode = 0;
      GetExitCodeProcess(child.process, &exitCode);
      if (exitCode != 0) {
        char code[16];
        wsprintfA(code, "0x%08lx", exitCode);
        problem = std::string("ended with ") + code;
      }
    }
    CloseHandle(child.process);
    CloseHandle(child.job);
    return problem;
  }

 private:
  std::unique_ptr<testsupport::ScopedRegistryValue> desktopValue_;
};

TEST_F(LengthSweep, EveryTextArgumentAtEveryLengthEndsTheCallCleanly) {
  struct Run {
    const char* which;
    unsigned length;
  };
  std::vector<Run> runs;
  for (const char* which : kCases)
    for (unsigned length : kLengths) runs.push_back({which, length});

  for (size_t first = 0; first < runs.size(); first += kParallelChildren) {
    std::vector<Child> children;
    const DWORD deadline = GetTickCount() + kChildTimeoutMilliseconds;
    for (size_t i = first; i < runs.size() && i < first + kParallelChildren; ++i)
      children.push_back(start(runs[i].which, runs[i].length, static_cast<int>(i)));
    for (Child& child : children) {
      const std::string problem = outcome(child, deadline);
      EXPECT_EQ(problem, "") << child.label;
    }
  }
}

}  // namespace
