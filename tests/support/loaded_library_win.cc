/*
 * Holds one LoadLibraryA handle for the object's life and looks entries up by ordinal.
 */
#include <windows.h>

#include "tests/support/loaded_library.h"

namespace testsupport {

LoadedLibrary::LoadedLibrary(const std::string& path) : handle_(LoadLibraryA(path.c_str())) {}

LoadedLibrary::~LoadedLibrary() {
  if (handle_ != nullptr) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* LoadedLibrary::entry(int ordinal, const char*) const {
  if (handle_ == nullptr) return nullptr;
  // MAKEINTRESOURCEA passes the number in place of a name pointer.
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), MAKEINTRESOURCEA(ordinal)));
}

}  // namespace testsupport
