#include "standins/common/standin_support.h"

#include <cstdlib>
#include <vector>

#include "platform/windows_support.h"

namespace standin {

Lock::Lock() : section_(new CRITICAL_SECTION) { InitializeCriticalSection(static_cast<CRITICAL_SECTION*>(section_)); }

Lock::~Lock() {
  DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(section_));
  delete static_cast<CRITICAL_SECTION*>(section_);
}

void Lock::lock() { EnterCriticalSection(static_cast<CRITICAL_SECTION*>(section_)); }

void Lock::unlock() { LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(section_)); }

std::string folderOfModuleContaining(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<const char*>(address), &module);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(module, path, MAX_PATH);
  std::string folder(path);
  const std::string::size_type slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

std::string environmentValue(const char* name) {
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return std::string();
  std::vector<char> value(size);
  const DWORD length = GetEnvironmentVariableA(name, value.data(), size);
  return length < size ? std::string(value.data(), length) : std::string();
}

std::string findConfigFile(const char* variable, const std::string& folder, const char* fileName) {
  std::string file = environmentValue(variable);
  if (!file.empty()) return file;
  file = folder + "\\" + fileName;
  return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES ? file : std::string();
}

bool readKey(const std::string& file, const char* section, const char* key, std::string* value) {
  if (file.empty()) return false;
  static const char kMissing[] = "\x01<missing>";
  std::vector<char> buffer(32768);
  GetPrivateProfileStringA(section, key, kMissing, buffer.data(), static_cast<DWORD>(buffer.size()),
                           file.c_str());
  if (std::string(buffer.data()) == kMissing) return false;
  *value = buffer.data();
  return true;
}

int32_t readIntKey(const std::string& file, const char* section, const char* key, int32_t fallback) {
  std::string value;
  if (!readKey(file, section, key, &value)) return fallback;
  return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

std::string field(const char* text) { return text ? field(std::string(text)) : std::string("NULL"); }

std::string field(const std::string& text) {
  std::string clean(text);
  for (char& c : clean)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return clean;
}

std::string number(int64_t value) { return std::to_string(value); }

void appendLine(const std::string& path, const std::string& line) {
  if (path.empty()) return;
  platform::ScopedFileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  // Appends from several processes at once can lose a line under Wine (two writers find the same
  // end), so finding the end and writing there happen under a lock on the whole file.
  OVERLAPPED whole = {};
  if (!LockFileEx(file.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) return;
  const std::string text = line + "\r\n";
  DWORD written = 0;
  if (SetFilePointer(file.get(), 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER)
    WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  UnlockFileEx(file.get(), 0, MAXDWORD, MAXDWORD, &whole);
}

void logCall(const char* library, int ordinal, std::initializer_list<std::string> fields) {
  std::string line = std::string(library) + "\t" + std::to_string(ordinal);
  for (const std::string& item : fields) line += "\t" + item;
  appendLine(environmentValue("TMQ_CALL_LOG"), line);
}

}  // namespace standin
