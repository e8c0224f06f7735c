/*
 * Reads one registry value in a single open, query and close, reporting separately whether the key
 * opened and whether the value was read.
 */
#include "platform/registry.h"

#include "platform/win/windows_support.h"

namespace platform {

RegistryRead readRegistryValue(RegistryRoot root, const char* keyPath, const char* valueName, uint32_t access,
                               char* buffer, uint32_t bufferSize) {
  RegistryRead result;
  ScopedRegistryKey key;
  HKEY rootKey = root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  if (RegOpenKeyExA(rootKey, keyPath, 0, access, key.receive()) != ERROR_SUCCESS) return result;
  result.keyOpened = true;
  // Goes in as the buffer's capacity and comes back as the number of bytes stored, including a
  // terminator if the value has one.
  DWORD size = bufferSize;
  DWORD type = REG_NONE;
  result.valueRead =
      RegQueryValueExA(key.get(), valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
  if (result.valueRead) {
    result.dataSize = size;
    result.type = type;
  }
  return result;
}

}  // namespace platform
