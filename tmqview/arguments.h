// Command-line parsing for tmqview's subcommands: options "--name VALUE" or "--name=VALUE", "--"
// and the positional arguments, in some sixty lines with the messages the tests pin. CLI11 would
// add some 10 s of compile time to each file that includes it and about 300 KB to the program.
#pragma once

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

// Splits the arguments into positional ones and options, "--name VALUE" or "--name=VALUE"; after
// "--" every argument is a positional one.
// Every option but --json takes a value and must be one of `known`; exactly `positionalCount` positional arguments are
// required, or between `positionalCount` and `maximumPositional` when that is larger.
ParsedArguments parseArguments(const std::vector<std::string>& arguments, const std::vector<std::string>& known,
                               size_t positionalCount, size_t maximumPositional = 0);

// A decimal 32-bit integer; throws UsageError naming `what` when `text` is not one.
int32_t parseInteger(const std::string& text, const std::string& what);

}  // namespace tmqview
