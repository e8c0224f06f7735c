// startNvg: the navigator view of a host system.
#include <string>

#include "views/install_directory.h"
#include "module/tmquivw.h"
#include "module/trace_channel.h"
#include "platform/process.h"

namespace {

constexpr const char* kNavigatorProgram = "tmqunnav.exe";

}  // namespace

extern "C" int32_t startNvg(const char* systemName, int32_t showCommand) noexcept {
  char workingDirectory[tmquivw::kInstallDirectorySize + 1] = {};
  tmquivw::getInstallDirectory(workingDirectory);

  const std::string parameters = std::string("/s=") + (systemName ? systemName : "");
  const uint32_t launchResult =
      platform::shellExecute(kNavigatorProgram, parameters.c_str(), workingDirectory, showCommand);

  tmquivw::writeTraceLine("startNvg", kNavigatorProgram, parameters.c_str(), workingDirectory,
                          showCommand, launchResult);
  return 0;
}
