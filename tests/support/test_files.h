// Files, folders, logs, profiles and environment for the tests that drive the real module and
// its stand-ins, on both platforms. The backends (test_files_win.cc, test_files_posix.cc) hold
// only what differs: folders, the environment, the separator, program names and how a started
// program is spelt and recorded.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The folder of the running test program (where the module and the stand-ins are built).
std::string executableFolder();

// The platform's path separator: '\' on Windows, '/' on POSIX.
char pathSeparator();
// `folder` and `name` joined by the separator; '/' inside `name` becomes the separator too, so
// that tests spell relative paths once for both platforms.
std::string joinPath(const std::string& folder, const std::string& name);
// A program's file name from its stem: "lumsess.exe" on Windows, "lumsess" on POSIX, as the
// stand-ins are built and as the launch records name them.
std::string programFile(const std::string& stem);
// Where the platform's profile operations put a file name without a folder: the Windows folder
// on Windows, the working directory on POSIX.
std::string bareFileNameFolder();
// Whether the file system takes names that differ only in letter case for one name: yes on
// Windows, no on POSIX.
bool fileNamesIgnoreCase();
// A shared library's file name from its stem: "tmqad1.dll" on Windows, "libtmqad1.so" on POSIX.
std::string libraryFile(const std::string& stem);
// A folder as the module spells it in a program's path: upper-cased on Windows, where file
// names ignore case; as it stands on POSIX, where an upper-cased path names another file.
std::string upperCasedWhereCaseIsIgnored(const std::string& folder);
// The show command as a recording program's launch record gives it: the number on Windows;
// "NULL" on POSIX, where a program is given none.
std::string recordedShowCommand(int showCommand);
// Where a stand-in library in `libraryFolder` keeps its store and profiles when the environment
// names no store: that folder on Windows; on POSIX "tmquivw" in `stateHome`, the XDG_STATE_HOME
// that the caller has set.
std::string standInStateFolder(const std::string& libraryFolder, const std::string& stateHome);

// A fresh folder under the temporary folder, removed with all it holds at destruction. When none
// can be created after a bounded number of tries, the running test fails and path() is empty.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // A path below the folder; `name` may hold '/' between its parts.
  std::string file(const std::string& name) const { return joinPath(path_, name); }

 private:
  std::string path_;
};

void writeTextFile(const std::string& path, const std::string& content);
// The lines, each ended by CR LF, as INI files and the module's own writes have them.
std::string crlfLines(const std::vector<std::string>& lines);
// The file's bytes, or "" when it cannot be read.
std::string readTextFile(const std::string& path);
bool fileExists(const std::string& path);
bool isFolder(const std::string& path);
void makeFolder(const std::string& path);
void removeFile(const std::string& path);
// Copies a file, executable bits included, replacing what is at `to`; false when it failed.
bool copyFile(const std::string& from, const std::string& to);
// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> folderEntries(const std::string& folder);
// Makes an empty file that the platform cannot start as a program although it looks like one
// (on POSIX it is marked executable).
void writeBrokenProgram(const std::string& path);

// The file's lines without their CR LF; none when it is missing.
std::vector<std::string> readLines(const std::string& path);
// A log line's TAB-separated fields.
std::vector<std::string> splitFields(const std::string& line);
// Waits, at most `timeoutMilliseconds`, until the file holds at least `count` lines, and gives
// them (fewer when the time ran out). The bound only matters when a test fails; it is generous
// because each started program is a new Wine process, and a machine busy with other tests may
// take long over a few dozen of them.
std::vector<std::string> waitForLines(const std::string& path, size_t count, int timeoutMilliseconds = 45000);
void sleepMilliseconds(int milliseconds);

// One key of an INI file through the platform's profile operations, or nothing when the file,
// section or key is missing; and a write (a null value removes the key, a null key the section).
std::optional<std::string> profileValue(const std::string& file, const std::string& section, const std::string& key);
void setProfileValue(const std::string& file, const std::string& section, const char* key, const char* value);

// Sets (or, with a null value, removes) an environment variable for the life of the object,
// then restores it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ScopedEnvironment(const char* name, const std::string& value) : ScopedEnvironment(name, value.c_str()) {}
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// For the life of the object, a program start finds the stand-in programs built beside the test
// program by their bare names: the Windows shell looks in the calling program's folder anyway;
// on POSIX, where a bare name is looked for along PATH, that folder goes first on PATH.
class ScopedTestProgramsOnPath {
 public:
  ScopedTestProgramsOnPath();
  ~ScopedTestProgramsOnPath();
  ScopedTestProgramsOnPath(const ScopedTestProgramsOnPath&) = delete;
  ScopedTestProgramsOnPath& operator=(const ScopedTestProgramsOnPath&) = delete;

 private:
  std::unique_ptr<ScopedEnvironment> path_;
};

// Makes `folder` the process's current directory for the life of the object, then goes back.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::string& folder);
  ~ScopedCurrentDirectory();
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

 private:
  std::string previous_;
};

// The variable's value, or nothing when it is not set.
std::optional<std::string> environmentValue(const char* name);
// Sets (a null value: removes) a variable for the rest of the process.
void setEnvironmentValue(const char* name, const char* value);

}  // namespace testsupport
