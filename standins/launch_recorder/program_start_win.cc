/*
 * Gathers the program's start details from Windows itself, converting the wide arguments to the
 * ANSI code page so that they can be logged as plain strings.
 */
#include <vector>

#include "platform/win/windows_support.h"
#include "standins/launch_recorder/program_start.h"

#include <shellapi.h>

namespace standin {

namespace {

// Without a separator, npos + 1 wraps to 0 and the whole path is kept.
std::string fileNameOf(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

std::string narrow(const wchar_t* text) {
  // A length of -1 makes the size include the terminator, so the buffer can be returned as a C
  // string.
  const int size = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::string();
  std::vector<char> buffer(size);
  WideCharToMultiByte(CP_ACP, 0, text, -1, buffer.data(), size, nullptr, nullptr);
  return buffer.data();
}

}  // namespace

// The arguments as CommandLineToArgvW splits the program's own command line; main's are unused.
ProgramStart programStart(int, char**) {
  ProgramStart start;
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  start.programName = fileNameOf(path);
  char directory[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, directory);
  start.workingDirectory = directory;
  start.commandLine = GetCommandLineA();
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 0; arguments && i < count; ++i) start.arguments.push_back(narrow(arguments[i]));
  // The pointers and their strings are one block, freed by this single call; null is harmless.
  LocalFree(arguments);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  // wShowWindow has a meaning only when this flag is set.
  if (startup.dwFlags & STARTF_USESHOWWINDOW) start.showCommand = std::to_string(startup.wShowWindow);
  return start;
}

}  // namespace standin
