#include "platform/resources.h"

#include <string>

#include "platform/posix_support.h"
#include "platform/string_resources.h"

namespace platform {

namespace {
// A message module is a few kilobytes; a file far larger than any is not one.
constexpr size_t kMaxResourceFile = size_t{16} * 1024 * 1024;
}  // namespace

ResourceModule loadResourceModule(const char* path) {
  if (path == nullptr) return nullptr;
  std::optional<std::string> bytes = readFileBytes(path, kMaxResourceFile);
  if (!bytes || !isPortableExecutable(*bytes)) return nullptr;
  return new std::string(std::move(*bytes));
}

int loadString(ResourceModule module, uint32_t id, char* buffer, int size) {
  if (module == nullptr) return 0;
  return loadStringResource(*static_cast<const std::string*>(module), id, buffer, size);
}

void freeResourceModule(ResourceModule module) { delete static_cast<std::string*>(module); }

}  // namespace platform
