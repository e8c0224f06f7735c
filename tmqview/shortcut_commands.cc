// tmqview shortcut: system shortcut files, through the exported record class and the desktop
// shortcut creation, used as the suite's modules use them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "platform/limits.h"
#include "tmqview/arguments.h"
#include "tmqview/command.h"
#include "tmqview/module.h"
#include "tmqview/report.h"
#include "tmqview/system.h"

namespace tmqview {
namespace {

// The usage parts are macros because only string literals join by standing side by side, as in
// showUsage(). The desktop note comes from a platform constant, so it has to be added at run time.
#define TMQ_NEW_USAGE                                                                                \
  "tmqview shortcut new NAME [--env E] [--system S] [--view N] [--cmd C] [--menu M] [--profile P]\n" \
  "  Creates NAME.KVL, or the first free of \"NAME (2).KVL\" to \"NAME (99).KVL\", on the current\n" \
  "  user's desktop and prints the result, its meaning, the name and the path chosen (null in\n"     \
  "  JSON when none was). Options left out give empty values; --view defaults to 1.\n"
#define TMQ_SHOW_USAGE                                                                            \
  "tmqview shortcut show FILE\n"                                                                  \
  "  Loads FILE and prints the load result, its meaning and the six values, control characters\n" \
  "  as \\xNN.\n"
#define TMQ_SET_USAGE                                                                              \
  "tmqview shortcut set FILE KEY=VALUE...\n"                                                       \
  "  Loads FILE (a missing one starts empty), sets each KEY (QRDALENV, SystemName, DefaultView,\n" \
  "  OtherViewCmd, OtherViewMenu, T7KProfile; any case) and saves it; prints the save result.\n"
#define TMQ_COMMON_USAGE                                                                         \
  "Each prints, beside a result, its meaning: the module's own where it documents the number,\n" \
  "else the platform's text for the error. Each takes --json, for the same as one JSON\n"        \
  "object. Exit code 0 when the operation gave 0, else 1.\n"

// Where this platform's desktop folder comes from.
std::string desktopNote() { return std::string("  The desktop folder: ") + kDesktopSource + ".\n"; }

std::string newUsage() { return TMQ_NEW_USAGE + desktopNote() + TMQ_COMMON_USAGE; }
std::string showUsage() { return TMQ_SHOW_USAGE TMQ_COMMON_USAGE; }
std::string setUsage() { return TMQ_SET_USAGE TMQ_COMMON_USAGE; }
std::string usage() { return TMQ_NEW_USAGE + desktopNote() + TMQ_SHOW_USAGE TMQ_SET_USAGE TMQ_COMMON_USAGE; }

// What a result means: the module's own meaning where it gives the number one, else the
// platform's text for the error.
struct Meaning {
  uint32_t result;
  const char* text;
};

// The operation's own list is searched first, because one number means different things: 2 is "no
// desktop folder" after a creation but "nothing at that path" after a load. A number outside the
// list, such as 5 after a creation, gets the platform's text, and one that has no text there
// either is named by its number.
std::string meaningOf(uint32_t result, std::initializer_list<Meaning> own) {
  for (const Meaning& meaning : own)
    if (meaning.result == result) return meaning.text;
  const std::string text = errorText(result);
  return text.empty() ? "error " + std::to_string(result) + " (the platform has no text for it)" : text;
}

std::string createMeaning(uint32_t result) {
  return meaningOf(result, {{0, "created"},
                            {1, "not available, or all 99 names taken"},
                            {2, "no desktop folder"},
                            {87, "a value the file cannot hold whole"},
                            {123, "name refused"},
                            {206, "name or profile too long"}});
}

// Says on standard error, in one line, what failed and why.
void failure(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "tmqview: %s: %s\n", printable(what).c_str(), printable(why).c_str());
}

// A byte that the module never writes first into a name or path it gives.
constexpr char kUnwritten = '\x01';

// Only the first byte is tested. An empty string that the module wrote starts with NUL, not with
// the mark, and so is reported as an empty text and not as a missing one.
void addWritten(Report& report, const std::string& key, const char* text) {
  if (text[0] == kUnwritten)
    report.none(key);
  else
    report.text(key, text);
}

// Null stands for an option left out, which keeps it apart from one given with an empty value. The
// pointer leads into `storage`, so the caller must keep that string alive and unchanged until the
// module call is over.
const char* optionalText(const ParsedArguments& parsed, const std::string& option, std::string* storage) {
  if (!parsed.has(option)) return nullptr;
  *storage = parsed.text(option, "");
  return storage->c_str();
}

std::string loadMeaning(uint32_t result) { return meaningOf(result, {{0, "loaded"}, {2, "nothing at that path"}}); }

std::string saveMeaning(uint32_t result) {
  return meaningOf(result, {{0, "saved"}, {87, "a value holding CR or LF, or longer than 511 characters as written"}});
}

int runNew(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed =
      parseArguments(arguments, {"--env", "--system", "--view", "--cmd", "--menu", "--profile"}, 1);
  std::string environment, systemName, command, menu, profile;
  // The module leaves them as they are where it has no name or path to give.
  char name[platform::kMaxPath] = {kUnwritten};
  char path[platform::kMaxPath] = {kUnwritten};
  const uint32_t result =
      module().createSystemShortcut(parsed.positional[0].c_str(), optionalText(parsed, "--env", &environment),
                                    optionalText(parsed, "--system", &systemName), parsed.integer("--view", 1),
                                    optionalText(parsed, "--cmd", &command), optionalText(parsed, "--menu", &menu), 0,
                                    optionalText(parsed, "--profile", &profile), name, path);
  Report report(parsed.json);
  report.number("result", result);
  report.text("meaning", createMeaning(result));
  addWritten(report, "name", name);
  addWritten(report, "path", path);
  report.print();
  if (result == 0) return kExitSuccess;
  failure("cannot create the shortcut " + parsed.positional[0], createMeaning(result));
  return kExitFailure;
}

void addValues(Report& report, const Record& record) {
  const Module& entries = module();
  const PiUiKVL* values = record.get();
  report.text("QRDALENV", (values->*entries.getEnvironment)().text());
  report.text("SystemName", (values->*entries.getSystemName)().text());
  // The module writes it in full as unsigned decimal.
  report.number("DefaultView", std::strtoll((values->*entries.getDefaultViewText)().text(), nullptr, 10));
  report.text("OtherViewCmd", (values->*entries.getOtherViewCmd)().text());
  report.text("OtherViewMenu", (values->*entries.getOtherViewMenu)().text());
  report.text("T7KProfile", (values->*entries.getEmulatorProfile)().text());
}

int runShow(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {}, 1);
  Record record(parsed.positional[0]);
  const uint32_t result = (record.get()->*module().load)();
  Report report(parsed.json);
  report.number("load", result);
  report.text("meaning", loadMeaning(result));
  // A record that did not load holds nothing of the file's.
  if (result == 0) addValues(report, record);
  report.print();
  if (result == 0) return kExitSuccess;
  failure("cannot load " + parsed.positional[0], loadMeaning(result));
  return kExitFailure;
}

