// tmqview open, tmqview emulator, tmqview emulator-info: the emulator views and the queries
// about the emulator.
#include <string>

#include "platform/limits.h"
#include "tmqview/arguments.h"
#include "tmqview/command.h"
#include "tmqview/launch_outcome.h"
#include "tmqview/module.h"
#include "tmqview/report.h"
#include "tmqview/system.h"

namespace tmqview {
namespace {

// Stands in when --show is left out; the help texts below state the same number and must change
// with it.
constexpr int32_t kShowNormal = 1;
constexpr size_t kDirectorySize = platform::kMaxPath;
// Marks a buffer that the module has not written to. It cannot be '\0', because an empty directory
// is a valid answer.
constexpr char kUnwritten = '\x01';

// A text argument that may be left out: null when it was.
const char* optional(const ParsedArguments& parsed, size_t index) {
  // The pointer leads into `parsed`, so it holds only while that object lives unchanged; the
  // callers keep it in a local until they return.
  return parsed.positional.size() > index ? parsed.positional[index].c_str() : nullptr;
}

int runOpen(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 2, 3);
  // The module starts nothing for any other code and says nothing; a person who types one
  // wants to know.
  const std::string& viewCode = parsed.positional[0];
  if (viewCode != "EM" && viewCode != "OT")
    throw UsageError("view code \"" + printable(viewCode) +
                     "\" opens nothing: the module knows only EM and OT, in capitals");
  const int32_t show = parsed.integer("--show", kShowNormal);
  const char* systemName = parsed.positional[1].c_str();
  const char* profileOrCommand = optional(parsed, 2);
  const TraceWatch trace;
  module().startView(viewCode.c_str(), show, systemName, profileOrCommand);
  // Only the other program's launch traces the shell's result.
  return reportLaunch(parsed.json,
                      {"startView",
                       {CallArgument::of(viewCode.c_str()), CallArgument::of(show), CallArgument::of(systemName),
                        CallArgument::of(profileOrCommand)}},
                      viewCode == "OT" ? trace.shellResult("startOther") : std::nullopt);
}

int runEmulator(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 1, 2);
  const char* systemName = parsed.positional[0].c_str();
  const char* profile = optional(parsed, 1);
  const int32_t show = parsed.integer("--show", kShowNormal);
  module().startLmrTerm(systemName, profile, show);
  return reportLaunch(
      parsed.json, {"startLmrTerm", {CallArgument::of(systemName), CallArgument::of(profile), CallArgument::of(show)}},
      std::nullopt);
}

// Keeps "no directory" apart from an empty one: the first becomes none, the second an empty text.
// The caller decides `found`, because the two directory queries signal a miss in different ways.
void addDirectory(Report& report, const std::string& key, bool found, const char* directory) {
  if (found)
    report.text(key, directory);
  else
    report.none(key);
}

// Gathers the answers of four module queries into one report. The report is printed last, so a
// module that does not load throws ModuleUnavailable before print is reached.
int runEmulatorInfo(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {}, 0, 1);
  // Unlike runOpen, this passes any code on as typed and leaves it to the query's result to tell
  // whether there is a directory for it.
  const std::string viewCode = parsed.positional.empty() ? "EM" : parsed.positional[0];
  Report report(parsed.json);
  report.number("available", module().isEmulatorAvailable());
  // The query leaves the buffer as it was when it finds no directory; an empty directory record
  // is still one.
  char directory[kDirectorySize] = {kUnwritten};
  // Only the first byte holds the marker, the rest are zero. If that byte is still '\x01' after
  // the call, there was no directory; a '\0' there means an empty directory was given, which
  // counts as found.
  module().getEmulatorDirectory(directory);
  addDirectory(report, "directory", directory[0] != kUnwritten, directory);
  report.number("option-7", module().isOption7Enabled());
  char viewDirectory[kDirectorySize] = {};
  // Here the return value tells a hit from a miss, so the buffer needs no marker and its text is
  // used only when the result is not 0.
  const int32_t found = module().getViewDirectory(viewCode.c_str(), viewDirectory);
  report.text("view-code", viewCode);
  addDirectory(report, "view-directory", found != 0, viewDirectory);
  report.print();
  return 0;
}

}  // namespace

std::vector<Command> emulatorCommands() {
  return {
      {"open", "open a view of a host system by its view code (EM, OT)",
       "tmqview open EM|OT SYSTEM [PROFILE-OR-COMMAND] [--show N] [--json]\n"
       "  EM starts an emulator session for SYSTEM with the workstation profile PROFILE, or with\n"
       "  the system's own profile (recorded, copied from the template or written anew) when none\n"
       "  is given; only when an emulator is available. OT starts the configured program COMMAND\n"
       "  for SYSTEM. The codes are exactly EM and OT; any other is refused here, as the module\n"
       "  would start nothing for it.\n"
       "  --show N  the window show command (default 1).\n"
       "  Prints the call it made (asked) and its outcome: the module gives 0 whatever happens,\n"
       "  so for OT tmqview reads the trace line of the call where the core library's [Trace] File\n"
       "  (in the file TMQCORE_INI names, else the core library's own tmqcore.ini) is one it can\n"
       "  read, and exits 1 with the platform's text for the error when that line shows the\n"
       "  launch refused or failed. Else it says where the outcome shows.\n",
       runOpen},
      {"emulator", "start an emulator session for a host system",
       std::string("tmqview emulator SYSTEM [PROFILE] [--show N] [--json]\n"
                   "  Starts the emulator's ") +
           kSessionProgram +
           " for SYSTEM, as tmqview open EM does but without\n"
           "  asking whether an emulator is available.\n"
           "  --show N  the window show command (default 1).\n"
           "  Prints the call it made (asked) and where its outcome shows: the module does not give\n"
           "  it, it is in the trace (and, for the stand-ins, the launch log).\n",
       runEmulator},
      {"emulator-info", "show what the module knows of the emulator",
       "tmqview emulator-info [VIEW-CODE] [--json]\n"
       "  Prints whether an emulator is available (1 or 0), its directory, whether option 7 is on,\n"
       "  the view code asked about (default EM) and its directory; (none), or null in JSON, where\n"
       "  the module gives no directory.\n",
       runEmulatorInfo},
  };
}

}  // namespace tmqview
