/*
 * Reads and writes the real registry through the ANSI calls, opening the key for each operation
 * with just the access it needs and closing it again. Failures are not reported: a write that
 * fails leaves things as they are, and a read that fails gives a value whose present is false. A
 * null value name is passed on and means the key's default value.
 */
#include <windows.h>

#include <vector>

#include "tests/support/registry_value.h"

namespace testsupport {
namespace {

HKEY rootKey(RegistryRoot root) { return root == RegistryRoot::kCurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE; }

}  // namespace

void setRegistryValue(RegistryRoot root, const std::string& keyPath, const char* valueName, const std::string& data,
                      uint32_t type) {
  HKEY key = nullptr;
  // Opens the key if it exists, and otherwise creates it together with its missing parents.
  if (RegCreateKeyExA(rootKey(root), keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  // The bytes are stored as given, so a text must already hold its terminator, as registryText
  // makes it.
  RegSetValueExA(key, valueName, 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
}

void removeRegistryValue(RegistryRoot root, const std::string& keyPath, const char* valueName) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(rootKey(root), keyPath.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueA(key, valueName);
  RegCloseKey(key);
}

void createRegistryKey(RegistryRoot root, const std::string& keyPath) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(rootKey(root), keyPath.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS)
    RegCloseKey(key);
}

void removeRegistryKey(RegistryRoot root, const std::string& keyPath) { RegDeleteKeyA(rootKey(root), keyPath.c_str()); }

RegistryValue registryValue(RegistryRoot root, const std::string& keyPath, const char* valueName) {
  RegistryValue value;
  HKEY key = nullptr;
  if (RegOpenKeyExA(rootKey(root), keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return value;
  DWORD type = REG_NONE;
  DWORD size = 0;
  // The first query passes no buffer and learns the size; the second fetches the data. An empty
  // value succeeds with size 0 and is still reported as present.
  if (RegQueryValueExA(key, valueName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
    std::vector<BYTE> data(size);
    if (RegQueryValueExA(key, valueName, nullptr, &type, data.data(), &size) == ERROR_SUCCESS) {
      value.present = true;
      value.type = type;
      // The second query has set size to the bytes it delivered, and the length is passed because
      // the data may hold zero bytes.
      value.data.assign(reinterpret_cast<const char*>(data.data()), size);
    }
  }
  RegCloseKey(key);
  return value;
}

}  // namespace testsupport
