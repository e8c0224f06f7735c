/*
 * Loads the suite's module with LoadLibraryA and answers the rest of the platform's questions
 * through Win32 calls on it. Entry lookup, version and configuration folder all go through one
 * handle, loaded on first use and shared for the life of the process. A load or lookup failure
 * becomes a ModuleUnavailable whose text comes from errorText, the same function that explains the
 * module's own error numbers. The record calls need no handle, since the caller passes in the
 * entry's address.
 */
#include "tmqview/system.h"

#include "platform/win/windows_support.h"
// After windows.h, which it needs.
#include <commdlg.h>

#include <cstdio>
#include <vector>

#include "tmqview/report.h"

namespace tmqview {

const char kModuleFile[] = "tmquivw.dll";
const char kNavigatorProgram[] = "tmqunnav.exe";
const char kSessionProgram[] = "lumsess.exe";
const char kFilterExample[] = "Programs|*.exe|All files|*.*";
const char kDesktopSource[] = "the \"Shell Folders\" value \"Desktop\"";
const char kPlatformEnvironment[] = "";
const char kCoreConfigurationDefault[] = "tmqcore.ini beside the module";

namespace {

// The loader's text for `error` and its number, as "The specified module could not be found.
// (error 126)".
std::string errorWithCode(DWORD error) {
  const std::string text = errorText(error);
  const std::string code = "error " + std::to_string(error);
  return text.empty() ? code : text + " (" + code + ")";
}

struct LoadedModule {
  HMODULE module;
  DWORD error;  // the loader's, read before any other call can overwrite it
};

LoadedModule load() {
  const HMODULE module = LoadLibraryA(kModuleFile);
  return {module, module ? 0 : GetLastError()};
}

HMODULE loadedModule() {
  // Loaded once for the process, never freed: the entries stay valid until it ends.
  static const LoadedModule loaded = load();
  // A failed load is kept too: each later call throws the same error without trying again.
  if (!loaded.module)
    throw ModuleUnavailable(std::string("cannot load ") + kModuleFile + ": " + errorWithCode(loaded.error));
  return loaded.module;
}

}  // namespace

void* moduleEntry(int ordinal, const char* name) {
  // The lookup goes by number alone; `name` serves only the error message.
  const FARPROC entry = GetProcAddress(loadedModule(), MAKEINTRESOURCEA(ordinal));
  // Read at once, because building the message below could overwrite the thread's last error.
  const DWORD error = entry ? 0 : GetLastError();
  if (!entry)
    throw ModuleUnavailable(std::string(kModuleFile) + " has no entry @" + std::to_string(ordinal) + " (" + name +
                            "): " + errorWithCode(error));
  return reinterpret_cast<void*>(entry);
}

std::string coreConfigurationFolder() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(loadedModule(), path, MAX_PATH);
  // A length equal to the buffer size given means that the path was cut short.
  if (length == 0 || length >= MAX_PATH) return std::string();
  std::string folder(path, length);
  const size_t separator = folder.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : folder.substr(0, separator);
}

std::string moduleVersion() {
  char path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileNameA(loadedModule(), path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return kModuleFile;
  std::string version;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(path, &ignored);
  std::vector<char> info(size);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedLength = 0;
  // `fixed` points into `info`, so it is read while `info` lives and is not freed. Without a
  // version resource `version` stays empty, leaving name and path.
  if (size != 0 && GetFileVersionInfoA(path, 0, size, info.data()) &&
      VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength) && fixed &&
      fixedLength >= sizeof *fixed) {
    version = " " + std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
              std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) +
              "." + std::to_string(LOWORD(fixed->dwFileVersionLS));
  }
  return std::string(kModuleFile) + version + " (" + std::string(path, length) + ")";
}

std::string whyNothingWasChosen() {
  // Zero also stands for a cancelled dialog, so only a nonzero value is a failure.
  const DWORD error = CommDlgExtendedError();
  if (error == 0) return "the dialog was cancelled or closed";
  char text[64];
  std::snprintf(text, sizeof text, "the dialog failed (common dialog error 0x%04lx)",
                static_cast<unsigned long>(error));
  return text;
}

std::string shellQuoted(const std::string& text) { return windowsQuoted(text); }

void constructRecord(void* constructor, void* record, const PiString& path) {
  reinterpret_cast<void(__attribute__((thiscall))*)(void*, const PiString*)>(constructor)(record, &path);
}

void destroyRecord(void* destructor, void* record) {
  reinterpret_cast<void(__attribute__((thiscall))*)(void*)>(destructor)(record);
}

std::string errorText(uint32_t code) {
  char text[512] = {};
  // Some system texts hold inserts such as %1; no arguments are passed for them, so they must stay
  // as they are. Failure gives length 0 and so "".
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      text, sizeof text, nullptr);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
    message.pop_back();
  return message;
}

}  // namespace tmqview
