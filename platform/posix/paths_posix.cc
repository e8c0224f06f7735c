/*
 * Sets the POSIX path rules; an empty path counts as not absolute.
 */
#include "platform/paths.h"

namespace platform {

const char kPathSeparator = '/';
const bool kFileNamesCaseSensitive = true;

bool isAbsolutePath(const std::string& path) { return !path.empty() && path.front() == '/'; }

}  // namespace platform
