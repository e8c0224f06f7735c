// tmqview shortcut: system shortcut files, through the exported record class and the desktop
// shortcut creation, used as the suite's modules use them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "module/tmquivw.h"
#include "platform/limits.h"
#include "tmqview/arguments.h"
#include "tmqview/command.h"
#include "tmqview/report.h"

namespace tmqview {
namespace {

#define TMQ_NEW_USAGE                                                                                \
  "tmqview shortcut new NAME [--env E] [--system S] [--view N] [--cmd C] [--menu M] [--profile P]\n" \
  "  Creates NAME.KVL, or the first free of \"NAME (2).KVL\" to \"NAME (99).KVL\", on the current\n" \
  "  user's desktop (the \"Shell Folders\" value \"Desktop\") and prints the result, its meaning,\n" \
  "  the name and the path chosen. Options left out give empty values; --view defaults to 1.\n"
#define TMQ_SHOW_USAGE                                                                            \
  "tmqview shortcut show FILE\n"                                                                  \
  "  Loads FILE and prints the load result, its meaning and the six values, control characters\n" \
  "  as \\xNN.\n"
#define TMQ_SET_USAGE                                                                              \
  "tmqview shortcut set FILE KEY=VALUE...\n"                                                       \
  "  Loads FILE (a missing one starts empty), sets each KEY (QRDALENV, SystemName, DefaultView,\n" \
  "  OtherViewCmd, OtherViewMenu, T7KProfile; any case) and saves it; prints the save result.\n"
#define TMQ_COMMON_USAGE                                                       \
  "Each takes --json, for the same as one JSON object. Exit code 0 when the\n" \
  "operation gave 0, else 1.\n"

const char kNewUsage[] = TMQ_NEW_USAGE TMQ_COMMON_USAGE;
const char kShowUsage[] = TMQ_SHOW_USAGE TMQ_COMMON_USAGE;
const char kSetUsage[] = TMQ_SET_USAGE TMQ_COMMON_USAGE;
const char kUsage[] = TMQ_NEW_USAGE TMQ_SHOW_USAGE TMQ_SET_USAGE TMQ_COMMON_USAGE;

const char* createMeaning(uint32_t result) {
  switch (result) {
    case 0:
      return "created";
    case 1:
      return "not available, or all 99 names taken";
    case 2:
      return "no desktop folder";
    case 123:
      return "name refused";
    case 87:
      return "a value the file cannot hold whole";
    case 206:
      return "name or profile too long";
    default:
      return "the platform's error code";
  }
}

const char* optionalText(const ParsedArguments& parsed, const std::string& option, std::string* storage) {
  if (!parsed.has(option)) return nullptr;
  *storage = parsed.text(option, "");
  return storage->c_str();
}

const char* loadMeaning(uint32_t result) {
  switch (result) {
    case 0:
      return "loaded";
    case 2:
      return "nothing at that path";
    default:
      return "the platform's error code";
  }
}

int runNew(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed =
      parseArguments(arguments, {"--env", "--system", "--view", "--cmd", "--menu", "--profile"}, 1);
  std::string environment, systemName, command, menu, profile;
  char name[platform::kMaxPath] = {};
  char path[platform::kMaxPath] = {};
  const uint32_t result =
      createSystemShortcut(parsed.positional[0].c_str(), optionalText(parsed, "--env", &environment),
                           optionalText(parsed, "--system", &systemName), parsed.integer("--view", 1),
                           optionalText(parsed, "--cmd", &command), optionalText(parsed, "--menu", &menu), 0,
                           optionalText(parsed, "--profile", &profile), name, path);
  Report report(parsed.json);
  report.number("result", result);
  report.text("meaning", createMeaning(result));
  report.text("name", name);
  report.text("path", path);
  report.print();
  return result == 0 ? 0 : 1;
}

void addValues(Report& report, const PiUiKVL& record) {
  report.text("QRDALENV", record.getEnvironment().text());
  report.text("SystemName", record.getSystemName().text());
  report.text("DefaultView", record.getDefaultViewText().text());
  report.text("OtherViewCmd", record.getOtherViewCmd().text());
  report.text("OtherViewMenu", record.getOtherViewMenu().text());
  report.text("T7KProfile", record.getEmulatorProfile().text());
}

int runShow(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {}, 1);
  PiUiKVL record(PiString(parsed.positional[0].c_str()));
  const uint32_t result = record.load();
  Report report(parsed.json);
  report.number("load", result);
  report.text("meaning", loadMeaning(result));
  addValues(report, record);
  report.print();
  return result == 0 ? 0 : 1;
}

bool sameKey(const std::string& given, const char* key) {
  if (given.size() != std::strlen(key)) return false;
  return std::equal(given.begin(), given.end(), key, [](char a, char b) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
  });
}

void setValue(PiUiKVL& record, const std::string& assignment) {
  const size_t equals = assignment.find('=');
  if (equals == std::string::npos) throw UsageError("\"" + assignment + "\" is not KEY=VALUE");
  const std::string key = assignment.substr(0, equals);
  const PiString value(assignment.substr(equals + 1).c_str());
  if (sameKey(key, "QRDALENV")) return record.setEnvironment(value);
  if (sameKey(key, "SystemName")) return record.setSystemName(value);
  if (sameKey(key, "DefaultView")) return record.setDefaultView(parseInteger(value.text(), "DefaultView"));
  if (sameKey(key, "OtherViewCmd")) return record.setOtherViewCmd(value);
  if (sameKey(key, "OtherViewMenu")) return record.setOtherViewMenu(value);
  if (sameKey(key, "T7KProfile")) return record.setEmulatorProfile(value);
  throw UsageError("unknown key \"" + key + "\"");
}

int runSet(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {}, 2, arguments.size());
  const PiString file(parsed.positional[0].c_str());
  PiUiKVL record(file);
  // Loading a missing file resets the record, its path included.
  if (record.load() != 0) record.setFileName(file);
  for (size_t i = 1; i < parsed.positional.size(); ++i) setValue(record, parsed.positional[i]);
  const uint32_t result = record.save();
  Report report(parsed.json);
  report.number("save", result);
  report.text("meaning", result == 0 ? "saved" : "the platform's error code");
  report.print();
  return result == 0 ? 0 : 1;
}

struct Subcommand {
  const char* name;
  const char* usage;
  int (*run)(const std::vector<std::string>& arguments);
};

const Subcommand kSubcommands[] = {
    {"new", kNewUsage, runNew}, {"show", kShowUsage, runShow}, {"set", kSetUsage, runSet}};

int runShortcut(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw UsageError("missing subcommand: new, show or set");
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  const bool help = std::find_if(rest.begin(), rest.end(),
                                 [](const std::string& a) { return a == "--help" || a == "-h"; }) != rest.end();
  for (const Subcommand& subcommand : kSubcommands) {
    if (arguments[0] != subcommand.name) continue;
    if (help) {
      std::fputs(subcommand.usage, stdout);
      return 0;
    }
    try {
      return subcommand.run(rest);
    } catch (const UsageError& error) {
      throw UsageError(error.what(), subcommand.usage);
    }
  }
  throw UsageError("unknown subcommand \"" + arguments[0] + "\"");
}

}  // namespace

std::vector<Command> shortcutCommands() {
  return {{"shortcut", "create, show or change a system shortcut file", kUsage, runShortcut}};
}

}  // namespace tmqview
