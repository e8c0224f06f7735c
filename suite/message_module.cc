#include "suite/message_module.h"

#include <cstring>

#include "platform/limits.h"
#include "platform/paths.h"
#include "suite/tmqcore.h"

namespace tmquivw {

namespace {

constexpr uint32_t kMessageModulePathSize = 268;
constexpr char kMessageModuleName[] = "TMQCOMSG.DLL";

}  // namespace

MessageModule loadMessageModule() {
  char path[kMessageModulePathSize] = {};
  uint32_t size = kMessageModulePathSize;
  if (tmqGetMessageModuleDirectory(path, &size) == 0) {
    const void* terminator = std::memchr(path, '\0', sizeof path);
    const size_t length = terminator ? static_cast<const char*>(terminator) - path : sizeof path;
    // The folder, a separator, the name and the terminator must fit a platform path, which is
    // shorter than the buffer: a longer path is one we cannot load.
    if (length + 1 + sizeof kMessageModuleName > platform::kMaxPath) return MessageModule();
    path[length] = platform::kPathSeparator;
    std::memcpy(path + length + 1, kMessageModuleName, sizeof kMessageModuleName);
  } else {
    std::memset(path, 0, sizeof path);
    std::memcpy(path, kMessageModuleName, sizeof kMessageModuleName);
  }
  return MessageModule(platform::loadResourceModule(path));
}

}  // namespace tmquivw
