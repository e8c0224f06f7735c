#include "platform/paths.h"

namespace platform {

const char kPathSeparator = '\\';
const char kSearchPathSeparator = ';';
const bool kFileNamesCaseSensitive = false;
const bool kDeviceNamesReserved = true;

bool isAbsolutePath(const std::string& path) {
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
  if (path.compare(0, 2, "\\\\") != 0) return false;
  const std::string::size_type serverEnd = path.find('\\', 2);
  return serverEnd != std::string::npos && serverEnd > 2 && serverEnd + 1 < path.size() && path[serverEnd + 1] != '\\';
}

}  // namespace platform
