// Files, folders, logs and environment for tests that drive the real module under Wine.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The folder of the running test program (where the module and the stand-ins are built).
std::string executableFolder();

// A fresh folder under the temporary folder, removed with all it holds at destruction. When none
// can be created after a bounded number of tries, the running test fails and path() is empty.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

void writeTextFile(const std::string& path, const std::string& content);
// The lines, each ended by CR LF, as INI files and the module's own writes have them.
std::string crlfLines(const std::vector<std::string>& lines);
// The file's bytes, or "" when it cannot be read.
std::string readTextFile(const std::string& path);
bool fileExists(const std::string& path);
void makeFolder(const std::string& path);
void removeFile(const std::string& path);

// The file's lines without their CR LF; none when it is missing.
std::vector<std::string> readLines(const std::string& path);
// A log line's TAB-separated fields.
std::vector<std::string> splitFields(const std::string& line);
// Waits, at most `timeoutMilliseconds`, until the file holds at least `count` lines, and gives
// them (fewer when the time ran out). The bound only matters when a test fails; it is generous
// because each started program is a new Wine process, and a machine busy with other tests may
// take long over a few dozen of them.
std::vector<std::string> waitForLines(const std::string& path, size_t count, int timeoutMilliseconds = 45000);

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::string previous_;
  bool hadPrevious_;
};

}  // namespace testsupport
