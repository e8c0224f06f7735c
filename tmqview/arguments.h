// Command-line parsing for tmqview's commands, with getopt_long (glibc and mingw-w64 both have
// it): the GNU conventions as a user knows them from coreutils ("--name VALUE", "--name=VALUE",
// an unambiguous prefix of a name, options between the positional arguments, "--" ending the
// options), with tmqview's own messages on both platforms. The help texts are tmqview's own, so
// that the man page and each command's --help say the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tmqview {

// A bad command line; main prints the message and the usage, and exits 2. `usage` is that of
// the subcommand it belongs to, when one has its own; empty means the command's.
class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message, std::string usage = std::string())
      : std::runtime_error(message), usage_(std::move(usage)) {}
  const std::string& usage() const { return usage_; }

 private:
  std::string usage_;
};

// The one option that every command takes, and that takes no value.
constexpr char kJsonOption[] = "--json";

// --help or -h among a command's arguments: main prints `usage` (empty: the command's) and
// exits 0.
struct HelpRequested {
  std::string usage;
};

// --version among a command's arguments: main prints the versions and exits 0.
struct VersionRequested {};

struct ParsedArguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // "--show" -> "1"
  bool json = false;                           // --json was given

  bool has(const std::string& option) const { return options.count(option) != 0; }
  // The option's value, or `fallback` when it was not given.
  std::string text(const std::string& option, const std::string& fallback) const;
  // The option as a 32-bit integer; throws UsageError when it is not one.
  int32_t integer(const std::string& option, int32_t fallback) const;
};

// Splits a command's arguments into positional ones and options. Each of `known` ("--show")
// takes a value; --json takes none, and --help, -h and --version throw HelpRequested and
// VersionRequested where they stand. An option given twice, an unknown or ambiguous one, a
// missing value or a value given to --json throws UsageError, and so does a count of positional
// arguments other than `positionalCount` (or up to `maximumPositional`, when that is larger).
ParsedArguments parseArguments(const std::vector<std::string>& arguments, const std::vector<std::string>& known,
                               size_t positionalCount, size_t maximumPositional = 0);

// The options that stand before the command name (--json, --help, -h, --version), and the rest.
struct LeadingOptions {
  bool json = false;
  bool help = false;
  bool version = false;
  // The command's name and its arguments; "--" first among these when the options were ended
  // before the command.
  std::vector<std::string> rest;
};

// Throws UsageError for an unknown or repeated option, or a value given to one of them.
LeadingOptions parseLeadingOptions(const std::vector<std::string>& arguments);

// A decimal 32-bit integer: an optional sign and digits, nothing before or after; throws
// UsageError naming `what` when `text` is not one.
int32_t parseInteger(const std::string& text, const std::string& what);

}  // namespace tmqview
