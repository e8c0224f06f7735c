/*
 * Finds the desktop folder from an absolute HOME, then the last usable line of user-dirs.dirs, or
 * HOME's Desktop when no line is usable. Each line is trimmed, unquoted and expanded in turn, and
 * one that fails is dropped without disturbing an earlier result. The path goes out only when it
 * is an existing folder and fits the buffer.
 */
#include "platform/desktop.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/limits.h"
#include "platform/posix_support.h"

namespace platform {

namespace {

// xdg-user-dirs writes a few hundred bytes; a far larger file is not one.
constexpr size_t kMaxUserDirsFile = size_t{64} * 1024;
constexpr std::string_view kDesktopEntry = "XDG_DESKTOP_DIR=";
constexpr std::string_view kHomeReference = "$HOME";

// Unset, empty and relative values all give nothing: an empty one has NUL, not '/', as its first
// byte.
std::optional<std::string> absoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return std::string(value);
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The folder of one XDG_DESKTOP_DIR line's value: "$HOME/…" or "/…" in double quotes, with
// backslashes before a character standing for it, as the shell that sources the file reads it.
std::optional<std::string> entryFolder(std::string_view value, const std::string& home) {
  if (value.size() < 2 || value.front() != '"' || value.back() != '"') return std::nullopt;
  value = value.substr(1, value.size() - 2);
  std::string folder;
  for (size_t i = 0; i < value.size(); ++i) {
    // Tested before the backslash step below, so an escaped quote is skipped over and kept, while
    // a bare one rejects the line.
    if (value[i] == '"') return std::nullopt;
    if (value[i] == '\\' && i + 1 < value.size()) ++i;
    folder += value[i];
  }
  // The raw value is tested, not the unescaped one, so "\$HOME/x" is not expanded and then fails
  // the '/' test below. With home "/home/u", "$HOME/Desk" gives "/home/u/Desk"; "$HOMER/x" does
  // not match.
  if (value.substr(0, kHomeReference.size()) == kHomeReference &&
      (value.size() == kHomeReference.size() || value[kHomeReference.size()] == '/'))
    return home + folder.substr(kHomeReference.size());
  if (folder.empty() || folder.front() != '/') return std::nullopt;
  return folder;
}

// The last usable XDG_DESKTOP_DIR of the user's user-dirs.dirs.
std::optional<std::string> recordedDesktop(const std::string& home) {
  std::optional<std::string> configFolder = absoluteVariable("XDG_CONFIG_HOME");
  if (!configFolder) configFolder = home + "/.config";
  const std::optional<std::string> file = readFileBytes(*configFolder + "/user-dirs.dirs", kMaxUserDirsFile);
  if (!file) return std::nullopt;
  std::optional<std::string> desktop;
  // A view into `file`, which must outlive the loop.
  std::string_view rest = *file;
  while (!rest.empty()) {
    // Without a final newline find gives npos; the clamp makes the rest the last line.
    const size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = trimmed(rest.substr(0, end));
    rest.remove_prefix(end == rest.size() ? end : end + 1);
    if (line.substr(0, kDesktopEntry.size()) != kDesktopEntry) continue;
    std::optional<std::string> folder = entryFolder(line.substr(kDesktopEntry.size()), home);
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
  // The terminator needs room too: a 10-byte path needs a size of 11.
  if (desktop.size() + 1 > size) return DesktopValueKind::kNone;
  std::memcpy(buffer, desktop.c_str(), desktop.size() + 1);
  return DesktopValueKind::kText;
}

}  // namespace platform
