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

namespace tmqview {
namespace {

const char kUsage[] =
    "tmqview shortcut new NAME [--env E] [--system S] [--view N] [--cmd C] [--menu M] [--profile P]\n"
    "  Creates NAME.KVL, or the first free of \"NAME (2).KVL\" to \"NAME (99).KVL\", on the current\n"
    "  user's desktop (the \"Shell Folders\" value \"Desktop\") and prints the result, the name and\n"
    "  the path chosen. Options left out give empty values; --view defaults to 1.\n"
    "tmqview shortcut show FILE\n"
    "  Loads FILE and prints the load result and the six values, control characters as \\xNN.\n"
    "tmqview shortcut set FILE KEY=VALUE...\n"
    "  Loads FILE (a missing one starts empty), sets each KEY (QRDALENV, SystemName, DefaultView,\n"
    "  OtherViewCmd, OtherViewMenu, T7KProfile; any case) and saves it; prints the save result.\n"
    "Exit code 0 when the operation gave 0, else 1.\n";

const char* createMeaning(uint32_t result) {
  switch (result) {
    case 0: return "created";
    case 1: return "not available, or all 99 names taken";
    case 2: return "no desktop folder";
    case 123: return "name refused";
    case 87: return "a value the file cannot hold whole";
    case 206: return "name or profile too long";
    default: return "the platform's error code";
  }
}

const char* optionalText(const ParsedArguments& parsed, const std::string& option, std::string* storage) {
  if (!parsed.has(option)) return nullptr;
  *storage = parsed.text(option, "");
  return storage->c_str();
}

// A text from a file or the registry as it may go to a terminal: control characters as \xNN,
// so that none of them reaches it raw.
std::string printable(const char* text) {
  std::string shown;
  for (const char* c = text; *c; ++c) {
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (byte < 0x20 || byte == 0x7f) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else {
      shown += *c;
    }
  }
  return shown;
}

int runNew(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed =
      parseArguments(arguments, {"--env", "--system", "--view", "--cmd", "--menu", "--profile"}, 1);
  std::string environment, systemName, command, menu, profile;
  char name[platform::kMaxPath] = {};
  char path[platform::kMaxPath] = {};
  const uint32_t result = createSystemShortcut(
      parsed.positional[0].c_str(), optionalText(parsed, "--env", &environment),
      optionalText(parsed, "--system", &systemName), parsed.integer("--view", 1),
      optionalText(parsed, "--cmd", &command), optionalText(parsed, "--menu", &menu), 0,
      optionalText(parsed, "--profile", &profile), name, path);
  std::printf("result: %u (%s)\nname: %s\npath: %s\n", result, createMeaning(result), printable(name).c_str(),
              printable(path).c_str());
  return result == 0 ? 0 : 1;
}

void printValues(const PiUiKVL& record) {
  std::printf("QRDALENV=%s\n", printable(record.getEnvironment().text()).c_str());
  std::printf("SystemName=%s\n", printable(record.getSystemName().text()).c_str());
  std::printf("DefaultView=%s\n", record.getDefaultViewText().text());
  std::printf("OtherViewCmd=%s\n", printable(record.getOtherViewCmd().text()).c_str());
  std::printf("OtherViewMenu=%s\n", printable(record.getOtherViewMenu().text()).c_str());
  std::printf("T7KProfile=%s\n", printable(record.getEmulatorProfile().text()).c_str());
}

int runShow(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {}, 1);
  PiUiKVL record(PiString(parsed.positional[0].c_str()));
  const uint32_t result = record.load();
  std::printf("load: %u%s\n", result, result == 2 ? " (nothing at that path)" : "");
  printValues(record);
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
  std::printf("save: %u\n", result);
  return result == 0 ? 0 : 1;
}

int runShortcut(const std::vector<std::string>& arguments) {
  if (arguments.empty()) throw UsageError("missing subcommand: new, show or set");
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (std::find_if(rest.begin(), rest.end(), [](const std::string& a) { return a == "--help" || a == "-h"; }) !=
      rest.end()) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (arguments[0] == "new") return runNew(rest);
  if (arguments[0] == "show") return runShow(rest);
  if (arguments[0] == "set") return runSet(rest);
  throw UsageError("unknown subcommand \"" + arguments[0] + "\"");
}

}  // namespace

std::vector<Command> shortcutCommands() {
  return {{"shortcut", "create, show or change a system shortcut file", kUsage, runShortcut}};
}

}  // namespace tmqview
