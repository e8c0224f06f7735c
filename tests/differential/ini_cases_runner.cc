// Runs the INI cases of tests/differential/ini_cases.txt through platform/profile.h and prints every
// returned count, every buffer and the resulting file bytes. Built by both presets from this one
// file: on Windows the real private-profile operations answer, on Linux the engine does.
//
//   ini_cases_runner CASES WORK-FOLDER OUTPUT [THEIRS]
//
// writes this platform's results to OUTPUT; with THEIRS (the other platform's OUTPUT) it then
// compares the two, case by case, and exits 1 on a difference the cases do not declare.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/profile.h"
#include "tests/support/ini_cases.h"

namespace {

namespace fs = std::filesystem;

// Fills a read buffer beforehand, so that bytes the call left alone can be told from bytes it
// wrote.
constexpr char kPattern = '\xAA';

// Keeps a result on one line of printable ASCII. Quotes and backslashes become \x22 and \x5c, so a
// bare quote in the output can only be a delimiter. The unsigned copy matters: a negative char
// would be widened and print as more than two hex digits.
std::string escape(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\r')
      text += "\\r";
    else if (c == '\n')
      text += "\\n";
    else if (c == '\t')
      text += "\\t";
    else if (c == '\\' || c == '"' || byte < 0x20 || byte > 0x7e) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      text += hex;
    } else
      text += c;
  }
  return text;
}

using testsupport::IniCase;
using testsupport::IniCaseStep;

std::vector<IniCase> loadCases(const std::string& path) {
  std::vector<IniCase> cases;
  std::string error;
  if (!testsupport::loadIniCases(path, &cases, &error)) {
    std::cerr << error << "\n";
    std::exit(2);
  }
  return cases;
}

// Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as empty, so
// runCase rules out a missing one first.
std::string readBytes(const fs::path& path) {
  std::ifstream input(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << input.rdbuf();
  return bytes.str();
}

// Strips the pattern from the end only, so a written NUL stops the scan and stays visible. Eight
// bytes holding "abc", its NUL and four pattern bytes print as "abc\x00" +4 untouched.
std::string bufferText(const std::vector<char>& buffer) {
  size_t used = buffer.size();
  while (used > 0 && buffer[used - 1] == kPattern) --used;
  std::string text = "\"" + escape(std::string(buffer.data(), used)) + "\"";
  if (used < buffer.size()) text += " +" + std::to_string(buffer.size() - used) + " untouched";
  return text;
}

// Gives one result line that begins with the verb, which kindOf later takes as the line's kind. An
// unknown verb or a wrong number of fields ends the whole run with 2 instead of being recorded as
// a result.
std::string runStep(const IniCaseStep& step, const std::string& file) {
  const std::vector<std::string>& fields = step.fields;
  std::string result = step.verb + " " + step.arguments + " -> ";
  if (step.verb == "read" && fields.size() == 4) {
    std::vector<char> buffer(std::strtoul(fields[3].c_str(), nullptr, 10), kPattern);
    const uint32_t count =
        platform::readProfileString(fields[0].c_str(), fields[1].c_str(), fields[2].c_str(), buffer.data(),
                                    static_cast<uint32_t>(buffer.size()), file.c_str());
    return result + std::to_string(count) + " " + bufferText(buffer);
  }
  if (step.verb == "write" && fields.size() == 3) {
    // Set beforehand so that a failed write which sets no error code shows this value, not one
    // left by an earlier call.
    platform::setLastErrorCode(0xdeadbeef);
    const bool written =
        platform::writeProfileString(fields[0].c_str(), fields[1].c_str(), fields[2].c_str(), file.c_str());
    return result + (written ? "ok" : "failed " + std::to_string(platform::lastErrorCode()));
  }
  std::cerr << "malformed step: " << step.verb << " " << step.arguments << "\n";
  std::exit(2);
}

// One case's result lines, the first naming the case.
std::vector<std::string> runCase(const IniCase& c, const fs::path& work) {
  // For a missing-folder case the folder is only named, not created, so its steps meet a path
  // whose parent does not exist. The other cases share the work folder and are kept apart by the
  // case name in the file name.
  fs::path folder = c.start == IniCase::Start::kMissingFolder ? work / ("missing-" + c.name) : work;
  const fs::path file = folder / (c.name + ".ini");
  // The temporary stream closes at the end of this statement, so the content is on disk before the
  // first step runs.
  if (c.start == IniCase::Start::kFile) std::ofstream(file, std::ios::binary) << c.content;
  if (c.start == IniCase::Start::kFolder) fs::create_directory(file);

  std::vector<std::string> lines{"case " + c.name};
  for (const IniCaseStep& step : c.steps) lines.push_back(runStep(step, file.string()));
  std::error_code error;
  // Folders are tested first because exists() is true for them too. The error_code overloads
  // report a failed query as false instead of throwing.
  if (fs::is_directory(file, error))
    lines.push_back("file: a folder");
  else if (!fs::exists(file, error))
    lines.push_back("file: none");
  else
    lines.push_back("file: \"" + escape(readBytes(file)) + "\"");
  return lines;
}

// The text before the first space or colon: "read" for a read step's line, "file" for "file:
// none". A line with neither is its own kind.
std::string kindOf(const std::string& line) { return line.substr(0, line.find_first_of(" :")); }

std::map<std::string, std::vector<std::string>> loadResults(const std::string& path) {
  std::ifstream input(path, std::ios::binary);
  if (!input) {
    std::cerr << "cannot read the other platform's results " << path
              << " (the product build's test ini_cases_windows writes them; ./x test runs it first)\n";
    std::exit(1);
  }
  std::map<std::string, std::vector<std::string>> results;
  std::string line;
  std::string current;
  while (std::getline(input, line)) {
    // A case line opens a new group, keyed by the name after the five characters of "case ", and
    // is itself stored there, so a group has the same shape as runCase's lines.
    if (kindOf(line) == "case") current = line.substr(5);
    results[current].push_back(line);
  }
  return results;
}

// Compares one case's lines; every difference is a failure unless the case declares its kind,
// and a declared kind that no longer differs is a failure too (the declaration is stale).
bool compareCase(const IniCase& c, const std::vector<std::string>& ours, const std::vector<std::string>& theirs) {
  // Lines are paired by position below, so the counts must agree before theirs is indexed.
  if (theirs.size() != ours.size()) {
    std::cout << "case " << c.name << ": the other platform ran " << theirs.size() << " lines, this one " << ours.size()
              << " (stale results?)\n";
    return false;
  }
  bool same = true;
  std::set<std::string> differing;
  for (size_t i = 0; i < ours.size(); ++i) {
    if (ours[i] == theirs[i]) continue;
    const std::string kind = kindOf(ours[i]);
    // Recorded before the declared kinds are passed over: the loop below looks here, and would
    // otherwise call each declared kind stale. A declaration covers its kind throughout the case,
    // so "read" excuses all of the case's read lines.
    differing.insert(kind);
    if (c.differs.count(kind)) continue;
    std::cout << "case " << c.name << " differs:\n  this  : " << ours[i] << "\n  other : " << theirs[i] << "\n";
    same = false;
  }
  for (const std::string& kind : c.differs) {
    if (!differing.count(kind)) {
      std::cout << "case " << c.name << " declares that its " << kind << " differs, but it does not\n";
      same = false;
    }
  }
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: ini_cases_runner CASES WORK-FOLDER OUTPUT [THEIRS]\n";
    return 2;
  }
  const std::vector<IniCase> cases = loadCases(argv[1]);
  // Made absolute because the Windows profile calls look for a bare file name in the Windows
  // folder, not the current one.
  const fs::path work = fs::absolute(argv[2]);
  // Files left by an earlier run would change what the cases start from. Everything in the folder
  // is lost, so THEIRS must lie elsewhere.
  fs::remove_all(work);
  fs::create_directories(work);

  std::ofstream output(argv[3], std::ios::binary);
  std::map<std::string, std::vector<std::string>> ourResults;
  for (const IniCase& c : cases) {
    ourResults[c.name] = runCase(c, work);
    for (const std::string& line : ourResults[c.name]) output << line << "\n";
  }
  // Closed before any comparison, so the results are written out in full even when the run then
  // skips or fails.
  output.close();
  if (argc == 4) return 0;
  if (!fs::exists(argv[4])) {
    // ctest counts this exit as skipped (SKIP_RETURN_CODE): a build without the product build.
    std::cout << "no results of the product build's test ini_cases_windows at " << argv[4] << ": skipped\n";
    return 77;
  }

  const auto theirResults = loadResults(argv[4]);
  size_t failures = 0;
  for (const IniCase& c : cases) {
    const auto found = theirResults.find(c.name);
    if (found == theirResults.end()) {
      std::cout << "case " << c.name << ": missing from the other platform's results\n";
      ++failures;
    } else if (!compareCase(c, ourResults[c.name], found->second)) {
      ++failures;
    }
  }
  std::cout << cases.size() << " cases, " << failures << " with undeclared differences\n";
  return failures == 0 ? 0 : 1;
}
