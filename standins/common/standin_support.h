// What every stand-in of the suite's closed parts shares: finding its configuration, reading it,
// and appending whole lines to the logs that tests read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace standin {

// A lock between the threads of one process. The stand-in libraries are built with the
// win32-threads runtime, which has no std::mutex.
class Lock {
 public:
  Lock();
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  void lock();
  void unlock();

 private:
  void* section_;  // a CRITICAL_SECTION, kept out of this header
};

// Holds a Lock for its own lifetime.
class LockGuard {
 public:
  explicit LockGuard(Lock& lock) : lock_(lock) { lock_.lock(); }
  ~LockGuard() { lock_.unlock(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  Lock& lock_;
};

// The folder (no trailing backslash) of the module that holds `address`.
std::string folderOfModuleContaining(const void* address);

// The value of an environment variable, or "" when it is not set.
std::string environmentValue(const char* name);

// The configuration file: the file named by `variable`, else `fileName` in `folder` when it
// exists, else "" (no file: built-in defaults apply).
std::string findConfigFile(const char* variable, const std::string& folder, const char* fileName);

// One key of an INI file. Gives false (and leaves *value alone) when the file or key is missing.
bool readKey(const std::string& file, const char* section, const char* key, std::string* value);
// The key read as a decimal integer, or `fallback` when it is missing.
int32_t readIntKey(const std::string& file, const char* section, const char* key, int32_t fallback);

// A text field of a log line: TAB, CR and LF become one blank so that a line stays one line; a
// null text is written as NULL. number() gives an integer field in decimal.
std::string field(const char* text);
std::string field(const std::string& text);
std::string number(int64_t value);

// Appends `line` and CR LF to `path` in one write under a lock on the file, so that lines of
// several threads or processes never interleave or overwrite each other. Does nothing for an
// empty path.
void appendLine(const std::string& path, const std::string& line);

// Appends one TAB-separated line to the call log named by TMQ_CALL_LOG, when it is set.
void logCall(const char* library, int ordinal, std::initializer_list<std::string> fields);

}  // namespace standin
