// tmqview open-shortcut: a system shortcut file opened as the suite opens one, what a double
// click on the desktop runs.
#include <cstdio>
#include <string>

#include "tmqview/arguments.h"
#include "tmqview/command.h"
#include "tmqview/launch_outcome.h"
#include "tmqview/module.h"
#include "tmqview/report.h"
#include "tmqview/system.h"

namespace tmqview {
namespace {

constexpr int32_t kShowNormal = 1;
// The record's default view numbers, whose meaning belongs to the suite's modules, and the view
// code that startView knows each by.
constexpr int32_t kEmulatorView = 1;
constexpr int32_t kOtherProgramView = 2;
// A default no file's value holds: the file has no SystemName in its [QRDALSYSTEM] section.
constexpr char kNoKey[] = "\x01";

// Why the file opens no view, in one line on standard error; exit 1, nothing started.
int refuse(const std::string& file, const std::string& why) {
  std::fprintf(stderr, "tmqview: cannot open %s: %s\n", printable(file).c_str(), printable(why).c_str());
  return kExitFailure;
}

int runOpenShortcut(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {"--show"}, 1);
  const std::string& file = parsed.positional[0];
  const int32_t show = parsed.integer("--show", kShowNormal);
  const Module& entries = module();
  Record record(file);
  const PiUiKVL* values = record.get();
  const uint32_t loaded = (record.get()->*entries.load)();
  if (loaded == 2) return refuse(file, "nothing at that path");
  if (loaded != 0) return refuse(file, errorText(loaded));
  if (std::string((values->*entries.readValue)("SystemName", kNoKey).text()) == kNoKey)
    return refuse(file, "no system shortcut (no SystemName in a [QRDALSYSTEM] section)");
  const std::string systemName = (values->*entries.getSystemName)().text();
  if (systemName.empty()) return refuse(file, "the shortcut names no system");
  const int32_t view = (values->*entries.getDefaultView)();
  std::string viewCode, profileOrCommand;
  if (view == kEmulatorView) {
    if (!entries.isEmulatorAvailable()) return refuse(file, "its view 1, the emulator session, needs an emulator");
    viewCode = "EM";
    profileOrCommand = (values->*entries.getEmulatorProfile)().text();
  } else if (view == kOtherProgramView) {
    viewCode = "OT";
    profileOrCommand = (values->*entries.getOtherViewCmd)().text();
    if (profileOrCommand.empty()) return refuse(file, "its view 2, the other program, has no OtherViewCmd");
  } else {
    return refuse(file, "its DefaultView " + std::to_string(view) + " is no view the module opens (1 or 2)");
  }
  const TraceWatch trace;
  // An empty profile is none: the session then gets the system's own.
  const char* given = profileOrCommand.empty() ? nullptr : profileOrCommand.c_str();
  entries.startView(viewCode.c_str(), show, systemName.c_str(), given);
  return reportLaunch(parsed.json,
                      {"startView",
                       {CallArgument::of(viewCode.c_str()), CallArgument::of(show),
                        CallArgument::of(systemName.c_str()), CallArgument::of(given)}},
                      viewCode == "OT" ? trace.shellResult("startOther") : std::nullopt);
}

}  // namespace

std::vector<Command> openShortcutCommands() {
  return {
      {"open-shortcut", "open the view that a system shortcut file names",
       "tmqview open-shortcut FILE [--show N] [--json]\n"
       "  Loads the system shortcut FILE and opens its view of its SystemName as the suite does,\n"
       "  through startView by its DefaultView: 1 the emulator session (EM) with its T7KProfile,\n"
       "  or the system's own profile when that is empty; 2 the configured program (OT), its\n"
       "  OtherViewCmd. A file that is missing, is no shortcut (no SystemName in a [QRDALSYSTEM]\n"
       "  section), names no system or a view that cannot open (another number, no emulator, no\n"
       "  command) starts nothing and exits 1 with the reason on standard error. What the\n"
       "  desktop runs for a .KVL file.\n"
       "  --show N  the window show command (default 1).\n"
       "  Prints the call it made (asked) and its outcome, as tmqview open does.\n",
       runOpenShortcut},
  };
}

}  // namespace tmqview