bool sameKey(const std::string& given, const char* key) {
  // std::equal walks `key` for as many characters as `given` has, so a longer `given` would read
  // past the end of `key` without this test.
  if (given.size() != std::strlen(key)) return false;
  return std::equal(given.begin(), given.end(), key, [](char a, char b) {
    // Folds the ASCII letters only, so the comparison does not depend on the locale.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(a) == lower(b);
  });
}

// One KEY=VALUE of the command line, checked before the module is loaded, so that a bad one is
// a usage error even where the module is missing.
struct Assignment {
  // A place in Module, not the entry found there: the entry can be read only once the module is
  // loaded, which waits until the assignments are checked. runSet() looks it up with
  // entries.*setter.
  RecordSetter Module::*setter;  // null for DefaultView, which takes a number
  std::string value;
  int32_t view;
};

Assignment assignment(const std::string& text) {
  // The first equals sign ends the key, so a value may hold more of them: "QRDALENV=A=1" gives the
  // value "A=1". "SystemName=" is accepted and sets an empty value.
  const size_t equals = text.find('=');
  if (equals == std::string::npos) throw UsageError("\"" + text + "\" is not KEY=VALUE");
  const std::string key = text.substr(0, equals);
  const std::string value = text.substr(equals + 1);
  if (sameKey(key, "DefaultView")) return {nullptr, value, parseInteger(value, "DefaultView")};
  const struct {
    const char* key;
    RecordSetter Module::*setter;
  } kSetters[] = {{"QRDALENV", &Module::setEnvironment},
                  {"SystemName", &Module::setSystemName},
                  {"OtherViewCmd", &Module::setOtherViewCmd},
                  {"OtherViewMenu", &Module::setOtherViewMenu},
                  {"T7KProfile", &Module::setEmulatorProfile}};
  for (const auto& known : kSetters)
    if (sameKey(key, known.key)) return {known.setter, value, 0};
  throw UsageError("unknown key \"" + key + "\"");
}

