// createSystemShortcut: a new system shortcut file on the current user's desktop, under a name
// that nothing there carries yet.
#include <cstring>
#include <string>

#include "common/file_name.h"
#include "common/pi_string.h"
#include "module/tmquivw.h"
#include "platform/files.h"
#include "platform/limits.h"
#include "platform/registry.h"
#include "suite/tmqcore.h"
#include "shortcut/pi_ui_kvl.h"

namespace {

constexpr uint32_t kNotAvailable = 1;
constexpr uint32_t kAllNamesTaken = 1;
constexpr uint32_t kNoDesktop = 2;
constexpr int kLastCandidate = 99;
constexpr size_t kDesktopBufferSize = 256;
constexpr size_t kProfileBufferSize = 2048;
constexpr char kLongestSuffix[] = " (99)";
constexpr char kExtension[] = ".KVL";

// Fills `folder` (kDesktopBufferSize bytes) with the per-user desktop folder, or leaves it
// empty. A value that does not fit, terminator included, counts as not found.
void getDesktopFolder(char* folder) {
  std::memset(folder, 0, kDesktopBufferSize);
  const platform::RegistryRead read = platform::readRegistryValue(
      platform::RegistryRoot::CurrentUser,
      "Software\\Microsoft\\Windows\\CurrentVersion\\"
      "Explorer\\Shell Folders",
      "Desktop", platform::kRegistryQueryValue, folder, kDesktopBufferSize);
  if (!read.valueRead || std::memchr(folder, '\0', kDesktopBufferSize) == nullptr) folder[0] = '\0';
}

// Something is at `path` that blocks a new file there, even when its attributes cannot be read
// (a file pending deletion, one held open without sharing).
bool somethingOccupies(const char* path) {
  const uint32_t error = platform::attributesReadError(path);
  return error == 0 || error == platform::kErrorAccessDenied || error == platform::kErrorSharingViolation;
}

enum class Claim { Taken, Created, Refused };

// Claims `path` by creating it exclusively, so that no other caller, in this process or
// another, can choose the same file. A claim that fails while something is there counts as
// taken; with nothing there it ends the search with the platform's error in *error.
Claim claim(const std::string& path, uint32_t* error) {
  const platform::NewFile created = platform::createNewFile(path.c_str());
  if (created.error() == 0) {
    if (created.isDiskFile()) return Claim::Created;
    *error = platform::kErrorInvalidName;  // a device the name check did not know
    return Claim::Refused;
  }
  if (created.error() == platform::kErrorFileExists || created.error() == platform::kErrorAlreadyExists ||
      somethingOccupies(path.c_str()))
    return Claim::Taken;
  *error = created.error();
  return Claim::Refused;
}

std::string upperCaseProfile(const char* profile) {
  char buffer[kProfileBufferSize];
  std::memcpy(buffer, profile, std::strlen(profile) + 1);  // its length was checked to fit
  for (char* c = buffer; *c; ++c)
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
  return buffer;
}

}  // namespace

extern "C" uint32_t createSystemShortcut(const char* name, const char* environment, const char* systemName,
                                         int32_t defaultView, const char* otherViewCmd, const char* otherViewMenu,
                                         int32_t /*reserved*/, const char* emulatorProfile, char* nameOut,
                                         char* pathOut) noexcept {
  if (tmqIsAvailable(kItemSystemShortcuts) == 0) return kNotAvailable;
  if (!isPlainFileName(name)) return platform::kErrorInvalidName;

  char desktop[kDesktopBufferSize];
  getDesktopFolder(desktop);
  if (desktop[0] == '\0') return kNoDesktop;

  const std::string base = std::string(desktop) + "\\" + name;
  const bool hasProfile = emulatorProfile != nullptr && *emulatorProfile != '\0';
  if (base.size() + std::strlen(kLongestSuffix) + std::strlen(kExtension) + 1 > platform::kMaxPath ||
      (hasProfile && std::strlen(emulatorProfile) > kProfileBufferSize - 1))
    return platform::kErrorFilenameExceedsRange;

  std::string path;
  for (int n = 1;; ++n) {
    const std::string suffix = n >= 2 ? " (" + std::to_string(n) + ")" : "";
    const std::string chosenName = name + suffix;
    if (nameOut) std::memcpy(nameOut, chosenName.c_str(), chosenName.size() + 1);
    path = base + suffix + kExtension;
    uint32_t error = 0;
    const Claim outcome = claim(path, &error);
    if (outcome == Claim::Created) break;
    if (outcome == Claim::Refused) return error;
    if (n == kLastCandidate) return kAllNamesTaken;
  }

  PiUiKVL record{PiString(path.c_str())};
  record.setEnvironment(PiString(environment));
  record.setSystemName(PiString(systemName));
  record.setDefaultView(defaultView);
  if (otherViewCmd) record.setOtherViewCmd(PiString(otherViewCmd));
  if (otherViewMenu) record.setOtherViewMenu(PiString(otherViewMenu));
  if (hasProfile) record.setEmulatorProfile(PiString(upperCaseProfile(emulatorProfile).c_str()));

  const uint32_t result = record.save();
  // A save that wrote no key leaves only our empty claim behind.
  if (result != 0 && platform::isEmptyFile(path.c_str())) platform::removeFile(path.c_str());
  if (pathOut) std::memcpy(pathOut, path.c_str(), path.size() + 1);
  return result;
}
