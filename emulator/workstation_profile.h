// Workstation profiles of the emulator: writing a new one for a host system, copying one to the
// system's first free numbered name, and testing that one exists (with the user's warning when
// it does not).
#pragma once

#include <vector>

#include "common/ini_text.h"
#include "emulator/profile_name.h"

namespace tmquivw {

// The keys of a new profile for the system, in the order in which they are written: "Version"
// only for a known profile version, and "ForceConfigPanel" = "YES" in its section when
// `forceConfigPanel`.
std::vector<IniEntry> newWorkstationProfileEntries(const char* systemName, bool forceConfigPanel);

// Writes the keys of a new profile for the system into the file at `profilePath` (created when
// missing), one at a time; the file's other lines stay as they were.
void writeWorkstationProfile(const char* profilePath, const char* systemName);

enum class NewProfileOutcome {
  kWritten,  // the file is new and holds the whole profile
  kTaken,    // something was at the path already; nothing was changed
  kFailed,   // the path could not be claimed, or the profile not written into it
};

// Claims `profilePath` by creating it exclusively, then writes a whole new profile for the
// system into it in one write, "ForceConfigPanel" = "YES" included: byte for byte what
// writeWorkstationProfile and the write of that key leave in a file that did not exist. So two
// launches never write one file, and no reader sees a half-written one. A claimed file that
// could not be written is removed again.
NewProfileOutcome createWorkstationProfile(const char* profilePath, const char* systemName);

enum class CopyOutcome {
  kCopied,       // `profilePath` holds the copy's path
  kNameNotMade,  // the names before it are taken, and the next numbered name cannot be made
  kFailed,       // all names taken, or the copy failed
};

// Copies the profile named in `profilePath` (a buffer of at least kProfilePathSize bytes) to the
// first free numbered name (1 to 999) of the system in `directory`, sets the copy's host name and
// puts its path into `profilePath`: kCopied. Never replaces a file: a name taken meanwhile moves
// on to the next number. Otherwise `profilePath` stays as it was and nothing is written:
// kNameNotMade when the names tried are taken and the next cannot be made (numberedProfileName:
// no folder, a system name that is no plain file name, or a name too long, as "SYS (2).ws" is
// where "SYS.ws" just fits and is taken), kFailed when all are taken or the copy fails; a copy
// whose host name cannot be written is removed again.
CopyOutcome copyWorkstationProfile(char* profilePath, const char* directory, const char* systemName);

// 1 when `profilePath` names a file that opens for reading. Otherwise shows the missing-profile
// warning (showMissingProfileWarning) and gives 0.
int checkWorkstationProfile(const char* profilePath);

// Shows the missing-profile warning through the core library, when the message module loads.
void showMissingProfileWarning();

}  // namespace tmquivw
