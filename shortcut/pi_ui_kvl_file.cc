// PiUiKVL and its file: one section of an INI file, read and written through the platform's
// private-profile operations (key by key on Windows, the whole section at once on POSIX).
#include "shortcut/pi_ui_kvl_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/file_name.h"
#include "common/ini_text.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "platform/limits.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

constexpr char kSection[] = "QRDALSYSTEM";
constexpr uint32_t kValueBufferSize = 512;

// The six keys in the order of a new file, each with the members that load and save use.
struct ShortcutKey {
  const char* name;
  void (PiUiKVL::*set)(const PiString&) noexcept;
  PiString (PiUiKVL::*get)() const noexcept;
};
const ShortcutKey kKeys[] = {
    {"QRDALENV", &PiUiKVL::setEnvironment, &PiUiKVL::getEnvironment},
    {"SystemName", &PiUiKVL::setSystemName, &PiUiKVL::getSystemName},
    {"DefaultView", &PiUiKVL::setDefaultViewText, &PiUiKVL::getDefaultViewText},
    {"OtherViewCmd", &PiUiKVL::setOtherViewCmd, &PiUiKVL::getOtherViewCmd},
    {"OtherViewMenu", &PiUiKVL::setOtherViewMenu, &PiUiKVL::getOtherViewMenu},
    {"T7KProfile", &PiUiKVL::setEmulatorProfile, &PiUiKVL::getEmulatorProfile},
};

// Where the private-profile operations open `path`: a name without a folder lies in the Windows
// folder, while the runtime would look in the current directory. "" for the empty path, which
// names nothing.
std::string profileFilePath(const char* path) {
  if (*path == '\0') return std::string();
  if (std::strpbrk(path, "\\/:") != nullptr) return path;
  const std::string windowsFolder = platform::windowsDirectory();
  return windowsFolder.empty() ? std::string() : windowsFolder + platform::kPathSeparator + path;
}

// Whether the private-profile operations could be handed a path longer than the platform takes
// (some overrun their own stack then): the path itself, and a name without a folder (\ or /)
// with the Windows folder put before it.
bool passesThePathLimit(const char* path) {
  constexpr size_t kLongestPath = platform::kMaxPath - 1;
  const size_t length = std::strlen(path);
  if (length > kLongestPath) return true;
  if (std::strpbrk(path, "\\/") != nullptr) return false;
  const std::string windowsFolder = platform::windowsDirectory();
  return windowsFolder.empty() || windowsFolder.size() + 1 + length > kLongestPath;
}

// Whether the platform would open a device at `path` rather than a file (Windows, for a last part
// with a device stem in any folder).
bool opensDevice(const char* path) { return platform::kDeviceNamesReserved && namesDevice(path); }

// What the read drops at either end of a value: blanks, TABs and the other white space it trims
// (CR and LF never reach the file).
bool readTrims(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1a'; }

// The record's values as save writes them, in the order of kKeys; false when one cannot be
// written as it stands: a CR or LF would end the key line early and let the rest stand as keys
// or sections of its own, and the platform's write would drop a longer value.
bool writtenValues(const PiUiKVL& record, std::vector<std::string>* values) {
  for (const ShortcutKey& key : kKeys) {
    const PiString value = (record.*key.get)();
    if (std::strpbrk(value.text(), "\r\n") != nullptr) return false;
    values->push_back(writtenValue(value.text()));
    if (values->back().size() > kLongestWrittenValue) return false;
  }
  return true;
}

}  // namespace

std::string writtenValue(const std::string& value) {
  if (value.empty()) return value;
  const char first = value.front();
  const char last = value.back();
  const bool enclosedInQuotes = (first == '"' || first == '\'') && last == first;
  if (enclosedInQuotes || readTrims(first) || readTrims(last)) return '"' + value + '"';
  return value;
}

uint32_t unwritableValueError(const PiUiKVL& record) {
  std::vector<std::string> values;
  return writtenValues(record, &values) ? 0 : platform::kErrorInvalidParameter;
}

std::string newShortcutFileText(const PiUiKVL& record) {
  std::vector<std::string> values;
  writtenValues(record, &values);
  std::vector<IniEntry> entries;
  for (size_t i = 0; i < values.size(); ++i) entries.push_back({kSection, kKeys[i].name, values[i]});
  return composeIniFile(entries);
}

PiString PiUiKVL::readValue(const char* key, const char* defaultText) const noexcept {
  // The platform's read mishandles a default longer than its buffer takes.
  const std::string fallback =
      defaultText == nullptr ? std::string() : std::string(defaultText, strnlen(defaultText, kValueBufferSize - 1));
  if (passesThePathLimit(fileName_.text()) || opensDevice(fileName_.text())) return PiString(fallback);
  char buffer[kValueBufferSize] = {};
  platform::readProfileString(kSection, key, defaultText == nullptr ? nullptr : fallback.c_str(), buffer,
                              kValueBufferSize, fileName_.text());
  return PiString(buffer);
}

uint32_t PiUiKVL::load() noexcept {
  const bool namesNoFile = passesThePathLimit(fileName_.text()) || opensDevice(fileName_.text());
  const std::string file = namesNoFile ? std::string() : profileFilePath(fileName_.text());
  constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
  char buffers[kKeyCount][kValueBufferSize] = {};
  platform::ProfileRead reads[kKeyCount];
  for (size_t i = 0; i < kKeyCount; ++i) reads[i] = {kKeys[i].name, "", buffers[i], kValueBufferSize, 0};
  const uint32_t unreadable = file.empty() ? platform::kErrorFileNotFound
                                           : platform::readProfileStrings(kSection, reads, kKeyCount, file.c_str());
  if (unreadable == platform::kErrorFileNotFound || unreadable == platform::kErrorPathNotFound) {
    *this = PiUiKVL();
    return platform::kErrorFileNotFound;
  }
  // The reads would give an empty record for something there that they cannot use, and a save
  // after that would wipe the file.
  if (unreadable != 0) return unreadable;
  size_t row = 0;
  for (const ShortcutKey& key : kKeys) (this->*key.set)(PiString(buffers[row++]));
  return 0;
}

uint32_t PiUiKVL::save() const noexcept {
  std::vector<std::string> values;
  uint32_t refused = 0;
  if (fileName_.text()[0] == '\0')
    refused = platform::kErrorAccessDenied;  // what the Windows write gives for no file name
  else if (passesThePathLimit(fileName_.text()))
    refused = platform::kErrorFilenameExceedsRange;
  else if (opensDevice(fileName_.text()))
    refused = platform::kErrorInvalidName;
  else if (!writtenValues(*this, &values))
    refused = platform::kErrorInvalidParameter;
  if (refused != 0) {
    platform::setLastErrorCode(refused);
    return refused;
  }
  std::vector<platform::ProfileWrite> writes;
  for (size_t i = 0; i < values.size(); ++i) writes.push_back({kKeys[i].name, values[i].c_str()});
  return platform::writeProfileStrings(kSection, writes.data(), writes.size(), fileName_.text())
             ? 0
             : platform::lastErrorCode();
}
