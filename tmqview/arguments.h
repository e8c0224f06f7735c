// Command-line parsing for tmqview's subcommands.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tmqview {

// A bad command line; main prints the message and the subcommand's usage, and exits 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ParsedArguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // "--show" -> "1"

  bool has(const std::string& option) const { return options.count(option) != 0; }
  // The option's value, or `fallback` when it was not given.
  std::string text(const std::string& option, const std::string& fallback) const;
  // The option as a 32-bit integer; throws UsageError when it is not one.
  int32_t integer(const std::string& option, int32_t fallback) const;
};

// Splits the arguments into positional ones and "--name VALUE" options. Every option takes a
// value and must be one of `known`; exactly `positionalCount` positional arguments are required,
// or between `positionalCount` and `maximumPositional` when that is larger.
ParsedArguments parseArguments(const std::vector<std::string>& arguments, const std::vector<std::string>& known,
                               size_t positionalCount, size_t maximumPositional = 0);

// A decimal 32-bit integer; throws UsageError naming `what` when `text` is not one.
int32_t parseInteger(const std::string& text, const std::string& what);

}  // namespace tmqview
