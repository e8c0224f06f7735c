// tmqview: a person's way to every export of tmquivw.dll, which it loads at run time and reaches
// by number, as the suite's other modules do (on Linux libtmquivw.so.1, by the .def's names).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tmquivw/version.h"
#include "tmqview/arguments.h"
#include "tmqview/command.h"
#include "tmqview/report.h"
#include "tmqview/system.h"

namespace {

std::vector<tmqview::Command> allCommands() {
  std::vector<tmqview::Command> commands;
  for (auto area : {tmqview::launchCommands, tmqview::emulatorCommands, tmqview::shortcutCommands,
                    tmqview::openShortcutCommands, tmqview::browseCommands}) {
    for (const tmqview::Command& command : area()) commands.push_back(command);
  }
  return commands;
}

// In the form help2man reads: a usage line, the commands, the options with their descriptions.
void printOverview(FILE* stream, const std::vector<tmqview::Command>& commands) {
  std::fprintf(stream,
               "Usage: tmqview [--json] COMMAND [ARGUMENTS]...\n"
               "  or:  tmqview --help | --version\n"
               "Calls the exports of %s, the suite's view-and-shortcut module, as a person\n"
               "would, and prints what they give. The module is loaded when a command runs.\n\n"
               "Commands (tmqview COMMAND --help explains one):\n",
               tmqview::kModuleFile);
  for (const tmqview::Command& command : commands) std::fprintf(stream, "  %-16s %s\n", command.name, command.summary);
  std::fprintf(stream,
               "\nOptions stand before the command or among its arguments; the start of a name that\n"
               "fits one option alone is that option.\n\n"
               "Options:\n"
               "  --json          print one JSON object on one line instead of key: value lines\n"
               "  -h, --help      print this help, or with a command that command's, and exit\n"
               "      --version   print the version, and the module's, and exit\n"
               "  --              end the options: every argument after it is taken as it is\n\n"
               "Exit status:\n"
               "  0  the command did what was asked\n"
               "  1  the operation failed, a launch was refused or failed (as the trace shows),\n"
               "     nothing was chosen, or the output could not be written\n"
               "  2  a bad command line\n"
               "  %d  %s or a library it needs could not be loaded\n\n"
               "Environment:\n"
               "  TMQCORE_INI     the core library's configuration file, whose [Trace] File tells a\n"
               "                  launch's outcome; without it %s\n"
               "  TMQ_LAUNCH_LOG  the launch log that the stand-in programs append to\n"
               "%s",
               tmqview::kExitNoModule, tmqview::kModuleFile, tmqview::kCoreConfigurationDefault,
               tmqview::kPlatformEnvironment);
}

// tmqview's version, then the loaded module's, or why it did not load.
int printVersion() {
  std::printf("tmqview %s\n", TMQUIVW_VERSION);
  try {
    std::printf("%s\n", tmqview::printable(tmqview::moduleVersion()).c_str());
  } catch (const tmqview::ModuleUnavailable& error) {
    std::printf("%s\n", tmqview::printable(error.what()).c_str());
  }
  return tmqview::kExitSuccess;
}

// Runs the command line; the exit code.
int run(const std::vector<std::string>& arguments) {
  const std::vector<tmqview::Command> commands = allCommands();
  tmqview::LeadingOptions leading;
  try {
    leading = tmqview::parseLeadingOptions(arguments);
  } catch (const tmqview::UsageError& error) {
    std::fprintf(stderr, "tmqview: %s\n\n", tmqview::printable(error.what()).c_str());
    printOverview(stderr, commands);
    return tmqview::kExitUsage;
  }
  if (leading.version && !leading.help) return printVersion();
  if (leading.rest.empty()) {
    printOverview(leading.help ? stdout : stderr, commands);
    return leading.help ? tmqview::kExitSuccess : tmqview::kExitUsage;
  }
  const std::string& name = leading.rest[0];
  const auto chosen = std::find_if(commands.begin(), commands.end(),
                                   [&name](const tmqview::Command& command) { return command.name == name; });
  if (chosen == commands.end()) {
    std::fprintf(stderr, "tmqview: unknown command \"%s\"\n\n", tmqview::printable(name).c_str());
    printOverview(stderr, commands);
    return tmqview::kExitUsage;
  }
  std::vector<std::string> rest(leading.rest.begin() + 1, leading.rest.end());
  if (leading.help) {
    std::fputs(tmqview::usageOf(*chosen, rest).c_str(), stdout);
    return tmqview::kExitSuccess;
  }
  if (leading.json) rest.insert(rest.begin(), tmqview::kJsonOption);
  try {
    return chosen->run(rest);
  } catch (const tmqview::HelpRequested& help) {
    std::fputs(help.usage.empty() ? tmqview::usageOf(*chosen, rest).c_str() : help.usage.c_str(), stdout);
    return tmqview::kExitSuccess;
  } catch (const tmqview::VersionRequested&) {
    return printVersion();
  } catch (const tmqview::UsageError& error) {
    std::fprintf(stderr, "tmqview %s: %s\n\nusage: %s", chosen->name, tmqview::printable(error.what()).c_str(),
                 error.usage().empty() ? tmqview::usageOf(*chosen, rest).c_str() : error.usage().c_str());
    return tmqview::kExitUsage;
  } catch (const tmqview::ModuleUnavailable& error) {
    std::fprintf(stderr, "tmqview: %s\n", tmqview::printable(error.what()).c_str());
    return tmqview::kExitNoModule;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int status = run(std::vector<std::string>(argv + 1, argv + argc));
  // As coreutils do: output that did not reach its file is a failure, said on standard error.
  errno = 0;
  // Standard output may be buffered, so a failed write can first show at the flush; ferror also
  // catches one that failed earlier. errno was cleared before this so that a value left over from
  // the command is not reported as the cause.
  const bool flushed = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
  // fclose stands first in the condition so that it runs even after a failed flush. A failure here
  // replaces the command's status with 1, and the message leaves out the reason when errno is
  // still 0.
  if (std::fclose(stdout) != 0 || !flushed) {
    const int error = errno;
    std::fprintf(stderr, "tmqview: write error%s%s\n", error ? ": " : "", error ? std::strerror(error) : "");
    return tmqview::kExitFailure;
  }
  return status;
}
