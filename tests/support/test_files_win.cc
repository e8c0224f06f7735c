#include <windows.h>

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace testsupport {
namespace {

// Deletes depth first, because RemoveDirectoryA takes only an empty folder. Attributes are reset
// before each delete, since a read-only file cannot be deleted. The search handle is closed before
// the folder itself is removed, as an open one would keep it in use.
void removeTree(const std::string& path) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((path + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      const std::string child = path + "\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(child);
      } else {
        SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(child.c_str());
      }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
  }
  SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryA(path.c_str());
}

}  // namespace

std::string executableFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string full(path);
  return full.substr(0, full.find_last_of("\\/"));
}

char pathSeparator() { return '\\'; }

std::string programFile(const std::string& stem) { return stem + ".exe"; }

std::string bareFileNameFolder() {
  char folder[MAX_PATH] = {};
  const UINT length = GetWindowsDirectoryA(folder, MAX_PATH);
  // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
  // more is no valid path.
  return length > 0 && length < MAX_PATH ? std::string(folder, length) : std::string();
}

bool fileNamesIgnoreCase() { return true; }

std::string libraryFile(const std::string& stem) { return stem + ".dll"; }

std::string upperCasedWhereCaseIsIgnored(const std::string& folder) {
  std::string upper = folder;
  if (!upper.empty()) CharUpperA(&upper[0]);
  return upper;
}

std::string recordedShowCommand(int showCommand) { return std::to_string(showCommand); }

std::string standInStateFolder(const std::string& libraryFolder, const std::string& /*stateHome*/) {
  return libraryFolder;
}

TempDir::TempDir() {
  char base[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, base);
  // Shared by all objects of the process, so two folders made within one clock tick still get
  // different names.
  static unsigned counter = 0;
  // A name is taken only by a folder left from an earlier run; a few tries find a free one, and
  // more fail only when folders cannot be created there at all.
  constexpr int kAttempts = 100;
  DWORD error = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::ostringstream name;
    // The base from GetTempPathA already ends in a backslash. Process 12 at tick 500 first tries
    // "tmqtest-12-500-1".
    name << base << "tmqtest-" << GetCurrentProcessId() << "-" << GetTickCount() << "-" << ++counter;
    if (CreateDirectoryA(name.str().c_str(), nullptr)) {
      path_ = name.str();
      return;
    }
    // Fetched at once, before another call can change the last error.
    error = GetLastError();
  }
  ADD_FAILURE() << "no temporary folder could be created in " << base << " (last error " << error << ")";
}

TempDir::~TempDir() {
  // The check must stay: an empty path would make removeTree search "\*", the root of the current
  // drive.
  if (!path_.empty()) removeTree(path_);
}

bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool isFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so it must be ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void makeFolder(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

void removeFile(const std::string& path) { DeleteFileA(path.c_str()); }

bool copyFile(const std::string& from, const std::string& to) {
  return CopyFileA(from.c_str(), to.c_str(), FALSE) != FALSE;
}

std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  std::sort(names.begin(), names.end());
  return names;
}

// An empty file is no program image: the shell and CreateProcess refuse it.
void writeBrokenProgram(const std::string& path) { writeTextFile(path, ""); }

std::optional<std::string> environmentValue(const char* name) {
  std::string buffer(32768, '\0');
  // An empty variable also gives length 0, so a stale "not found" error must be cleared to tell
  // the two apart.
  SetLastError(ERROR_SUCCESS);
  const DWORD length = GetEnvironmentVariableA(name, &buffer[0], static_cast<DWORD>(buffer.size()));
  if (length == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
  // On success the length leaves out the terminator; a length that reaches the buffer size means
  // that the value did not fit.
  if (length >= buffer.size()) return std::nullopt;
  buffer.resize(length);
  return buffer;
}

void setEnvironmentValue(const char* name, const char* value) { SetEnvironmentVariableA(name, value); }

// The shell already looks in the calling program's folder.
ScopedTestProgramsOnPath::ScopedTestProgramsOnPath() = default;
ScopedTestProgramsOnPath::~ScopedTestProgramsOnPath() = default;

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& folder) {
  char current[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, current);
  if (length > 0 && length < MAX_PATH) previous_ = current;
  SetCurrentDirectoryA(folder.c_str());
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  if (!previous_.empty()) SetCurrentDirectoryA(previous_.c_str());
}

}  // namespace testsupport
