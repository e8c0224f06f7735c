// tmqview nvg, tmqview other: the navigator and other-program launches.
#include "tmqview/module.h"
#include "tmqview/arguments.h"
#include "tmqview/command.h"
#include "tmqview/report.h"
#include "tmqview/system.h"

namespace tmqview {
namespace {

constexpr int32_t kShowNormal = 1;

int runNavigator(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 1);
  const char* systemName = parsed.positional[0].c_str();
  const int32_t show = parsed.integer("--show", kShowNormal);
  module().startNvg(systemName, show);
  printLaunch(parsed.json, "startNvg(" + callArgument(systemName) + ", " + std::to_string(show) + ")");
  return 0;
}

int runOther(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 2);
  const char* commandLine = parsed.positional[0].c_str();
  const char* systemName = parsed.positional[1].c_str();
  const int32_t show = parsed.integer("--show", kShowNormal);
  module().startOther(commandLine, systemName, show);
  printLaunch(parsed.json, "startOther(" + callArgument(commandLine) + ", " + callArgument(systemName) + ", " +
                               std::to_string(show) + ")");
  return 0;
}

}  // namespace

std::vector<Command> launchCommands() {
  return {
      {"nvg", "start the navigator for a host system",
       std::string("tmqview nvg SYSTEM [--show N] [--json]\n"
                   "  Starts ") +
           kNavigatorProgram +
           " with /s=SYSTEM in the suite's install directory.\n"
           "  --show N  the window show command (default 1).\n"
           "  Prints the call it made (asked) and where its outcome shows: the module does not give\n"
           "  it, it is in the trace (and, for the stand-ins, the launch log).\n",
       runNavigator},
      {"other", "start a configured program for a host system",
       "tmqview other COMMAND SYSTEM [--show N] [--json]\n"
       "  Cuts COMMAND at its first blank into program and parameters, puts SYSTEM in for the\n"
       "  first %[Ss] of the parameters and starts the program in the install directory.\n"
       "  --show N  the window show command (default 1).\n"
       "  Prints the call it made (asked) and where its outcome shows: the module does not give\n"
       "  it, it is in the trace (and, for the stand-ins, the launch log).\n",
       runOther},
  };
}

}  // namespace tmqview
