// PiUiKVL and its file: one section of an INI file, read and written key by key through the
// platform's private-profile operations.
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/profile.h"
#include "shortcut/pi_ui_kvl.h"

namespace {

constexpr char kSection[] = "QRDALSYSTEM";
constexpr uint32_t kValueBufferSize = 512;

// Whether something exists at `path` where the private-profile operations look for it: they
// put a name without a folder into the Windows folder, while the runtime's existence test would
// look in the current directory. An empty path names nothing.
bool somethingExistsAt(const char* path) {
  if (*path == '\0') return false;
  if (std::strpbrk(path, "\\/:") != nullptr) return platform::pathExists(path);
  const std::string windowsFolder = platform::windowsDirectory();
  if (windowsFolder.empty()) return false;
  return platform::pathExists((windowsFolder + "\\" + path).c_str());
}

// A CR or LF would end the key line early and let the rest of the value stand as keys or
// sections of its own.
bool breaksTheKeyLine(const PiString& value) { return std::strpbrk(value.text(), "\r\n") != nullptr; }

}  // namespace

PiString PiUiKVL::readValue(const char* key, const char* defaultText) const noexcept {
  char buffer[kValueBufferSize] = {};
  platform::readProfileString(kSection, key, defaultText, buffer, kValueBufferSize, fileName_.text());
  return PiString(buffer);
}

uint32_t PiUiKVL::load() noexcept {
  if (!somethingExistsAt(fileName_.text())) {
    *this = PiUiKVL();
    return platform::kErrorFileNotFound;
  }
  setEnvironment(readValue("QRDALENV", ""));
  setSystemName(readValue("SystemName", ""));
  setDefaultViewText(readValue("DefaultView", ""));
  setOtherViewCmd(readValue("OtherViewCmd", ""));
  setOtherViewMenu(readValue("OtherViewMenu", ""));
  setEmulatorProfile(readValue("T7KProfile", ""));
  return 0;
}

uint32_t PiUiKVL::save() const noexcept {
  const PiString defaultViewText = getDefaultViewText();
  const struct {
    const char* key;
    const PiString& value;
  } keys[] = {
      {"QRDALENV", environment_},          {"SystemName", systemName_},
      {"DefaultView", defaultViewText},    {"OtherViewCmd", otherViewCmd_},
      {"OtherViewMenu", otherViewMenu_},   {"T7KProfile", emulatorProfile_},
  };
  for (const auto& entry : keys) {
    if (breaksTheKeyLine(entry.value)) {
      platform::setLastErrorCode(platform::kErrorInvalidParameter);
      return platform::kErrorInvalidParameter;
    }
    if (!platform::writeProfileString(kSection, entry.key, entry.value.text(), fileName_.text()))
      return platform::lastErrorCode();
  }
  return 0;
}
