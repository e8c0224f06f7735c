/*
 * Gives the tests byte-exact file access, log polling, edits of profile files and environment
 * variables set for a scope. The line functions build on readTextFile, which gives empty text for
 * a file that cannot be opened, so polling can begin before another process has created its log.
 * Profile values go through the platform layer where it can do the work, and otherwise the file is
 * rewritten line by line.
 */
#include "tests/support/test_files.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/profile.h"

namespace testsupport {

std::string joinPath(const std::string& folder, const std::string& name) {
  std::string path = folder + pathSeparator() + name;
  // Starts at the added separator, so the folder keeps its own slashes: with a backslash as
  // separator, C:/t and a/b give C:/t\a\b.
  for (size_t i = folder.size(); i < path.size(); ++i)
    if (path[i] == '/') path[i] = pathSeparator();
  return path;
}

void writeTextFile(const std::string& path, const std::string& content) {
  // Binary mode keeps the bytes as given; text mode on Windows would turn the CR LF of crlfLines
  // into CR CR LF.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << content;
}

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string readTextFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::vector<std::string> readLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream content(readTextFile(path));
  std::string line;
  while (std::getline(content, line)) {
    // Accepts both LF and CR LF endings; a last line without an ending counts as a line too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> splitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type tab = line.find('\t', start);
    // Empty fields are kept, so positions stay fixed: a, two tabs and b give three fields, and an
    // empty line gives one empty field.
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::vector<std::string> waitForLines(const std::string& path, size_t count, int timeoutMilliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  // Read once before the clock matters, so a timeout of 0 still returns what the file holds now.
  std::vector<std::string> lines = readLines(path);
  while (lines.size() < count && std::chrono::steady_clock::now() < deadline) {
    sleepMilliseconds(20);
    lines = readLines(path);
  }
  return lines;
}

void sleepMilliseconds(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::optional<std::string> profileValue(const std::string& file, const std::string& section, const std::string& key) {
  // Passed as the default, this unlikely text tells a missing key from one that is present but
  // empty.
  static const char kMissing[] = "\x01<missing>";
  char value[4096] = {};
  platform::readProfileString(section.c_str(), key.c_str(), kMissing, value, sizeof value, file.c_str());
  if (std::string(value) == kMissing) return std::nullopt;
  return std::string(value);
}

namespace {

bool sameName(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal is given no end for b and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  // For " a b " the first index is 1 and the last 3, so 3 - 1 + 1 = 3 characters remain.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Rewrites the file without the lines of `section`: all of them, its header included, when
// `key` is null; else the lines of `key` in it. Names are matched as the profile reads match them.
void removeProfileLines(const std::string& file, const std::string& section, const char* key) {
  // Reading a missing file would give no lines, and the write below would then create an empty
  // file.
  if (!fileExists(file)) return;
  std::string kept;
  bool inSection = false;
  for (const std::string& line : readLines(file)) {
    const std::string text = trimmed(line);
    const bool header = !text.empty() && text[0] == '[';
    if (header) {
      const size_t end = text.find(']');
      // Decided anew at each header, so a section that appears twice is handled in both places. In
      // [Trace] the bracket is at 6, and 6 - 1 = 5 characters follow the opening one.
      inSection = sameName(trimmed(text.substr(1, end == std::string::npos ? std::string::npos : end - 1)), section);
    }
    const bool removed =
        inSection && (key == nullptr || (!header && sameName(trimmed(text.substr(0, text.find('='))), key)));
    // Kept lines are written back untrimmed, but each now ends in CR LF whatever it had before.
    if (!removed) kept += line + "\r\n";
  }
  writeTextFile(file, kept);
}

}  // namespace

// A section is removed here rather than by the platform, and so is a key where the platform's
// write refuses to remove it: the POSIX engine refuses a null key and a null value.
void setProfileValue(const std::string& file, const std::string& section, const char* key, const char* value) {
  if (key != nullptr && value != nullptr) {
    platform::writeProfileString(section.c_str(), key, value, file.c_str());
    return;
  }
  // A null key skips the platform call and removes the whole section, whatever value is.
  if (key != nullptr && platform::writeProfileString(section.c_str(), key, nullptr, file.c_str())) return;
  removeProfileLines(file, section, key);
}

// The old value is read in the initialiser list, before the body overwrites it.
ScopedEnvironment::ScopedEnvironment(const char* name, const char* value)
    : name_(name), previous_(environmentValue(name)) {
  setEnvironmentValue(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
  // A variable that was not set before is passed back as null rather than as an empty text, which
  // keeps the two states apart.
  setEnvironmentValue(name_.c_str(), previous_ ? previous_->c_str() : nullptr);
}

}  // namespace testsupport
