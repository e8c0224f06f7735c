// startNvg: the navigator view of a host system.
#include <string>

#include "suite/install_directory.h"
#include "suite/trace_channel.h"
#include "tmquivw/tmquivw.h"
#include "views/shell_launch.h"

namespace {

constexpr const char* kNavigatorProgram = "tmqunnav.exe";

// Control characters other than the TAB, which quoting keeps inside the argument.
bool holdsControlCharacter(const std::string& text) {
  for (const char c : text)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) return true;
  return false;
}

// The system name is one argument of the navigator: put in double quotes when it holds a blank
// or a TAB. `refused` when no quoting keeps it one argument as it is: a double quote or a
// control character in it, or a closing quote that a final backslash would escape.
std::string navigatorParameters(const std::string& systemName, bool* refused) {
  const bool mustQuote = systemName.find_first_of(" \t") != std::string::npos;
  *refused = systemName.find('"') != std::string::npos || holdsControlCharacter(systemName) ||
             (mustQuote && systemName.back() == '\\');
  return mustQuote ? "/s=\"" + systemName + "\"" : "/s=" + systemName;
}

}  // namespace

extern "C" int32_t startNvg(const char* systemName, int32_t showCommand) noexcept {
  char workingDirectory[tmquivw::kInstallDirectorySize + 1] = {};
  tmquivw::getInstallDirectory(workingDirectory);

  bool refused = false;
  const std::string parameters = navigatorParameters(systemName ? systemName : "", &refused);
  const uint32_t launchResult =
      refused ? tmquivw::kLaunchRefused
              : tmquivw::startThroughShell(kNavigatorProgram, parameters, workingDirectory, showCommand);

  tmquivw::writeTraceLine("startNvg", kNavigatorProgram, parameters.c_str(), workingDirectory, showCommand,
                          launchResult);
  return 0;
}
