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

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
  return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

RegistryFileLookup lookUp(std::string_view bytes, RegistryRoot root, const std::string& keyPath,
                          const char* valueName) {
  // A 32-bit program on 64-bit Windows reads HKLM\Software from Software\WOW6432Node, so an
  // export from such a machine holds its keys there, and the plain key is the 64-bit view, which
  // such a program never sees.
  constexpr const char* kSoftware = "Software\\";
  if (root == RegistryRoot::LocalMachine && startsWithIgnoringCase(keyPath, kSoftware)) {
    RegistryFileLookup found = findRegistryFileValue(
        bytes, root, "Software\\WOW6432Node\\" + keyPath.substr(std::strlen(kSoftware)), valueName);
    if (found.keyFound) return found;
  }
  return findRegistryFileValue(bytes, root, keyPath, valueName);
}

}  // namespace

RegistryRead readRegistryValue(RegistryRoot root, const char* keyPath, const char* valueName, uint32_t access,
                               char* buffer, uint32_t bufferSize) {
  RegistryRead result;
  const std::string path = keyPath == nullptr ? "" : keyPath;
  const std::optional<std::string> bytes = registryFileBytes(root);
  const RegistryFileLookup found = lookUp(bytes ? std::string_view(*bytes) : std::string_view(), root, path, valueName);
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
