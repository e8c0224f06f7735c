/*
 * Loads libraries purely as data and reads their strings through Win32; a loaded module stays
 * mapped until it is given to freeResourceModule.
 */
#include "platform/resources.h"

#include "platform/win/windows_support.h"

namespace platform {

ResourceModule loadResourceModule(const char* path) {
  return LoadLibraryExA(path, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

int loadString(ResourceModule module, uint32_t id, char* buffer, int size) {
  return LoadStringA(static_cast<HMODULE>(module), id, buffer, size);
}

void freeResourceModule(ResourceModule module) { FreeLibrary(static_cast<HMODULE>(module)); }

}  // namespace platform
