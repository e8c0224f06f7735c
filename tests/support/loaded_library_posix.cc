/*
 * Holds one dlopen handle for the object's life; with RTLD_NOW an unresolved function fails the
 * load, not a later call.
 */
#include <dlfcn.h>

#include "tests/support/loaded_library.h"

namespace testsupport {

LoadedLibrary::LoadedLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}

LoadedLibrary::~LoadedLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* LoadedLibrary::entry(int, const char* name) const { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

}  // namespace testsupport
