// INI files, read and written key by key with the platform's private-profile operations.
//
// On Windows: GetPrivateProfileStringA and WritePrivateProfileStringA. A file name without a
// folder lies in the Windows folder; section and key names are matched without regard to case;
// a read drops the blanks around a value and one pair of enclosing quotes, and cuts it to fit.
#pragma once

#include <cstdint>

namespace platform {

// Reads one key into `buffer` (`size` bytes, always terminated); `fallback` when the file,
// section or key is missing. Gives the number of characters copied.
uint32_t readProfileString(const char* section, const char* key, const char* fallback, char* buffer,
                           uint32_t size, const char* file);

// Writes one key, creating the file and the section when they are missing. On failure gives
// false, and lastErrorCode() tells why.
bool writeProfileString(const char* section, const char* key, const char* value, const char* file);

}  // namespace platform
