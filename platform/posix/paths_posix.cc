#include "platform/paths.h"

namespace platform {

const char kPathSeparator = '/';
const char kSearchPathSeparator = ':';
const bool kFileNamesCaseSensitive = true;
const bool kDeviceNamesReserved = false;

bool isAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace platform
