// The suite's message module, TMQCOMSG.DLL: a resource-only library whose strings give the
// missing-profile warning and the browse dialog's filter names.
#pragma once

#include <cstdint>

#include "platform/resources.h"

namespace tmquivw {

constexpr uint32_t kAllFilesFilterName = 1300;
constexpr uint32_t kProgramFilesFilterName = 1301;
constexpr uint32_t kMissingProfileCaption = 1302;
constexpr uint32_t kMissingProfileTextStart = 1303;
constexpr uint32_t kMissingProfileTextEnd = 1304;

// Loads the message module from the folder that the core library names for it, or by its bare
// name when the core library cannot name one. It is loaded as a data file, so no code of a module
// found by the library search ever runs. Null when it cannot be loaded; the caller frees it with
// platform::freeResourceModule.
platform::ResourceModule loadMessageModule();

}  // namespace tmquivw
