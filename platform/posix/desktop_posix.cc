#include "platform/desktop.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/limits.h"
#include "platform/posix/posix_support.h"

namespace platform {

namespace {

// xdg-user-dirs writes a few hundred bytes; a far larger file is not one.
constexpr size_t kMaxUserDirsFile = size_t{64} * 1024;
constexpr std::string_view kDesktopEntry = "XDG_DESKTOP_DIR=";
constexpr std::string_view kExport = "export";

std::optional<std::string> absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::string(value);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The "$" at text[*at]: $HOME and ${HOME} become `home`, a "$" that starts no expansion stands
// for itself. Any other expansion (another variable, a command, arithmetic) gives false: the file
// is read, never run.
bool expandDollar(std::string_view text, size_t* at, const std::string& home, std::string* word) {
  const std::string_view rest = text.substr(*at + 1);
  constexpr std::string_view kBraced = "{HOME}";
  constexpr std::string_view kPlain = "HOME";
  if (rest.substr(0, kBraced.size()) == kBraced) {
    *word += home;
    *at += 1 + kBraced.size();
  } else if (rest.substr(0, kPlain.size()) == kPlain &&
             (rest.size() == kPlain.size() || !isNameCharacter(rest[kPlain.size()]))) {
    *word += home;
    *at += 1 + kPlain.size();
  } else if (rest.empty() || rest.front() == '/' || isBlank(rest.front()) || rest.front() == '"') {
    *word += '$';
    *at += 1;
  } else {
    return false;
  }
  return true;
}

// The value of an assignment as the shell reads it: one word of plain, backslash-escaped,
// single-quoted and double-quoted parts, then nothing but blanks and a comment. Nothing for
// what would take more than $HOME to read (other expansions, a command after the word).
std::optional<std::string> shellWord(std::string_view text, const std::string& home) {
  std::string word;
  size_t at = 0;
  bool inDoubleQuotes = false;
  while (at < text.size()) {
    const char c = text[at];
    if (inDoubleQuotes) {
      if (c == '"') {
        inDoubleQuotes = false;
        ++at;
      } else if (c == '\\' && at + 1 < text.size() && std::strchr("$`\"\\", text[at + 1]) != nullptr) {
        word += text[at + 1];
        at += 2;
      } else if (c == '$') {
        if (!expandDollar(text, &at, home, &word)) return std::nullopt;
      } else if (c == '`') {
        return std::nullopt;
      } else {
        word += c;
        ++at;
      }
      continue;
    }
    if (isBlank(c)) break;
    if (c == '"') {
      inDoubleQuotes = true;
      ++at;
    } else if (c == '\'') {
      const size_t close = text.find('\'', at + 1);
      if (close == std::string_view::npos) return std::nullopt;
      word += text.substr(at + 1, close - at - 1);
      at = close + 1;
    } else if (c == '\\') {
      if (at + 1 == text.size()) return std::nullopt;
      word += text[at + 1];
      at += 2;
    } else if (c == '$') {
      if (!expandDollar(text, &at, home, &word)) return std::nullopt;
    } else if (std::strchr("`;&|<>()", c) != nullptr || (c == '~' && at == 0)) {
      return std::nullopt;
    } else {
      word += c;
      ++at;
    }
  }
  if (inDoubleQuotes) return std::nullopt;
  const std::string_view rest = trimmed(text.substr(at));
  if (!rest.empty() && rest.front() != '#') return std::nullopt;
  return word;
}

// The folder of one line that sets XDG_DESKTOP_DIR (exported or not) to an absolute path.
std::optional<std::string> entryFolder(std::string_view line, const std::string& home) {
  if (line.substr(0, kExport.size()) == kExport && line.size() > kExport.size() && isBlank(line[kExport.size()]))
    line = trimmed(line.substr(kExport.size()));
  if (line.substr(0, kDesktopEntry.size()) != kDesktopEntry) return std::nullopt;
  std::optional<std::string> folder = shellWord(line.substr(kDesktopEntry.size()), home);
  if (!folder || folder->empty() || folder->front() != '/') return std::nullopt;
  return folder;
}

// The last usable XDG_DESKTOP_DIR of the user's user-dirs.dirs.
std::optional<std::string> recordedDesktop(const std::string& home) {
  std::optional<std::string> configFolder = absoluteVariable("XDG_CONFIG_HOME");
  if (!configFolder) configFolder = home + "/.config";
  const std::optional<std::string> file = readFileBytes(*configFolder + "/user-dirs.dirs", kMaxUserDirsFile);
  if (!file) return std::nullopt;
  std::optional<std::string> desktop;
  std::string_view rest = *file;
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = trimmed(rest.substr(0, end));
    rest.remove_prefix(end == rest.size() ? end : end + 1);
    std::optional<std::string> folder = entryFolder(line, home);
    if (folder) desktop = std::move(folder);
  }
  return desktop;
}

}  // namespace

DesktopValueKind readDesktopFolderValue(char* buffer, uint32_t size) {
  const std::optional<std::string> home = absoluteVariable("HOME");
  if (!home || buffer == nullptr) return DesktopValueKind::kNone;
  const std::string desktop = recordedDesktop(*home).value_or(*home + "/Desktop");
  struct stat status;
  if (desktop.size() >= kMaxPath || stat(desktop.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
    return DesktopValueKind::kNone;
  if (desktop.size() + 1 > size) return DesktopValueKind::kNone;
  std::memcpy(buffer, desktop.c_str(), desktop.size() + 1);
  return DesktopValueKind::kText;
}

}  // namespace platform
