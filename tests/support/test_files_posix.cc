#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace testsupport {

std::string executableFolder() {
  char path[PATH_MAX] = {};
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink adds no terminator, so the length it returns bounds the string; on failure the folder
  // comes out empty.
  const std::string full(path, length > 0 ? static_cast<size_t>(length) : 0);
  return full.substr(0, full.find_last_of('/'));
}

char pathSeparator() { return '/'; }

std::string programFile(const std::string& stem) { return stem; }

std::string bareFileNameFolder() {
  char folder[PATH_MAX] = {};
  return getcwd(folder, sizeof folder) != nullptr ? std::string(folder) : std::string();
}

bool fileNamesIgnoreCase() { return false; }

std::string libraryFile(const std::string& stem) { return "lib" + stem + ".so"; }

std::string upperCasedWhereCaseIsIgnored(const std::string& folder) { return folder; }

std::string recordedShowCommand(int /*showCommand*/) { return "NULL"; }

std::string standInStateFolder(const std::string& /*libraryFolder*/, const std::string& stateHome) {
  return stateHome + "/tmquivw";
}

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. mkdtemp replaces the six X's in place, so the pattern must be
  // writable, and afterwards it holds the real name.
  std::string pattern = std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/tmqtest-XXXXXX";
  if (mkdtemp(&pattern[0]) != nullptr)
    path_ = pattern;
  else
    ADD_FAILURE() << "no temporary folder could be created from " << pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload keeps file system errors from being thrown out of the destructor.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

bool fileExists(const std::string& path) {
  struct stat status;
  // lstat does not follow links, so a dangling link still counts as existing; isFolder uses stat
  // and does follow them.
  return lstat(path.c_str(), &status) == 0;
}

bool isFolder(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

void makeFolder(const std::string& path) { mkdir(path.c_str(), 0777); }

void removeFile(const std::string& path) { unlink(path.c_str()); }

bool copyFile(const std::string& from, const std::string& to) {
  std::error_code error;
  return std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
}

std::vector<std::string> folderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// An empty executable file has no format that exec knows.
void writeBrokenProgram(const std::string& path) {
  writeTextFile(path, "");
  chmod(path.c_str(), 0755);
}

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void setEnvironmentValue(const char* name, const char* value) {
  if (value != nullptr)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedTestProgramsOnPath::ScopedTestProgramsOnPath() {
  const std::optional<std::string> searchPath = environmentValue("PATH");
  // With PATH at "/usr/bin" the value is the folder followed by ":/usr/bin". Without an old value
  // no colon is added, since an empty entry would mean the working directory.
  path_ = std::make_unique<ScopedEnvironment>(
      "PATH", executableFolder() + (searchPath && !searchPath->empty() ? ":" + *searchPath : std::string()));
}

ScopedTestProgramsOnPath::~ScopedTestProgramsOnPath() = default;

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& folder)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(folder);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace testsupport
