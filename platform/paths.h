// Paths as the platform spells them.
#pragma once

#include <string>

namespace platform {

// What separates the parts of a path that the module builds: '\' on Windows, '/' on POSIX. The
// module builds with it the desktop candidates, the message module's path, the numbered profile
// names, the suite emulator's folder, the private default profile (PRIVATE/TMQ_TEMP.WS) and the
// session folder. A path that a caller, the core library or a stored file hands in is passed on
// as it stands, so a Windows-style one stays one.
extern const char kPathSeparator;

// What separates the folders of the system's search path (PATH): ';' on Windows, ':' on POSIX.
extern const char kSearchPathSeparator;

// Whether file names that differ only in case name different files: false on Windows, true on
// POSIX, where an upper-cased path names another file, or none.
extern const bool kFileNamesCaseSensitive;

// Whether a file name whose stem is a device name (CON, NUL, COM1, …: common/file_name.h) opens
// that device in every folder: true on Windows; false on POSIX, which has no such devices, so
// there they are plain file names.
extern const bool kDeviceNamesReserved;

// Whether `path` names its place independently of the current drive and directory: on Windows a
// drive letter, a colon and a backslash, or \\server\share; on POSIX a path that starts with '/'.
bool isAbsolutePath(const std::string& path);

}  // namespace platform
