// createSystemShortcut: a new system shortcut file on the current user's desktop, under a name
// that nothing there carries yet.
#include <cstring>
#include <string>

#include "common/ascii_case.h"
#include "common/file_name.h"
#include "platform/desktop.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shortcut/pi_ui_kvl_file.h"
#include "shortcut/shortcut_candidates.h"
#include "suite/tmqcore.h"
#include "tmquivw/pi_string.h"
#include "tmquivw/pi_ui_kvl.h"
#include "tmquivw/tmquivw.h"

namespace {

constexpr uint32_t kNotAvailable = 1;
constexpr uint32_t kAllNamesTaken = 1;
constexpr size_t kDesktopBufferSize = 256;

// The per-user desktop folder, or "" when there is none to put a shortcut into: the value must be
// a text (an expandable one is expanded) that fits the 256-byte buffer, terminator included, and
// an absolute path (platform/paths.h: one that does not depend on the current drive or
// directory).
std::string getDesktopFolder() {
  char value[kDesktopBufferSize] = {};
  const platform::DesktopValueKind kind = platform::readDesktopFolderValue(value, kDesktopBufferSize);
  if (kind == platform::DesktopValueKind::kNone || std::memchr(value, '\0', kDesktopBufferSize) == nullptr)
    return std::string();
  std::string folder;
  if (kind == platform::DesktopValueKind::kText)
    folder = value;
  else if (kind == platform::DesktopValueKind::kExpandableText)
    folder = platform::expandEnvironmentText(value);
  if (folder.size() > kDesktopBufferSize - 1 || !platform::isAbsolutePath(folder)) return std::string();
  return folder;
}

// Something is at `path` that blocks a new file there, even when its attributes cannot be read
// (a file pending deletion, one held open without sharing).
bool somethingOccupies(const char* path) {
  const uint32_t error = platform::attributesReadError(path);
  return error == 0 || error == platform::kErrorAccessDenied || error == platform::kErrorSharingViolation;
}

enum class Claim { Taken, Created, Refused };

// Judges the attempt to claim `path` by creating it exclusively, so that no other caller, in this
// process or another, can choose the same file. A claim that fails while something is there
// counts as taken; with nothing there it ends the search with the platform's error in *error.
Claim judgeClaim(const platform::NewFile& created, const std::string& path, uint32_t* error) {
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

// Writes the whole new file through its claim and closes it: 0, or the platform's error, after
// which the claimed file is removed again.
uint32_t writeWhole(platform::NewFile& file, const std::string& path, const std::string& contents) {
  uint32_t error = file.write(contents);
  const uint32_t closeError = file.close();
  if (error == 0) error = closeError;
  if (error != 0) platform::removeFile(path.c_str());
  return error;
}

std::string upperCaseProfile(const char* profile) {
  std::string upper = profile;
  for (char& c : upper) c = asciiUpper(c);
  return upper;
}

}  // namespace

extern "C" uint32_t createSystemShortcut(const char* name, const char* environment, const char* systemName,
                                         int32_t defaultView, const char* otherViewCmd, const char* otherViewMenu,
                                         int32_t /*reserved*/, const char* emulatorProfile, char* nameOut,
                                         char* pathOut) noexcept {
  if (tmqIsAvailable(kItemSystemShortcuts) == 0) return kNotAvailable;
  // Judged again with the folder below; first here, so that a refused name reads no registry.
  if (!isPlainFileName(name, platform::kDeviceNamesReserved)) return platform::kErrorInvalidName;
  const tmquivw::ShortcutCandidates candidates = tmquivw::composeShortcutCandidates(
      name, getDesktopFolder(), platform::kPathSeparator, platform::kDeviceNamesReserved);
  if (candidates.refusal != 0) return candidates.refusal;

  // Every value is checked as save checks it, before a name is claimed.
  PiUiKVL record;
  record.setEnvironment(PiString(environment));
  record.setSystemName(PiString(systemName));
  record.setDefaultView(defaultView);
  if (otherViewCmd) record.setOtherViewCmd(PiString(otherViewCmd));
  if (otherViewMenu) record.setOtherViewMenu(PiString(otherViewMenu));
  if (emulatorProfile != nullptr && *emulatorProfile != '\0')
    record.setEmulatorProfile(PiString(upperCaseProfile(emulatorProfile).c_str()));
  const uint32_t refused = unwritableValueError(record);
  if (refused != 0) return refused;

  for (int n = 1;; ++n) {
    const std::string chosenName = candidates.nameOf(n);
    if (nameOut) std::memcpy(nameOut, chosenName.c_str(), chosenName.size() + 1);
    const std::string path = candidates.pathOf(n);
    platform::NewFile file = platform::createNewFile(path.c_str());
    uint32_t error = 0;
    const Claim outcome = judgeClaim(file, path, &error);
    if (outcome == Claim::Taken) {
      if (n == tmquivw::kLastShortcutCandidate) return kAllNamesTaken;
      continue;
    }
    // The path of the candidate the search ended at goes out whatever came of it.
    uint32_t result = error;
    if (outcome == Claim::Created) {
      record.setFileName(PiString(path.c_str()));
      result = writeWhole(file, path, newShortcutFileText(record));
    }
    if (pathOut) std::memcpy(pathOut, path.c_str(), path.size() + 1);
    return result;
  }
}
