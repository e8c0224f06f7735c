// INI files, read and written key by key with the platform's private-profile operations.
//
// On Windows: GetPrivateProfileStringA and WritePrivateProfileStringA. A file name without a
// folder lies in the Windows folder; section and key names are matched without regard to case;
// a read drops the blanks around a value and one pair of enclosing quotes, and cuts it to fit.
//
// On POSIX, an INI engine of our own with the same observable behaviour for what the module does:
// a file name without a folder lies in the working directory; names are matched without regard
// to ASCII case (bytes of 0x80 and above compare exactly); lines end at LF; the first matching
// section and key count. A write keeps every other line byte for byte, writes its own lines with
// CR LF, and replaces the file in one step (a new file beside it, flushed, given the old one's
// permissions, renamed over it) under a lock on the folder, so that concurrent writers lose no
// key and a crash or a full disk leaves the old file or the new one. A null argument, an empty
// section or key name, or a line break in any text is refused with kErrorInvalidParameter; the
// errors are the Windows numbers (kErrorDiskFull, kErrorAccessDenied, kErrorPathNotFound, …).
#pragma once

#include <cstdint>

namespace platform {

// Reads one key into `buffer` (`size` bytes, always terminated); `fallback` when the file,
// section or key is missing. Gives the number of characters copied.
uint32_t readProfileString(const char* section, const char* key, const char* fallback, char* buffer, uint32_t size,
                           const char* file);

// Writes one key, creating the file and the section when they are missing. On failure gives
// false, and lastErrorCode() tells why.
bool writeProfileString(const char* section, const char* key, const char* value, const char* file);

}  // namespace platform
