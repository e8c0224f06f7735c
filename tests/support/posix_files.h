// Folders, files and the environment for the native tests that drive libtmquivw.so and the
// stand-ins: the POSIX side of what test_files.h gives the tests under Wine.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

// A fresh folder under the temporary folder, removed with all it holds at destruction.
class PosixTempDir {
 public:
  PosixTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tmqtest.XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    EXPECT_FALSE(path_.empty()) << "no temporary folder";
  }
  ~PosixTempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  PosixTempDir(const PosixTempDir&) = delete;
  PosixTempDir& operator=(const PosixTempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline void writeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << input.rdbuf();
  return bytes.str();
}

// The file's lines without their CR LF, once it holds at least `count` of them or 10 seconds
// have passed (the bound only matters when a test fails).
inline std::vector<std::string> waitForLines(const std::string& path, size_t count) {
  std::vector<std::string> lines;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    lines.clear();
    std::istringstream text(readFile(path));
    for (std::string line; std::getline(text, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    if (lines.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return lines;
}

inline std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream text(line);
  for (std::string item; std::getline(text, item, '\t');) fields.push_back(item);
  return fields;
}

}  // namespace testsupport
