/*
 * Runs tmqview with redirected streams and converts test text to the ANSI code page. The run
 * alternates between emptying the output pipe and short waits for the process, until it ends or
 * the deadline passes. Errors are read back from their file at the end, while the temporary folder
 * still exists.
 */
#include "tests/support/tmqview_run.h"

#include <windows.h>

#include "tests/support/redirected_start_win.h"
#include "tests/support/test_files.h"

namespace testsupport {
namespace {

constexpr DWORD kRunTimeoutMilliseconds = 30000;

// Reads what is in the pipe now, without waiting for more.
void readAvailable(HANDLE pipe, std::string* text) {
  DWORD available = 0;
  // ReadFile would block on an empty pipe, so the waiting byte count is peeked at first. With
  // 10000 bytes waiting, the reads take 4096, 4096 and 1808.
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
    char chunk[4096];
    DWORD read = 0;
    if (!ReadFile(pipe, chunk, sizeof chunk, &read, nullptr) || read == 0) return;
    text->append(chunk, read);
  }
}

}  // namespace

// Standard error goes to a file, so that neither stream can fill up while the other is read.
TmqviewRun runTmqview(const std::string& arguments, const TmqviewPlace& place) {
  TmqviewRun run;
  TempDir temp;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  const std::string errorFile = temp.file("stderr.txt");
  HANDLE errors = CreateFileA(errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  const std::string readOnlyFile = temp.file("stdout.txt");
  // The file must exist before it is opened below, because OPEN_EXISTING creates none.
  writeTextFile(readOnlyFile, "");
  HANDLE readOnly = place.unwritableOutput ? CreateFileA(readOnlyFile.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit,
                                                         OPEN_EXISTING, 0, nullptr)
                                           : INVALID_HANDLE_VALUE;

  const std::string folder = place.folder.empty() ? executableFolder() : place.folder;
  const std::string commandLine = "\"" + joinPath(folder, tmqviewFile()) + "\" " + arguments;
  PROCESS_INFORMATION process = {};
  const bool started =
      startRedirected(commandLine, place.unwritableOutput ? readOnly : writeEnd, errors, CREATE_NO_WINDOW,
                      place.folder.empty() ? nullptr : place.folder.c_str(), &process);
  CloseHandle(writeEnd);
  CloseHandle(errors);
  if (readOnly != INVALID_HANDLE_VALUE) CloseHandle(readOnly);
  if (started) {
    // Collects the output while waiting, so that a full pipe never stops the program; one that
    // does not end in time is ended here.
    const ULONGLONG deadline = GetTickCount64() + kRunTimeoutMilliseconds;
    // Starting as a timeout lets the loop run; any other wait result ends it.
    DWORD waited = WAIT_TIMEOUT;
    while (waited == WAIT_TIMEOUT && GetTickCount64() < deadline) {
      readAvailable(readEnd, &run.output);
      waited = WaitForSingleObject(process.hProcess, 20);
    }
    // The program may have written more between the last read and its exit, and those bytes are
    // still in the pipe.
    readAvailable(readEnd, &run.output);
    DWORD exitCode = 0;
    if (waited == WAIT_OBJECT_0 && GetExitCodeProcess(process.hProcess, &exitCode))
      run.exitCode = exitCode;
    else
      TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(readEnd);
  run.errors = readTextFile(errorFile);
  return run;
}

TmqviewRun runTmqviewInShell(const std::string& commandTail) { return runTmqview(commandTail); }

const char* consoleLineEnd() { return "\r\n"; }

std::optional<std::string> narrowText(const std::string& utf8) {
  // The conversion call fails for a length of 0, so empty text is returned before it.
  if (utf8.empty()) return utf8;
  // The first call only measures. Invalid UTF-8 makes it return 0, which gives no result.
  const int wideSize =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (wideSize <= 0) return std::nullopt;
  std::wstring wide(static_cast<size_t>(wideSize), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], wideSize);
  // No best fit: a character that the code page lacks must not come back as a look-alike.
  BOOL lacking = FALSE;
  // Measures again and notes whether a character needed the default one. On code page 1252, "é"
  // goes from two UTF-8 bytes to one wide character and then to the single byte E9.
  const int size =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, nullptr, 0, nullptr, &lacking);
  if (size <= 0 || lacking) return std::nullopt;
  std::string narrow(static_cast<size_t>(size), '\0');
  // The same input and flags as in the measuring call, so the text fills exactly the size found
  // there.
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideSize, &narrow[0], size, nullptr, nullptr);
  return narrow;
}

const char* tmqviewFile() { return "tmqview.exe"; }

const char* tmqviewModuleFile() { return "tmquivw.dll"; }

}  // namespace testsupport
