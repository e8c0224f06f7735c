// Registry values looked up in the text of a registry file as the Windows registry editor exports
// it. A pure function over the file's bytes, for the POSIX backend of platform/registry.h.
//
// The file: UTF-16LE with its byte-order mark, or UTF-8 (a byte-order mark skipped) or other
// 8-bit text as it stands; first "Windows Registry Editor Version 5.00" or "REGEDIT4"; lines
// end in CR LF, LF or CR; blank lines and lines starting with ";" are skipped. A key line
// "[HKEY_LOCAL_MACHINE\path]" or "[HKEY_CURRENT_USER\path]" starts a key (and makes its parents
// exist); "[-…]" deletes a key with its subkeys. Its values follow as "Name"=data, the default
// value as @=data (or ""=data): data is "text" (REG_SZ; \\ and \" stand for \ and "), dword:
// and 1 to 8 hex digits (REG_DWORD), hex:bytes (REG_BINARY) or hex(N):bytes (type N), the bytes
// two hex digits each, separated by commas, a line ending in \ continued on the next; - deletes
// the value. Lines are taken in order, so a later one wins. Key and value names are compared
// without regard to ASCII case.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace platform {

struct RegistryFileValue {
  uint32_t type = 0;  // REG_SZ 1, REG_EXPAND_SZ 2, REG_BINARY 3, REG_DWORD 4, REG_MULTI_SZ 7, …
  // The bytes that RegQueryValueExA gives for it, in the narrow text of POSIX (UTF-8): a text
  // with its terminator; the UTF-16 bytes of a string type (1, 2, 7) of a version 5 file
  // converted; everything else as the file spells it.
  std::string data;
};

struct RegistryFileLookup {
  bool keyFound = false;
  // A key line, one that makes a key or one that deletes it, names the key or one of its
  // subkeys: the file speaks of that part of the tree, whatever is left of it at the end.
  bool keyNamed = false;
  std::optional<RegistryFileValue> value;  // nothing when missing, deleted or malformed
};

// Looks up `valueName` (null or empty: the key's default value) of `keyPath` under `root`. A file
// without its first line holds nothing; a line that cannot be read is skipped, and a value whose
// data cannot be read counts as missing. One pass over the lines, a line at a time: time linear in
// the file's size, and memory beyond the bytes given that of one line (converted, in a UTF-16
// file) and of the value looked for.
RegistryFileLookup findRegistryFileValue(std::string_view fileBytes, RegistryRoot root, std::string_view keyPath,
                                         const char* valueName);

}  // namespace platform
