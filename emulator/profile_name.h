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
// n of 2 or more, ".ws". False (and `name` unchanged) when no folder is given (the name would lie
// in the drive's root), the system name is not one plain file name (isPlainFileName with
// `deviceNamesReserved`, common/file_name.h), which could leave the folder, or the name would
// not fit kProfilePathSize. The one place where a system name becomes part of a profile's file
// name.
bool numberedProfileName(const char* directory, const char* systemName, unsigned number, std::string* name,
                         char separator, bool deviceNamesReserved);

}  // namespace tmquivw
