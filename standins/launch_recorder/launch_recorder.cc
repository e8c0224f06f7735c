// A program that records how it was started, and exits 0. Built as the navigator stand-in
// tmqunnav.exe, as tmqprobe.exe, a program that tests and the demo configure as the "other
// program" of a system, and as lumsess.exe, the emulator's session program.
//
// When TMQ_LAUNCH_LOG names a file, it appends one TAB-separated line: its program name, its
// working directory, its raw command line, then each argument as CommandLineToArgvW splits it
// (the program itself first). Started as lumsess.exe, it puts three fields before the
// arguments: the "HostName" and the "HostPortNumber" of section "TelnetT7K" of the workstation
// profile named by its first argument, each NULL when missing or when that path is longer than
// a path can be, and the window show command it was started with (NULL when none was given).
#include <string>
#include <vector>

#include "platform/windows_support.h"
#include "standins/common/standin_support.h"

#include <shellapi.h>

namespace {

std::string narrow(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::vector<char> buffer(size);
  WideCharToMultiByte(CP_ACP, 0, text, -1, buffer.data(), size, nullptr, nullptr);
  return buffer.data();
}

std::string programName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string full(path);
  return full.substr(full.find_last_of("\\/") + 1);
}

// One key of the session's workstation profile, as a log field. A path longer than the
// platform's limit is not read (Wine's profile reads overrun their stack on such names).
std::string profileField(const std::string& profile, const char* key) {
  if (profile.size() >= MAX_PATH) return standin::field(nullptr);
  char value[1024] = {};
  const char missing[] = "\x01";
  GetPrivateProfileStringA("TelnetT7K", key, missing, value, sizeof value, profile.c_str());
  return std::string(value) == missing ? standin::field(nullptr) : standin::field(value);
}

std::string showCommandField() {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  return startup.dwFlags & STARTF_USESHOWWINDOW ? standin::number(startup.wShowWindow) : standin::field(nullptr);
}

std::string workingDirectory() {
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, directory);
  return directory;
}

}  // namespace

int main() {
  std::string line = standin::field(programName()) + "\t" + standin::field(workingDirectory()) + "\t" +
                     standin::field(GetCommandLineA());
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (lstrcmpiA(programName().c_str(), "lumsess.exe") == 0) {
    const std::string profile = arguments && count > 1 ? narrow(arguments[1]) : std::string();
    line += "\t" + profileField(profile, "HostName") + "\t" + profileField(profile, "HostPortNumber") + "\t" +
            showCommandField();
  }
  for (int i = 0; arguments && i < count; ++i) line += "\t" + standin::field(narrow(arguments[i]));
  LocalFree(arguments);
  standin::appendLine(standin::environmentValue("TMQ_LAUNCH_LOG"), line);
  return 0;
}
