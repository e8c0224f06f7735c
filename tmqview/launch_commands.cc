// tmqview nvg, tmqview other: the navigator and other-program launches.
#include "module/tmquivw.h"
#include "tmqview/arguments.h"
#include "tmqview/command.h"

namespace tmqview {
namespace {

constexpr int32_t kShowNormal = 1;

int runNavigator(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 1);
  return startNvg(parsed.positional[0].c_str(), parsed.integer("--show", kShowNormal));
}

int runOther(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 2);
  return startOther(parsed.positional[0].c_str(), parsed.positional[1].c_str(),
                    parsed.integer("--show", kShowNormal));
}

}  // namespace

std::vector<Command> launchCommands() {
  return {
      {"nvg", "start the navigator for a host system",
       "tmqview nvg SYSTEM [--show N]\n"
       "  Starts tmqunnav.exe with /s=SYSTEM in the suite's install directory.\n"
       "  --show N  the window show command (default 1). The outcome is in the trace file.\n",
       runNavigator},
      {"other", "start a configured program for a host system",
       "tmqview other COMMAND SYSTEM [--show N]\n"
       "  Cuts COMMAND at its first blank into program and parameters, puts SYSTEM in for the\n"
       "  first %[Ss] of the parameters and starts the program in the install directory.\n"
       "  --show N  the window show command (default 1). The outcome is in the trace file.\n",
       runOther},
  };
}

}  // namespace tmqview
