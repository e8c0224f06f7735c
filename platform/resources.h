// Resource-only libraries and their string resources.
//
// On Windows: LoadLibraryExA as a data file, LoadStringA and FreeLibrary. On POSIX the file is
// read into memory and its string resources are read from its bytes (platform/posix/string_resources.h),
// as UTF-8, cut as LoadStringA cuts; a bare file name is read from the folder of the library that
// holds this code (libtmquivw.so), never from the working directory. The file is taken when it is
// a regular file of at most 16 MiB, its path under kMaxPath characters, and it starts with the
// DOS and PE headers.
#pragma once

#include <cstdint>

namespace platform {

using ResourceModule = void*;

// Loads a library as a data file, so that none of its code ever runs; only its resources are
// used. Null when it cannot be loaded.
ResourceModule loadResourceModule(const char* path);

// Loads string `id` into `buffer` of `size` bytes: cut to fit and always terminated; empty when
// the string is missing. Gives the number of characters copied.
int loadString(ResourceModule module, uint32_t id, char* buffer, int size);

void freeResourceModule(ResourceModule module);

}  // namespace platform
