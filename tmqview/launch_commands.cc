// tmqview nvg, tmqview other: the navigator and other-program launches.
#include "tmqview/arguments.h"
#include "tmqview/command.h"
#include "tmqview/launch_outcome.h"
#include "tmqview/module.h"
#include "tmqview/report.h"
#include "tmqview/system.h"

namespace tmqview {
namespace {

constexpr int32_t kShowNormal = 1;
// How both launches report what became of them, in their help.
constexpr char kLaunchOutcome[] =
    "  Prints the call it made (asked) and its outcome: the module gives 0 whatever happens,\n"
    "  so tmqview reads the trace line of the call where the core library's [Trace] File\n"
    "  (in the file TMQCORE_INI names, else the core library's own tmqcore.ini) is one it can\n"
    "  read, and exits 1 with the platform's text for the error when that line shows the\n"
    "  launch refused or failed. Else it says where the outcome shows.\n";

int runNavigator(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 1);
  const char* systemName = parsed.positional[0].c_str();
  const int32_t show = parsed.integer("--show", kShowNormal);
  const TraceWatch trace;
  module().startNvg(systemName, show);
  return reportLaunch(parsed.json, {"startNvg", {CallArgument::of(systemName), CallArgument::of(show)}},
                      trace.shellResult("startNvg"));
}

int runOther(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 2);
  const char* commandLine = parsed.positional[0].c_str();
  const char* systemName = parsed.positional[1].c_str();
  const int32_t show = parsed.integer("--show", kShowNormal);
  const TraceWatch trace;
  module().startOther(commandLine, systemName, show);
  return reportLaunch(
      parsed.json,
      {"startOther", {CallArgument::of(commandLine), CallArgument::of(systemName), CallArgument::of(show)}},
      trace.shellResult("startOther"));
}

}  // namespace

// Both usage texts begin as a std::string because literals and character arrays cannot be joined
// with + on their own. They share kLaunchOutcome, so a change in how reportLaunch behaves needs
// its description changed only there.
std::vector<Command> launchCommands() {
  return {
      {"nvg", "start the navigator for a host system",
       std::string("tmqview nvg SYSTEM [--show N] [--json]\n"
                   "  Starts ") +
           kNavigatorProgram +
           " with /s=SYSTEM in the suite's install directory.\n"
           "  --show N  the window show command (default 1).\n" +
           kLaunchOutcome,
       runNavigator},
      {"other", "start a configured program for a host system",
       std::string("tmqview other COMMAND SYSTEM [--show N] [--json]\n"
                   "  Cuts COMMAND at its first blank into program and parameters, puts SYSTEM in for the\n"
                   "  first %[Ss] of the parameters and starts the program in the install directory.\n"
                   "  --show N  the window show command (default 1).\n") +
           kLaunchOutcome,
       runOther},
  };
}

}  // namespace tmqview
