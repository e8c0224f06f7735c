/*
 * Puts a host system's profile on disk, built from a list of entries or copied from an existing
 * file, and warns the user when a profile does not open. Both ways of building share one entry
 * list: one writes it key by key and reports nothing, so a check has to follow; the other composes
 * it into one text for a file it has just created. Copying uses one buffer for the template's path
 * going in and the copy's path coming out.
 */
#include "emulator/workstation_profile.h"

#include <cstring>

#include "emulator/emulator_discovery.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "suite/emulator_product.h"
#include "suite/message_module.h"
#include "suite/tmqcore.h"

namespace tmquivw {
namespace {

constexpr unsigned kLastCopyNumber = 999;
constexpr int kCaptionSize = 512;
constexpr int kWarningTextSize = 4096;
constexpr uint32_t kWarningBoxStyle = platform::kMessageBoxIconWarning | platform::kMessageBoxOk;

}  // namespace

std::vector<IniEntry> newWorkstationProfileEntries(const char* systemName, bool forceConfigPanel) {
  using namespace emulator;
  std::vector<IniEntry> entries = {{kProfileSection, "ID", "WS"}, {kProfileSection, "Description", ""}};
  const int32_t version = getEmulatorProfileVersion();
  if (version != 0) entries.push_back({kProfileSection, "Version", std::to_string(version)});
  entries.insert(entries.end(), {
                                    {kTranslationSection, "ZyntorDefaultView", "Y"},
                                    {kTranslationSection, "DefaultView", ""},
                                    {kTranslationSection, "ZyntorDefaultDBCS", "Y"},
                                    {kTranslationSection, "DefaultDBCS", ""},
                                    {kCommunicationSection, "AutoConnect", "Y"},
                                    {kCommunicationSection, "Link", "telnetT7K"},
                                    {kCommunicationSection, "Session", "T7K"},
                                });
  // Added here, ahead of the telnet entries, so that the list keeps the keys of
  // kCommunicationSection together.
  if (forceConfigPanel) entries.push_back({kCommunicationSection, kForceConfigPanelKey, "YES"});
  // A null system name becomes an empty host name, since a std::string must not be built from
  // null.
  entries.push_back({kTelnetSection, kHostNameKey, systemName ? systemName : ""});
  entries.push_back({kTelnetSection, "Security", "QRDAL"});
  return entries;
}

void writeWorkstationProfile(const char* profilePath, const char* systemName) {
  // A failed write is not looked at: the profile's check, which comes next, finds what is missing.
  for (const IniEntry& entry : newWorkstationProfileEntries(systemName, false))
    platform::writeProfileString(entry.section.c_str(), entry.key.c_str(), entry.value.c_str(), profilePath);
}

NewProfileOutcome createWorkstationProfile(const char* profilePath, const char* systemName) {
  platform::NewFile file = platform::createNewFile(profilePath);
  // The path is looked at only after the creation failed: something there means the name is taken,
  // while a missing folder, for one, gives kFailed.
  if (file.error() != 0)
    return platform::pathExists(profilePath) ? NewProfileOutcome::kTaken : NewProfileOutcome::kFailed;
  // A device opened under a file's name is not a profile, and is not removed either.
  if (!file.isDiskFile()) return NewProfileOutcome::kFailed;
  const uint32_t writeError = file.write(composeIniFile(newWorkstationProfileEntries(systemName, true)));
  // close() stands first so that it runs even after a failed write: the file is closed before
  // removeFile, and an error that shows only on closing counts as a failure too.
  if (file.close() == 0 && writeError == 0) return NewProfileOutcome::kWritten;
  platform::removeFile(profilePath);
  return NewProfileOutcome::kFailed;
}

CopyOutcome copyWorkstationProfile(char* profilePath, const char* directory, const char* systemName) {
  if (!profilePath) return CopyOutcome::kFailed;
  // Number 1 gives the bare name: for "SYS" the tries are "SYS.ws", "SYS (2).ws" and so on up to
  // "SYS (999).ws".
  for (unsigned number = 1; number <= kLastCopyNumber; ++number) {
    std::string name;
    if (!numberedProfileName(directory, systemName, number, &name, platform::kPathSeparator,
                             platform::kDeviceNamesReserved))
      return CopyOutcome::kNameNotMade;
    if (platform::pathExists(name.c_str())) continue;
    const uint32_t error = platform::copyFileNoReplace(profilePath, name.c_str());
    // Taken since the existence test (another launch for the system): try the next number.
    if (error == platform::kErrorFileExists || error == platform::kErrorAlreadyExists) continue;
    if (error != 0) return CopyOutcome::kFailed;
    // A copy that keeps the template's host would start the wrong system, and be recorded for it.
    if (!platform::writeProfileString(emulator::kTelnetSection, emulator::kHostNameKey, systemName, name.c_str())) {
      platform::removeFile(name.c_str());
      return CopyOutcome::kFailed;
    }
    // This fits, as numberedProfileName refuses a name that exceeds kProfilePathSize with its
    // terminator. It comes last because profilePath is the copy's source in every try before.
    std::memcpy(profilePath, name.c_str(), name.size() + 1);
    return CopyOutcome::kCopied;
  }
  return CopyOutcome::kFailed;
}

int checkWorkstationProfile(const char* profilePath) {
  if (profilePath && platform::fileOpensForReading(profilePath)) return 1;
  showMissingProfileWarning();
  return 0;
}

void showMissingProfileWarning() {
  // Both buffers start zeroed, so the strlen below finds a terminator even if no text was loaded.
  char caption[kCaptionSize] = {};
  char text[kWarningTextSize] = {};
  {
    const MessageModule messages = loadMessageModule();
    if (!messages) return;
    messages.loadString(kMissingProfileCaption, caption, kCaptionSize);
    messages.loadString(kMissingProfileTextStart, text, kWarningTextSize);
    // The second part follows the first directly, in the room that is left.
    const int firstLength = static_cast<int>(std::strlen(text));
    // A first part of 1000 characters, for example, leaves 3096 bytes, and the second part starts
    // on its terminator.
    messages.loadString(kMissingProfileTextEnd, text + firstLength, kWarningTextSize - firstLength);
  }  // freed before the box is shown

  tmqMessageBox(nullptr, text, caption, kWarningBoxStyle);
}

}  // namespace tmquivw
