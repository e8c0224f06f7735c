#include "platform/resources.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "platform/posix/posix_support.h"
#include "platform/posix/string_resources.h"

namespace platform {

namespace {
// A message module is a few kilobytes; a file far larger than any is not one.
constexpr size_t kMaxResourceFile = size_t{16} * 1024 * 1024;

// A bare name lies beside the library that holds this code (libtmquivw.so), where the suite
// installs its message module, and never in the caller's working directory. Empty when that
// folder cannot be found.
std::string besideThisLibrary(const char* name) {
  Dl_info info = {};
  if (dladdr(reinterpret_cast<const void*>(&besideThisLibrary), &info) == 0 || info.dli_fname == nullptr) return {};
  char resolved[PATH_MAX];
  const std::string library = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
  const size_t slash = library.rfind('/');
  if (slash == std::string::npos) return {};
  return library.substr(0, slash + 1) + name;
}

}  // namespace

ResourceModule loadResourceModule(const char* path) {
  if (path == nullptr) return nullptr;
  const std::string file = std::strchr(path, '/') == nullptr ? besideThisLibrary(path) : std::string(path);
  if (file.empty()) return nullptr;
  std::optional<std::string> bytes = readFileBytes(file, kMaxResourceFile);
  if (!bytes || !isPortableExecutable(*bytes)) return nullptr;
  return new std::string(std::move(*bytes));
}

int loadString(ResourceModule module, uint32_t id, char* buffer, int size) {
  if (module == nullptr) return 0;
  return loadStringResource(*static_cast<const std::string*>(module), id, buffer, size);
}

void freeResourceModule(ResourceModule module) { delete static_cast<std::string*>(module); }

}  // namespace platform
