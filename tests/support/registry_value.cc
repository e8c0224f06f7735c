#include "tests/support/registry_value.h"

namespace testsupport {

ScopedRegistryValue::ScopedRegistryValue(HKEY root, const std::string& keyPath, const char* valueName,
                                         const std::string& data, DWORD type)
    : root_(root), keyPath_(keyPath), hasName_(valueName != nullptr), valueName_(valueName ? valueName : "") {
  save();
  HKEY key = nullptr;
  if (RegCreateKeyExA(root_, keyPath_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
    RegSetValueExA(key, valueName, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
    RegCloseKey(key);
  }
}

ScopedRegistryValue::ScopedRegistryValue(HKEY root, const std::string& keyPath, const char* valueName)
    : root_(root), keyPath_(keyPath), hasName_(valueName != nullptr), valueName_(valueName ? valueName : "") {
  save();
  HKEY key = nullptr;
  if (RegOpenKeyExA(root_, keyPath_.c_str(), 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueA(key, valueName);
    RegCloseKey(key);
  }
}

void ScopedRegistryValue::save() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(root_, keyPath_.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return;
  DWORD size = 0;
  const char* name = hasName_ ? valueName_.c_str() : nullptr;
  if (RegQueryValueExA(key, name, nullptr, &previousType_, nullptr, &size) == ERROR_SUCCESS) {
    previousData_.resize(size);
    hadValue_ = RegQueryValueExA(key, name, nullptr, &previousType_, previousData_.data(), &size) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
}

ScopedRegistryValue::~ScopedRegistryValue() {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root_, keyPath_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return;
  const char* name = hasName_ ? valueName_.c_str() : nullptr;
  if (hadValue_)
    RegSetValueExA(key, name, 0, previousType_, previousData_.data(), static_cast<DWORD>(previousData_.size()));
  else
    RegDeleteValueA(key, name);
  RegCloseKey(key);
}

}  // namespace testsupport
