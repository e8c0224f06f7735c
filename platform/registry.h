// Reading one registry value.
//
// On Windows: RegOpenKeyExA, RegQueryValueExA and RegCloseKey. On POSIX the keys come from a
// registry editor's export (platform/posix/registry_file.h): TMQ_REGISTRY_FILE for both roots, else
// HKEY_CURRENT_USER from $XDG_CONFIG_HOME/tmq/registry.reg and HKEY_LOCAL_MACHINE from the first
// tmq/registry.reg along $XDG_CONFIG_DIRS; a failed query leaves the buffer as it was. The reads
// keep the Windows reads' results: key names compared without regard to ASCII case, a key
// present when the file names it or one of its subkeys, the value's bytes as RegQueryValueExA
// gives them (a text with its terminator, a dword as four bytes, the size counted with the
// terminator) and its type as the file gives it; a value too long for the buffer is a failure, a
// key opened without the query right gives no value, and without a buffer the query gives the
// size. A file that names any key under HKLM\Software\WOW6432Node (one line that makes or deletes
// such a key is enough) is an export from 64-bit Windows, where this 32-bit module sees only that
// view: a machine key under Software\ is then read from Software\WOW6432Node\ alone, so a key or
// value that only the plain key holds, or that the file deleted from the view, is missing. A
// file that names no such key is read through the plain keys.
#pragma once

#include <cstdint>

namespace platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// Access masks, as the platform numbers them.
constexpr uint32_t kRegistryQueryValue = 0x0001;  // KEY_QUERY_VALUE
constexpr uint32_t kRegistryRead = 0x20019;       // KEY_READ

// Value types, as the platform numbers them.
constexpr uint32_t kRegistryText = 1;            // REG_SZ
constexpr uint32_t kRegistryExpandableText = 2;  // REG_EXPAND_SZ, with %NAME% references to expand

struct RegistryRead {
  bool keyOpened = false;
  bool valueRead = false;  // false for a missing value and for one too long for the buffer
  uint32_t dataSize = 0;   // bytes stored, terminator included, when valueRead
  uint32_t type = 0;       // the value's type (kRegistryText, ...), when valueRead
};

// Opens `keyPath` under `root` with options 0 and `access`, queries `valueName` (null: the
// key's default value) once into `buffer` of `bufferSize` bytes, and closes the key. The value's
// type is reported, not examined, and the buffer is not terminated beyond what the value holds.
RegistryRead readRegistryValue(RegistryRoot root, const char* keyPath, const char* valueName, uint32_t access,
                               char* buffer, uint32_t bufferSize);

}  // namespace platform