int runSet(const std::vector<std::string>& arguments) {
  const ParsedArguments parsed = parseArguments(arguments, {}, 2, arguments.size());
  std::vector<Assignment> assignments;
  for (size_t i = 1; i < parsed.positional.size(); ++i) assignments.push_back(assignment(parsed.positional[i]));
  const Module& entries = module();
  Record record(parsed.positional[0]);
  PiUiKVL* values = record.get();
  // Loading a missing file resets the record, its path included.
  if ((values->*entries.load)() != 0) (values->*entries.setFileName)(PiString(parsed.positional[0].c_str()));
  for (const Assignment& change : assignments) {
    if (change.setter)
      (values->*(entries.*change.setter))(PiString(change.value.c_str()));
    else
      (values->*entries.setDefaultView)(change.view);
  }
  const uint32_t result = (values->*entries.save)();
  Report report(parsed.json);
  report.number("save", result);
  report.text("meaning", saveMeaning(result));
  report.print();
  if (result == 0) return kExitSuccess;
  failure("cannot save " + parsed.positional[0], saveMeaning(result));
  return kExitFailure;
}

// `usage` is a function, so a subcommand's help text is put together only when it is asked for.
struct Subcommand {
  const char* name;
  std::string (*usage)();
  int (*run)(const std::vector<std::string>& arguments);
};

const Subcommand kSubcommands[] = {{"new", newUsage, runNew}, {"show", showUsage, runShow}, {"set", setUsage, runSet}};

// The subcommand's name, the first argument that is no option, taken out of `arguments`; ""
// when there is none.
std::string takeSubcommand(std::vector<std::string>* arguments) {
  for (auto argument = arguments->begin(); argument != arguments->end(); ++argument) {
    // What follows "--" is positional by convention, so no subcommand is looked for there.
    if (*argument == "--") break;
    // Only a double dash marks an option here: "-x" is taken as the name and ends as an unknown
    // subcommand. "--json show F" gives "show" and leaves "--json F" for the subcommand's own
    // parsing.
    if (argument->compare(0, 2, "--") == 0) continue;
    // Copied before the erase, which destroys or overwrites the string and makes the iterator
    // invalid; the loop must not go on after it.
    std::string name = *argument;
    arguments->erase(argument);
    return name;
  }
  return std::string();
}

int runShortcut(const std::vector<std::string>& arguments) {
  std::vector<std::string> rest = arguments;
  const std::string name = takeSubcommand(&rest);
  if (name.empty()) {
    // A --help or a bad option among them comes first.
    parseArguments(rest, {}, 0, rest.size());
    throw UsageError("missing subcommand: new, show or set");
  }
  for (const Subcommand& subcommand : kSubcommands) {
    if (name != subcommand.name) continue;
    try {
      return subcommand.run(rest);
    } catch (const UsageError& error) {
      throw UsageError(error.what(), subcommand.usage());
    }
  }
  throw UsageError("unknown subcommand \"" + name + "\"");
}

// Unlike runShortcut(), this does not throw on a missing or unknown subcommand but gives the usage
// of all three.
std::string shortcutUsage(const std::vector<std::string>& arguments) {
  std::vector<std::string> rest = arguments;
  const std::string name = takeSubcommand(&rest);
  for (const Subcommand& subcommand : kSubcommands)
    if (name == subcommand.name) return subcommand.usage();
  return usage();
}

}  // namespace

// Building the entry, its usage text included, calls nothing in the module, so the help can be
// shown where the module cannot be loaded.
std::vector<Command> shortcutCommands() {
  return {{"shortcut", "create, show or change a system shortcut file", usage(), runShortcut, shortcutUsage}};
}

}  // namespace tmqview
