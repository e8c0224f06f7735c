// The string resources of a Windows library, read from its file's bytes as data: the PE
// headers, the section table, the resource directory (type 6, the block of 16 strings, its first
// language) and the length-prefixed UTF-16 entry. Pure functions over bytes: every offset is
// checked against the file and its section, so a truncated or hostile file gives no string and
// nothing outside `image` is ever read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// True when `image` starts with the DOS and PE headers of a 32- or 64-bit image.
bool isPortableExecutable(std::string_view image);

// String `id` (its low 16 bits, as the platform takes it) as UTF-8; nothing when the image holds
// no such string. An empty string is found, and empty.
std::optional<std::string> findStringResource(std::string_view image, uint32_t id);

// Loads string `id` as LoadStringA does, in UTF-8: cut to `size` - 1 bytes, never inside a
// character, and terminated; a missing string leaves the buffer empty. Gives the bytes copied;
// with no buffer or a size below 1 it gives 0 and writes nothing.
int loadStringResource(std::string_view image, uint32_t id, char* buffer, int size);

}  // namespace platform
