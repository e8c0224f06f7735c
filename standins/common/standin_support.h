// What every stand-in of the suite's closed parts shares: finding its configuration, reading it,
// and appending whole lines to the logs that tests read. The portable part is
// standin_support.cc; what the platform gives is in standin_support_win.cc and _posix.cc.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace standin {

// A lock between the threads of one process. The stand-in libraries for Windows are built with
// the win32-threads runtime, which has no std::mutex.
class Lock {
 public:
  Lock();
  ~Lock();
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  void lock();
  void unlock();

 private:
  void* lock_;  // the platform's lock, kept out of this header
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

// What the platform gives -----------------------------------------------------------------------

// The folder (no trailing separator) of the module that holds `address`.
std::string folderOfModuleContaining(const void* address);

// What a stand-in keeps for the user who runs it: kState what it writes (the administration
// library's store and the profiles), kConfiguration what the user edits (the core library's
// configuration file).
enum class UserFolder { kState, kConfiguration };

// The folder (no trailing separator) of `kind` for the module that holds `address`. On Windows
// the module's own folder, as in the suite's layout. On POSIX the folder "tmquivw" in the user's
// XDG folders: $XDG_STATE_HOME (else ~/.local/state) for kState, $XDG_CONFIG_HOME (else
// ~/.config) for kConfiguration, a variable that is no absolute path being ignored, as the XDG
// rules ask; "" when neither the variable nor HOME gives one. The folder may not exist yet:
// createFolders makes it on first use.
std::string userFolder(UserFolder kind, const void* address);

// The value of an environment variable, or "" when it is not set.
std::string environmentValue(const char* name);

// Whether anything, a file or a folder, is at `path`.
bool pathExists(const std::string& path);

// Creates a folder, on POSIX for its owner alone (mode 0700, as the XDG rules ask of the folders
// they name); nothing happens when it is there already or cannot be made.
void createFolder(const std::string& path);

// Appends `line` and CR LF to `path` in one write under a lock on the file, so that lines of
// several threads or processes never interleave or overwrite each other. Does nothing for an
// empty path.
void appendLine(const std::string& path, const std::string& line);

// A number for the calling thread, the same for the thread's whole life.
uint64_t currentThreadId();

// What a message box gives when its OK button is pressed (IDOK).
constexpr int32_t kMessageBoxOkPressed = 1;

// Shows a message box and waits for it: true, with the button pressed in *result, on Windows.
// False where the platform has no box that a library may show (POSIX): the caller records it.
bool showMessageBox(void* owner, const char* text, const char* caption, uint32_t style, int32_t* result);

// The portable part -------------------------------------------------------------------------------

// The configuration file: the file named by `variable`, else `fileName` in `folder` when there is
// a folder and the file exists, else "" (no file: built-in defaults apply).
std::string findConfigFile(const char* variable, const std::string& folder, const char* fileName);

// Creates `path` and every missing folder above it (createFolder, one after the other).
void createFolders(const std::string& path);

// `fileName` in `folder`, joined with the platform's separator.
std::string pathIn(const std::string& folder, const char* fileName);

// One key of an INI file. Gives false (and leaves *value alone) when the file or key is missing.
bool readKey(const std::string& file, const char* section, const char* key, std::string* value);
// The key read as a decimal integer, or `fallback` when it is missing.
int32_t readIntKey(const std::string& file, const char* section, const char* key, int32_t fallback);
// Writes one key, creating the file and the section when they are missing; false on failure.
bool writeKey(const std::string& file, const char* section, const char* key, const char* value);

// A text field of a log line: TAB, CR and LF become one blank so that a line stays one line; a
// null text is written as NULL. number() gives an integer field in decimal.
std::string field(const char* text);
std::string field(const std::string& text);
std::string number(int64_t value);

// Appends one TAB-separated line to the call log named by TMQ_CALL_LOG, when it is set.
void logCall(const char* library, int ordinal, std::initializer_list<std::string> fields);

}  // namespace standin
