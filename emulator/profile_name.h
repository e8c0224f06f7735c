// The names of a host system's own workstation profiles, in the folder the administration
// library gives for new profiles.
#pragma once

#include <cstddef>
#include <string>

#include "platform/limits.h"

namespace tmquivw {

// Profile paths are held in buffers of this size, terminator included.
constexpr size_t kProfilePathSize = platform::kMaxPath;

// Numbered profile name `number` of a system: directory, the separator, system name, " (n)" for
// n of 2 or more, ".ws". False (and `name` unchanged) when the system name is not one plain file
// name (common/file_name.h), which could leave the folder, or the name would not fit
// kProfilePathSize.
bool numberedProfileName(const char* directory, const char* systemName, unsigned number, std::string* name,
                         char separator);

// Whether the system's own profiles can be named in `directory`: a folder is given (with none, a
// name would lie in the drive's root) and the system's first numbered name can be made there.
bool canNameSystemProfiles(const char* directory, const char* systemName, char separator);

}  // namespace tmquivw
