#include "tmqview/arguments.h"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>

namespace tmqview {
namespace {

// getopt_long's codes for the options without a short name; a command's own options follow.
enum : int { kJsonCode = 256, kVersionCode, kFirstKnownCode };

// An argument vector that getopt_long reads: the strings stay put while it keeps pointers into
// them.
class ArgumentVector {
 public:
  explicit ArgumentVector(const std::vector<std::string>& arguments) : words_(arguments) {
    words_.insert(words_.begin(), "tmqview");
    for (std::string& word : words_) pointers_.push_back(&word[0]);
    pointers_.push_back(nullptr);
  }
  int count() const { return static_cast<int>(words_.size()); }
  char** get() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// The long options: --json, --help, --version and the `known` ones (each "--name"), which take
// a value. getopt_long keeps pointers into `known`.
std::vector<option> longOptions(const std::vector<std::string>& known) {
  std::vector<option> options = {{"json", no_argument, nullptr, kJsonCode},
                                 {"help", no_argument, nullptr, 'h'},
                                 {"version", no_argument, nullptr, kVersionCode}};
  for (size_t i = 0; i < known.size(); ++i)
    options.push_back({known[i].c_str() + 2, required_argument, nullptr, kFirstKnownCode + static_cast<int>(i)});
  options.push_back({nullptr, 0, nullptr, 0});
  return options;
}

std::string optionName(int code, const std::vector<std::string>& known) {
  switch (code) {
    case kJsonCode:
      return "--json";
    case 'h':
      return "--help";
    case kVersionCode:
      return "--version";
    default:
      return code >= kFirstKnownCode ? known[static_cast<size_t>(code - kFirstKnownCode)]
                                     : std::string("-") + static_cast<char>(code);
  }
}

// What getopt_long found wrong with an option it did not know, as the user wrote it (up to its
// "="): unknown, or the start of more than one name.
std::string unknownOption(char** argv, const std::vector<option>& options) {
  if (optopt != 0) return "unknown option -" + std::string(1, static_cast<char>(optopt));
  const std::string argument = argv[optind - 1];
  const std::string written = argument.substr(0, argument.find('='));
  const std::string start = written.substr(std::min<size_t>(2, written.size()));
  const auto begins = [&start](const option& known) {
    return known.name && std::string(known.name).compare(0, start.size(), start) == 0;
  };
  const bool ambiguous = std::count_if(options.begin(), options.end(), begins) > 1;
  return (ambiguous ? "ambiguous option " : "unknown option ") + written;
}

// getopt_long's answer `code` for an option it refused, as a message. The two libraries tell a
// value given to an option without one differently (glibc '?', mingw-w64 ':'), both with the
// option's code in optopt.
[[noreturn]] void refuse(int code, char** argv, const std::vector<option>& options,
                         const std::vector<std::string>& known) {
  const bool takesNoValue = optopt == kJsonCode || optopt == 'h' || optopt == kVersionCode;
  if (takesNoValue && optind > 0 && std::string(argv[optind - 1]).find('=') != std::string::npos)
    throw UsageError("option " + optionName(optopt, known) + " takes no value");
  if (code == ':' && optopt >= kFirstKnownCode)
    throw UsageError("option " + optionName(optopt, known) + " needs a value");
  throw UsageError(unknownOption(argv, options));
}

// Runs getopt_long over `arguments` with `shortOptions`, calling `take(code, value)` for each
// option (code 1 for a positional argument, with "-" first in `shortOptions`), refusing a
// repeated one. Gives the index of the first argument it did not read.
template <typename Take>
size_t scan(ArgumentVector* argv, const char* shortOptions, const std::vector<std::string>& known, Take take) {
  const std::vector<option> options = longOptions(known);
  std::set<int> seen;
  // 0 starts getopt_long afresh, its own state included.
  optind = 0;
  opterr = 0;
  for (int code; (code = getopt_long(argv->count(), argv->get(), shortOptions, options.data(), nullptr)) != -1;) {
    if (code == '?' || code == ':') refuse(code, argv->get(), options, known);
    if (code != 1 && !seen.insert(code).second) throw UsageError("option " + optionName(code, known) + " given twice");
    take(code, optarg ? std::string(optarg) : std::string());
  }
  return static_cast<size_t>(optind - 1);
}

}  // namespace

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
  ArgumentVector argv(arguments);
  // "-": positional arguments come back in their place, whatever POSIXLY_CORRECT says.
  const size_t end = scan(&argv, "-:h", known, [&](int code, const std::string& value) {
    if (code == 1)
      parsed.positional.push_back(value);
    else if (code == kJsonCode)
      parsed.json = true;
    else if (code == 'h')
      throw HelpRequested();
    else if (code == kVersionCode)
      throw VersionRequested();
    else
      parsed.options[optionName(code, known)] = value;
  });
  // After "--".
  parsed.positional.insert(parsed.positional.end(), arguments.begin() + static_cast<std::ptrdiff_t>(end),
                           arguments.end());
  const size_t maximum = std::max(positionalCount, maximumPositional);
  if (parsed.positional.size() < positionalCount) throw UsageError("missing arguments");
  if (parsed.positional.size() > maximum) throw UsageError("too many arguments");
  return parsed;
}

LeadingOptions parseLeadingOptions(const std::vector<std::string>& arguments) {
  LeadingOptions leading;
  ArgumentVector argv(arguments);
  // "+": the first argument that is no option is the command, and ends them.
  const size_t end = scan(&argv, "+:h", {}, [&](int code, const std::string&) {
    if (code == kJsonCode)
      leading.json = true;
    else if (code == 'h')
      leading.help = true;
    else
      leading.version = true;
  });
  leading.rest.assign(arguments.begin() + static_cast<std::ptrdiff_t>(end), arguments.end());
  if (end > 0 && arguments[end - 1] == "--" && !leading.rest.empty())
    leading.rest.insert(leading.rest.begin() + 1, "--");
  return leading;
}

int32_t parseInteger(const std::string& text, const std::string& what) {
  // strtoll alone would also take leading white space.
  const bool signOrDigitFirst =
      !text.empty() && (text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9'));
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (!signOrDigitFirst || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
    throw UsageError(what + " needs a decimal number, not \"" + text + "\"");
  return static_cast<int32_t>(value);
}

}  // namespace tmqview
