// The stand-ins' platform part on Windows.
#include <vector>

#include "platform/win/windows_support.h"
#include "standins/common/standin_support.h"

namespace standin {

// Carries out the shared header's platform functions with ANSI Win32 calls. Both kinds of user
// folder resolve to the folder of the module that holds the given address, so state and
// configuration sit side by side. Log lines are ordered by a lock on the file itself, not by a
// Lock, so writers in other processes wait too. The assertion ties the header's own constant to
// the value MessageBoxA returns.
static_assert(kMessageBoxOkPressed == IDOK, "IDOK");

// A critical section must not move once initialized, so it lives on the heap until the destructor.
// The thread that holds it may enter again, unlike the POSIX mutex.
Lock::Lock() : lock_(new CRITICAL_SECTION) { InitializeCriticalSection(static_cast<CRITICAL_SECTION*>(lock_)); }

Lock::~Lock() {
  DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(lock_));
  delete static_cast<CRITICAL_SECTION*>(lock_);
}

void Lock::lock() { EnterCriticalSection(static_cast<CRITICAL_SECTION*>(lock_)); }

void Lock::unlock() { LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(lock_)); }

std::string folderOfModuleContaining(const void* address) {
  HMODULE module = nullptr;
  // The lookup takes no reference on the module, so there is no handle to free.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<const char*>(address), &module);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, MAX_PATH);
  std::string folder(path);
  const std::string::size_type slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

std::string userFolder(UserFolder, const void* address) { return folderOfModuleContaining(address); }

std::string environmentValue(const char* name) {
  // This size counts the terminator but the later length does not: "abc" gives 4, then 3. A value
  // that grew in between gives "".
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return std::string();
  std::vector<char> value(size);
  const DWORD length = GetEnvironmentVariableA(name, value.data(), size);
  return length < size ? std::string(value.data(), length) : std::string();
}

bool pathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void createFolder(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

void appendLine(const std::string& path, const std::string& line) {
  if (path.empty()) return;
  platform::ScopedFileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  // Appends from several processes at once can lose a line under Wine (two writers find the same
  // end), so finding the end and writing there happen under a lock on the whole file.
  OVERLAPPED whole = {};
  // Waits until other holders release the file; the zero offset and maximum length cover bytes yet
  // to be appended.
  if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) return;
  const std::string text = line + "\r\n";
  DWORD written = 0;
  if (SetFilePointer(file.get(), 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER)
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  UnlockFileEx(file.get(), 0, MAXDWORD, MAXDWORD, &whole);
}

uint64_t currentThreadId() { return GetCurrentThreadId(); }

bool showMessageBox(void* owner, const char* text, const char* caption, uint32_t style, int32_t* result) {
  *result = MessageBoxA(static_cast<HWND>(owner), text, caption, style);
  return true;
}

}  // namespace standin
