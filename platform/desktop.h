// The current user's desktop folder, as the platform records it.
//
// On Windows: the per-user "Shell Folders" value "Desktop" in the registry
// (HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders). On POSIX:
// XDG_DESKTOP_DIR in $XDG_CONFIG_HOME/user-dirs.dirs (~/.config/user-dirs.dirs when the variable
// is unset or not absolute): a line "XDG_DESKTOP_DIR=…", also after "export", whose value is
// read as the shell that sources the file reads it (double or single quotes, backslash escapes,
// a "# comment" after it), with only $HOME and ${HOME} expanded and nothing run; a line that
// would need more (another variable, a command, a second word) or that gives no absolute path is
// skipped, the last usable one counts, and a file over 64 KiB is not read; else $HOME/Desktop. A recorded folder that
// does not exist counts as none, without falling back to $HOME/Desktop, and so does everything when $HOME is not
// absolute.
#pragma once

#include <cstdint>

namespace platform {

enum class DesktopValueKind {
  kNone,            // nothing recorded, or too long for the buffer
  kText,            // the folder's path
  kExpandableText,  // a path with %NAME% references to expand
  kOther,           // recorded as something that is no text
};

// Reads the recorded value into `buffer` of `size` bytes. The buffer holds the value, with its
// terminator when the record has one, for every kind but kNone, when it is left as it was.
DesktopValueKind readDesktopFolderValue(char* buffer, uint32_t size);

}  // namespace platform
