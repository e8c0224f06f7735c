#include "tmqview/launch_outcome.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/ascii_case.h"
#include "tmqview/command.h"
#include "tmqview/report.h"
#include "tmqview/system.h"

namespace tmqview {
namespace {

// Far more than a configuration or the lines of one launch; a larger read is not made.
constexpr std::streamsize kMaxRead = std::streamsize{1} << 20;
// Above it, the shell started the program.
constexpr uint32_t kShellStarted = 32;

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// At most kMaxRead bytes of `file` from `offset` (its last ones when `lastBytes`), or none when
// it does not open. A file shorter than `offset` now, as after a truncation, is read from its
// start.
std::optional<std::string> readFrom(const std::string& file, uint64_t offset, bool lastBytes = false) {
  std::ifstream stream(file, std::ios::binary | std::ios::ate);
  if (!stream) return std::nullopt;
  const std::streamoff end = stream.tellg();
  if (end < 0) return std::nullopt;
  const uint64_t size = static_cast<uint64_t>(end);
  const uint64_t limit = static_cast<uint64_t>(kMaxRead);
  uint64_t start = offset <= size ? offset : 0;
  if (lastBytes && size - start > limit) start = size - limit;
  stream.seekg(static_cast<std::streamoff>(start));
  std::string text(static_cast<size_t>(std::min(size - start, limit)), '\0');
  stream.read(&text[0], static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(stream.gcount()));
  return text;
}

std::optional<uint64_t> fileSize(const std::string& file) {
  std::ifstream stream(file, std::ios::binary | std::ios::ate);
  if (!stream) return std::nullopt;
  const std::streamoff size = stream.tellg();
  return size < 0 ? std::nullopt : std::optional<uint64_t>(static_cast<uint64_t>(size));
}

// The value of `key` in `section` of an INI file, both named in any case; "" when missing.
std::string iniValue(const std::string& file, const char* section, const char* key) {
  const std::optional<std::string> text = readFrom(file, 0);
  if (!text) return std::string();
  std::istringstream lines(*text);
  bool inSection = false;
  std::string value;
  for (std::string line; std::getline(lines, line);) {
    line = trimmed(line);
    if (!line.empty() && line[0] == '[') {
      const size_t close = line.find(']');
      inSection = close != std::string::npos && sameIgnoringAsciiCase(line.substr(1, close - 1), std::string(section));
      continue;
    }
    const size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    if (sameIgnoringAsciiCase(trimmed(line.substr(0, equals)), std::string(key))) {
      value = trimmed(line.substr(equals + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return value;
    }
  }
  return value;
}

std::string traceFile() {
  const char* named = std::getenv("TMQCORE_INI");
  std::string configuration = named && *named ? named : std::string();
  if (configuration.empty()) {
    const std::string folder = coreConfigurationFolder();
    if (folder.empty()) return std::string();
    configuration = folder + "/tmqcore.ini";
  }
  return iniValue(configuration, "Trace", "File");
}

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> items;
  std::istringstream split(line);
  for (std::string item; std::getline(split, item, '\t');) items.push_back(item);
  return items;
}

// The Windows error that a shell result of 32 or less stands for.
uint32_t errorOfShellResult(uint32_t result) {
  switch (result) {
    case 0:
      return 8;  // out of memory
    case 26:
      return 32;  // a sharing violation
    case 27:
    case 31:
      return 1155;  // no program for the file's type
    case 28:
    case 29:
    case 30:
      return 1156;  // the DDE conversation failed
    case 32:
      return 1157;  // a library was not found
    default:
      return result;
  }
}

}  // namespace

TraceWatch::TraceWatch() {
  try {
    file_ = traceFile();
  } catch (const ModuleUnavailable&) {
    // The launch itself says so.
  }
  // A trace file that is not there yet is one the launch may start.
  if (!file_.empty()) end_ = fileSize(file_).value_or(0);
}

std::optional<uint32_t> TraceWatch::shellResult(const std::string& call) const {
  if (!end_) return std::nullopt;
  // The call's own line is the last of its kind: a launch that added more than a read holds is
  // read by its end.
  const std::optional<std::string> added = readFrom(file_, *end_, true);
  if (!added) return std::nullopt;
  std::optional<uint32_t> result;
  std::istringstream lines(*added);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> items = fields(line);
    if (items.size() < 3 || items[0] != "tmquivw" || items[1] != call) continue;
    // Digits only: strtoul would also take a sign, and read "-1" as the largest number.
    const std::string& number = items.back();
    if (number.empty() || number.size() > 10 || number.find_first_not_of("0123456789") != std::string::npos) continue;
    const unsigned long long value = std::strtoull(number.c_str(), nullptr, 10);
    if (value <= UINT32_MAX) result = static_cast<uint32_t>(value);
  }
  return result;
}

int reportLaunch(bool json, const Call& call, std::optional<uint32_t> shellResult) {
  if (!shellResult) {
    printLaunch(json, call,
                "the module gives 0 whatever happens: read it in the trace (where the core library's "
                "configuration sends it) and, for the stand-in programs, in the launch log");
    return kExitSuccess;
  }
  const std::string number = std::to_string(*shellResult);
  if (*shellResult > kShellStarted) {
    printLaunch(json, call, "started (the shell's result " + number + " in the trace)");
    return kExitSuccess;
  }
  std::string reason = errorText(errorOfShellResult(*shellResult));
  if (reason.empty()) reason = "the shell's error " + number;
  // The module traces a launch it refuses itself as the shell's "access denied".
  if (*shellResult == 5) reason += " (or the module refused the launch)";
  printLaunch(json, call, "not started: " + reason + " (the shell's result " + number + " in the trace)");
  std::fprintf(stderr, "tmqview: the launch was refused or failed: %s\n", printable(reason).c_str());
  return kExitFailure;
}

}  // namespace tmqview
