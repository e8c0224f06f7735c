/*
 * Starts a program suspended, puts it into a job and then lets it run, with standard output and
 * error sharing one file. finish waits on the process handle, reads that file and gives the
 * process handle up, while the job handle lives on until the destructor. The functions at the end
 * run inside the helper: they turn a crash into an exit code and cancel dialogs from a thread.
 */
#include "tests/support/helper_program.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "platform/command_line.h"
#include "tests/support/redirected_start_win.h"
#include "tests/support/test_files.h"

namespace testsupport {

struct HelperProgram::State {
  TempDir temp;
  HANDLE process = nullptr;
  HANDLE job = nullptr;  // KILL_ON_JOB_CLOSE: closing it ends the program and all it started
  std::string outputFile() const { return temp.file("output.txt"); }
};

HelperProgram::HelperProgram(const std::string& program, const std::vector<std::string>& arguments,
                             const std::string& workingDirectory)
    : state_(std::make_unique<State>()) {
  std::vector<std::string> line = arguments;
  line.insert(line.begin(), joinPath(executableFolder(), program));
  std::string commandLine = platform::joinCommandLine(line).value_or(std::string());
  state_->job = CreateJobObjectA(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(state_->job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  // The TRUE makes the file handle inheritable, which the child needs to use it as its standard
  // output and error.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileA(state_->outputFile().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, 0, nullptr);
  PROCESS_INFORMATION info = {};
  if (startRedirected(commandLine, output, output, CREATE_SUSPENDED, workingDirectory.c_str(), &info)) {
    // The program joins the job before its first instruction; running earlier, it could start
    // others outside the job.
    AssignProcessToJobObject(state_->job, info.hProcess);
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    state_->process = info.hProcess;
  }
  if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
}

HelperProgram::~HelperProgram() {
  if (!state_) return;
  if (state_->process) CloseHandle(state_->process);
  // This ends a program still running, and also whatever the helper left behind after finish.
  if (state_->job) CloseHandle(state_->job);
}

HelperProgram::HelperProgram(HelperProgram&&) noexcept = default;
HelperProgram& HelperProgram::operator=(HelperProgram&&) noexcept = default;

bool HelperProgram::started() const { return state_ && state_->process != nullptr; }

HelperRun HelperProgram::finish(std::chrono::steady_clock::time_point deadline) {
  HelperRun run;
  if (!state_->process) return run;
  run.started = true;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  // A deadline already past gives a negative count, which as a DWORD would be a very long wait; 0
  // just looks whether the process has ended.
  const DWORD wait = left.count() > 0 ? static_cast<DWORD>(left.count()) : 0;
  if (WaitForSingleObject(state_->process, wait) == WAIT_OBJECT_0) {
    DWORD exitCode = 0;
    run.ended = GetExitCodeProcess(state_->process, &exitCode) != 0;
    if (run.ended) run.exitCode = exitCode;
  } else {
    // The 99 is not reported: ended stays false and exitCode keeps its initial value.
    TerminateJobObject(state_->job, 99);
    WaitForSingleObject(state_->process, INFINITE);
  }
  CloseHandle(state_->process);
  state_->process = nullptr;
  run.output = readTextFile(state_->outputFile());
  return run;
}

namespace {

// An access violation, for one, ends the process with 0xC0000005, which finish hands on as
// exitCode.
LONG WINAPI endWithExceptionCode(EXCEPTION_POINTERS* exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

// EnumWindows passes the top-level windows of other processes too, so the owner is checked as well
// as #32770, the class of standard dialogs. A longer class name is cut to 15 characters and cannot
// match. Returning TRUE keeps the enumeration going.
BOOL CALLBACK cancelDialog(HWND window, LPARAM) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  char className[16] = {};
  GetClassNameA(window, className, sizeof className);
  if (process == GetCurrentProcessId() && std::strcmp(className, "#32770") == 0)
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  return TRUE;
}

DWORD WINAPI keepCancellingDialogs(void*) {
  for (;;) {
    EnumWindows(cancelDialog, 0);
    Sleep(100);
  }
}

}  // namespace

void endCrashesAtOnce() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(endWithExceptionCode);
}

void cancelEveryOpenDialog(const std::string&) {
  HANDLE thread = CreateThread(nullptr, 0, keepCancellingDialogs, nullptr, 0, nullptr);
  // Closing the handle does not stop the thread, which runs until the process ends.
  if (thread) CloseHandle(thread);
}

void endHelper(int exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
  ExitProcess(static_cast<UINT>(exitCode));
}

}  // namespace testsupport
