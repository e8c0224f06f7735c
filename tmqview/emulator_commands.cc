// tmqview open, tmqview emulator, tmqview emulator-info: the emulator views and the queries
// about the emulator.
#include <cstdio>

#include "module/tmquivw.h"
#include "platform/limits.h"
#include "tmqview/arguments.h"
#include "tmqview/command.h"

namespace tmqview {
namespace {

constexpr int32_t kShowNormal = 1;
constexpr size_t kDirectorySize = platform::kMaxPath;
constexpr char kUnwritten = '\x01';

// A text argument that may be left out: null when it was.
const char* optional(const ParsedArguments& parsed, size_t index) {
  return parsed.positional.size() > index ? parsed.positional[index].c_str() : nullptr;
}

int runOpen(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 2, 3);
  return startView(parsed.positional[0].c_str(), parsed.integer("--show", kShowNormal), parsed.positional[1].c_str(),
                   optional(parsed, 2));
}

int runEmulator(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 1, 2);
  return startLmrTerm(parsed.positional[0].c_str(), optional(parsed, 1), parsed.integer("--show", kShowNormal));
}

void printDirectory(const char* label, bool found, const char* directory) {
  std::printf("%-20s %s\n", label, found ? directory : "(none)");
}

int runEmulatorInfo(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {}, 0, 1);
  const std::string viewCode = parsed.positional.empty() ? "EM" : parsed.positional[0];

  std::printf("%-20s %d\n", "available:", isEmulatorAvailable());
  // The query leaves the buffer as it was when it finds no directory; an empty directory record
  // is still one.
  char directory[kDirectorySize] = {kUnwritten};
  getEmulatorDirectory(directory);
  printDirectory("directory:", directory[0] != kUnwritten, directory);
  std::printf("%-20s %d\n", "option 7:", isOption7Enabled());
  char viewDirectory[kDirectorySize] = {};
  const int32_t found = getViewDirectory(viewCode.c_str(), viewDirectory);
  const std::string label = "view " + viewCode + ":";
  printDirectory(label.c_str(), found != 0, viewDirectory);
  return 0;
}

}  // namespace

std::vector<Command> emulatorCommands() {
  return {
      {"open", "open a view of a host system by its view code (EM, OT)",
       "tmqview open EM|OT SYSTEM [PROFILE-OR-COMMAND] [--show N]\n"
       "  EM starts an emulator session for SYSTEM with the workstation profile PROFILE, or with\n"
       "  the system's own profile (recorded, copied from the template or written anew) when none\n"
       "  is given; only when an emulator is available. OT starts the configured program COMMAND\n"
       "  for SYSTEM. View codes match exactly; any other code starts nothing.\n"
       "  --show N  the window show command (default 1). The outcome is in the trace file.\n",
       runOpen},
      {"emulator", "start an emulator session for a host system",
       "tmqview emulator SYSTEM [PROFILE] [--show N]\n"
       "  Starts the emulator's lumsess.exe for SYSTEM, as tmqview open EM does but without asking\n"
       "  whether an emulator is available.\n"
       "  --show N  the window show command (default 1). The outcome is in the trace file.\n",
       runEmulator},
      {"emulator-info", "show what the module knows of the emulator",
       "tmqview emulator-info [VIEW-CODE]\n"
       "  Prints whether an emulator is available, its directory, whether option 7 is on, and the\n"
       "  directory of VIEW-CODE (default EM).\n",
       runEmulatorInfo},
  };
}

}  // namespace tmqview
