// A registry value set for the life of a test, then put back as it was (or removed).
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace testsupport {

class ScopedRegistryValue {
 public:
  // Sets `valueName` (null: the key's default value) of `keyPath` under `root`, creating the
  // key when it is missing, to `data` bytes of `type` (REG_SZ data should hold its terminator).
  ScopedRegistryValue(HKEY root, const std::string& keyPath, const char* valueName, const std::string& data,
                      DWORD type = REG_SZ);
  // Removes the value for the life of the test.
  ScopedRegistryValue(HKEY root, const std::string& keyPath, const char* valueName);
  ~ScopedRegistryValue();
  ScopedRegistryValue(const ScopedRegistryValue&) = delete;
  ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

  // A REG_SZ's bytes with the terminator.
  static std::string text(const std::string& value) { return std::string(value.c_str(), value.size() + 1); }

 private:
  void save();

  HKEY root_;
  std::string keyPath_;
  bool hasName_;
  std::string valueName_;
  bool hadValue_ = false;
  DWORD previousType_ = REG_NONE;
  std::vector<BYTE> previousData_;
};

}  // namespace testsupport
