// What the fuzz targets share: a failed property stops the run with its reason, so that libFuzzer
// keeps the input; a private folder for the targets that work on files; the INI rules as the
// platform header states them, written out on their own as the targets' oracle.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzz {

[[noreturn]] inline void failProperty(const char* property, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, property);
  std::abort();
}

#define FUZZ_REQUIRE(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzz::failProperty(#condition, __FILE__, __LINE__))

// A folder of this process's own, under TMPDIR when it is set (run_target.sh sets it to a folder
// of the run's own, in memory where the machine has /dev/shm, as the engine flushes every write,
// and removes it afterwards: libFuzzer ends a timed run with _Exit, so no destructor runs then),
// else in /dev/shm or /tmp; removed when the process ends normally.
class PrivateFolder {
 public:
  PrivateFolder() {
    const char* temporary = std::getenv("TMPDIR");
    const char* base = temporary != nullptr && temporary[0] != '\0' ? temporary
                       : access("/dev/shm", W_OK) == 0              ? "/dev/shm"
                                                                    : "/tmp";
    std::string pattern = std::string(base) + "/tmq-fuzz-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  // The targets leave only plain files in it.
  ~PrivateFolder() {
    if (DIR* folder = opendir(path_.c_str())) {
      while (const dirent* entry = readdir(folder))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
          unlink((path_ + "/" + entry->d_name).c_str());
      closedir(folder);
    }
    rmdir(path_.c_str());
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string readFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) failProperty("the fixture file could be written", __FILE__, __LINE__);
}

// The texts a caller can pass: a terminated text ends at its first zero byte.
inline std::string asCallerText(const std::string& bytes) { return std::string(bytes.c_str()); }

inline std::string without(std::string text, const char* characters) {
  std::string kept;
  for (char c : text)
    if (std::string(characters).find(c) == std::string::npos) kept += c;
  return kept;
}

// The INI rules of platform/profile.h. Blanks: space, tab, LF, VT, FF, CR and Ctrl-Z.
inline bool isIniBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\x1a';
}

inline std::string trimmed(const std::string& text) {
  std::string::size_type first = 0, last = text.size();
  while (first < last && isIniBlank(text[first])) ++first;
  while (last > first && isIniBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

inline std::string trimmedFront(const std::string& text) {
  std::string::size_type first = 0;
  while (first < text.size() && isIniBlank(text[first])) ++first;
  return text.substr(first);
}

inline bool sameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::string::size_type i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// What a read into `size` bytes gives for the text after a key's "=": the blanks around it
// dropped, then one pair of enclosing quotes (both double or both single), then cut to the size
// less one.
inline std::string valueAsRead(const std::string& stored, uint32_t size) {
  std::string value = trimmed(stored);
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  return value.substr(0, size - 1);
}

}  // namespace fuzz
