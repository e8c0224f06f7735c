#include "tests/support/test_files.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <windows.h>

namespace testsupport {
namespace {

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

TempDir::TempDir() {
  char base[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, base);
  static unsigned counter = 0;
  // A name is taken only by a folder left from an earlier run; a few tries find a free one, and
  // more fail only when folders cannot be created there at all.
  constexpr int kAttempts = 100;
  DWORD error = 0;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::ostringstream name;
    name << base << "tmqtest-" << GetCurrentProcessId() << "-" << GetTickCount() << "-" << ++counter;
    if (CreateDirectoryA(name.str().c_str(), nullptr)) {
      path_ = name.str();
      return;
    }
    error = GetLastError();
  }
  ADD_FAILURE() << "no temporary folder could be created in " << base << " (last error " << error << ")";
}

TempDir::~TempDir() {
  if (!path_.empty()) removeTree(path_);
}

void writeTextFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
}

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string readTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

bool fileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void makeFolder(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

void removeFile(const std::string& path) { DeleteFileA(path.c_str()); }

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream content(readTextFile(path));
  std::string line;
  while (std::getline(content, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::vector<std::string> waitForLines(const std::string& path, size_t count, int timeoutMilliseconds) {
  const DWORD start = GetTickCount();
  std::vector<std::string> lines = readLines(path);
  while (lines.size() < count && static_cast<int>(GetTickCount() - start) < timeoutMilliseconds) {
    Sleep(20);
    lines = readLines(path);
  }
  return lines;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
  char buffer[32768];
  const DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  hadPrevious_ = length > 0 && length < sizeof buffer;
  if (hadPrevious_) previous_.assign(buffer, length);
  SetEnvironmentVariableA(name, value.c_str());
}

ScopedEnvironment::~ScopedEnvironment() {
  SetEnvironmentVariableA(name_.c_str(), hadPrevious_ ? previous_.c_str() : nullptr);
}

}  // namespace testsupport
