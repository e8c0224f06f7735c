/*
 * Sorts a command's arguments into positional texts, options and the --json flag in one pass from
 * left to right. Positional arguments are counted only after that pass, so an unknown option is
 * reported before a missing argument. Option values stay text until integer() reads one through
 * parseInteger.
 */
#include "tmqview/arguments.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tmqview {

std::string ParsedArguments::text(const std::string& option, const std::string& fallback) const {
  const auto found = options.find(option);
  return found == options.end() ? fallback : found->second;
}

int32_t ParsedArguments::integer(const std::string& option, int32_t fallback) const {
  const auto found = options.find(option);
  return found == options.end() ? fallback : parseInteger(found->second, option);
}

ParsedArguments parseArguments(const std::vector<std::string>& arguments, const std::vector<std::string>& known,
                               size_t positionalCount, size_t maximumPositional) {
  ParsedArguments parsed;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
    } else if (!optionsEnded && argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
      // Splits at the first =, so --filter=a=b gives the value a=b and --dir= an empty one.
      // Without an =, substr takes the whole argument.
      const size_t equals = argument.find('=');
      const std::string name = argument.substr(0, equals);
      if (name == kJsonOption) {
        if (equals != std::string::npos) throw UsageError("option --json takes no value");
        parsed.json = true;
        continue;
      }
      if (std::find(known.begin(), known.end(), name) == known.end()) throw UsageError("unknown option " + name);
      if (equals != std::string::npos) {
        parsed.options[name] = argument.substr(equals + 1);
        continue;
      }
      if (i + 1 == arguments.size()) throw UsageError("option " + name + " needs a value");
      // Takes the next argument whatever it looks like, so --title --json makes --json the title.
      // A repeated option keeps its last value.
      parsed.options[name] = arguments[++i];
    } else {
      parsed.positional.push_back(argument);
    }
  }
  const size_t maximum = std::max(positionalCount, maximumPositional);
  if (parsed.positional.size() < positionalCount) throw UsageError("missing arguments");
  if (parsed.positional.size() > maximum) throw UsageError("too many arguments");
  return parsed;
}

int32_t parseInteger(const std::string& text, const std::string& what) {
  // strtoll does not clear errno on success, so an old ERANGE would refuse a good number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // For 12x, end stops at the x. Empty text needs its own test, because end then points at the
  // terminating NUL. 2147483648 fits long long and is refused by the range check.
  if (text.empty() || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    throw UsageError(what + " needs a decimal number, not \"" + text + "\"");
  return static_cast<int32_t>(value);
}

}  // namespace tmqview
