#include "platform/registry.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/posix_support.h"
#include "platform/posix/registry_file.h"

namespace platform {

namespace {

// A registry export of a few keys is a few kilobytes; a far larger file is not read.
constexpr size_t kMaxRegistryFile = size_t{16} * 1024 * 1024;
constexpr const char* kRegistryFileName = "/tmq/registry.reg";

// An environment folder as the XDG rules take it: set, not empty, absolute.
std::optional<std::string> absoluteFolder(const char* value) {
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::string(value);
}

// The per-user file: under $XDG_CONFIG_HOME, else ~/.config.
std::optional<std::string> userFileBytes() {
  std::optional<std::string> folder = absoluteFolder(std::getenv("XDG_CONFIG_HOME"));
  if (!folder) {
    const std::optional<std::string> home = absoluteFolder(std::getenv("HOME"));
    if (!home) return std::nullopt;
    folder = *home + "/.config";
  }
  return readFileBytes(*folder + kRegistryFileName, kMaxRegistryFile);
}

// The machine-wide file: the first one that can be read along $XDG_CONFIG_DIRS, the most
// important folder first, else /etc/xdg.
std::optional<std::string> machineFileBytes() {
  const char* variable = std::getenv("XDG_CONFIG_DIRS");
  const std::string folders = variable != nullptr && variable[0] != '\0' ? variable : "/etc/xdg";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::optional<std::string> folder = absoluteFolder(folders.substr(start, end - start).c_str());
    if (folder) {
      std::optional<std::string> bytes = readFileBytes(*folder + kRegistryFileName, kMaxRegistryFile);
      if (bytes) return bytes;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> registryFileBytes(RegistryRoot root) {
  const char* single = std::getenv("TMQ_REGISTRY_FILE");
  if (single != nullptr && single[0] != '\0') return readFileBytes(single, kMaxRegistryFile);
  return root == RegistryRoot::CurrentUser ? userFileBytes() : machineFileBytes();
}

// Whether `path` is `name` or lies under it, as the registry compares names.
bool isUnder(const std::string& path, const char* name) {
  const size_t length = std::strlen(name);
  return strncasecmp(path.c_str(), name, length) == 0 && (path.size() == length || path[length] == '\\');
}

// The key that a 32-bit program reads for `keyPath`. On 64-bit Windows it reads HKLM\Software
// from HKLM\Software\WOW6432Node and never sees the plain keys, the 64-bit view; an export from
// such a machine names WOW6432Node keys, one from 32-bit Windows names none. So a file that names
// any, made or deleted, is read through that view alone, and one key deleted there does not show
// its 64-bit namesake.
std::string keyInView(std::string_view bytes, RegistryRoot root, const std::string& keyPath) {
  constexpr const char* kSoftware = "Software";
  constexpr const char* kView = "Software\\WOW6432Node";
  if (root != RegistryRoot::LocalMachine || !isUnder(keyPath, kSoftware) || isUnder(keyPath, kView)) return keyPath;
  if (!findRegistryFileValue(bytes, root, kView, nullptr).keyNamed) return keyPath;
  return kView + keyPath.substr(std::strlen(kSoftware));
}

}  // namespace

RegistryRead readRegistryValue(RegistryRoot root, const char* keyPath, const char* valueName, uint32_t access,
                               char* buffer, uint32_t bufferSize) {
  RegistryRead result;
  const std::string path = keyPath == nullptr ? "" : keyPath;
  const std::optional<std::string> bytes = registryFileBytes(root);
  const std::string_view fileBytes = bytes ? std::string_view(*bytes) : std::string_view();
  const RegistryFileLookup found = findRegistryFileValue(fileBytes, root, keyInView(fileBytes, root, path), valueName);
  if (!found.keyFound && !path.empty()) return result;
  result.keyOpened = true;
  // A key opened without the right to query gives no value, as on Windows (access denied).
  if ((access & kRegistryQueryValue) == 0 || !found.value) return result;
  const std::string& data = found.value->data;
  // As RegQueryValueExA: no buffer asks for the size only; one too small (ERROR_MORE_DATA) is a
  // failure, and here it is left as it was.
  if (buffer != nullptr) {
    if (data.size() > bufferSize) return result;
    // The value's bytes as stored, as RegQueryValueExA gives them: a string value's bytes already
    // end in its terminator, and a binary value has none to add.
    // NOLINTNEXTLINE(bugprone-not-null-terminated-result): the stored bytes, terminator included
    std::memcpy(buffer, data.data(), data.size());
  }
  result.valueRead = true;
  result.dataSize = static_cast<uint32_t>(data.size());
  result.type = found.value->type;
  return result;
}

}  // namespace platform
