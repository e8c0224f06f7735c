// startLmrTerm: an emulator session for a host system, with the caller's workstation profile
// (road A) or one found or prepared for the system (road B).
#include <cstring>
#include <optional>
#include <string>

#include "common/file_name.h"
#include "common/pi_string.h"
#include "emulator/emulator_discovery.h"
#include "emulator/workstation_profile.h"
#include "module/tmquivw.h"
#include "module/trace_channel.h"
#include "suite/emulator_product.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "suite/tmqad1.h"
#include "suite/tmqcore.h"

namespace {

using tmquivw::kProfilePathSize;

// Road B tries numbered profile names up to this one.
constexpr unsigned kLastNewProfileNumber = 99;

// The start switch belongs to a session of the separately installed emulator: setting 17 read
// and 0.
bool startSwitchApplies() {
  int32_t value = 0;
  return tmqReadSetting(kSettingSuiteEmulator, &value) == 0 && value == 0;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Copies `text` with its terminator into a path buffer; false when it would not fit.
bool putPath(char* buffer, const std::string& text) {
  if (text.size() + 1 > kProfilePathSize) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

bool terminatedPath(const char* buffer) { return std::memchr(buffer, '\0', kProfilePathSize) != nullptr; }

// Gives a just copied or written profile the secured Telnet port when the system object asks
// for it. The system object, when it opens, is always called once and released once.
void applySecuredPort(const char* systemName, const char* profilePath, bool newProfile) {
  TmqSystemHandle system = 0;
  if (tmqOpenSystem(systemName, &system) != 0) return;
  tmqCallSystem(0, system, 0);
  if (newProfile) {
    int32_t securedPort = 0;
    if (tmqQuerySystemFlag(system, &securedPort) == 0 && securedPort == 1)
      platform::writeProfileString(emulator::kTelnetSection, emulator::kHostPortNumberKey, emulator::kSecuredHostPort,
                                   profilePath);
  }
  tmqReleaseSystem(system);
}

// Road B: finds, copies or writes the system's profile and records it. Gives the profile
// argument, or nothing when the launch is abandoned. The administration object and the
// configured profile live only within this call.
std::optional<std::string> prepareSystemProfile(const char* systemName, const std::string& emulatorDirectory) {
  SystemProfileRecord record;
  PiString configured;
  record.getProfile(systemName, configured);
  int32_t profileType = 0;
  char profilePath[kProfilePathSize] = {};
  tmqGetDefaultProfile(&profileType, profilePath);
  int32_t reserved = 0;
  char profileDirectory[kProfilePathSize] = {};
  tmqGetProfileDirectory(&reserved, profileDirectory);
  if (!terminatedPath(profilePath) || !terminatedPath(profileDirectory)) return std::nullopt;

  const bool templateIsDefaultFile = profileType == kDefaultProfileIsTemplate;
  if (!templateIsDefaultFile && !putPath(profilePath, emulatorDirectory + emulator::kPrivateDefaultProfile))
    return std::nullopt;

  tmquivw::writeTraceLine(" startLmrTerm :  prf:", configured.length() == 0 ? "NULL" : configured.text(), "  file:",
                          profilePath);

  bool newProfile = false;
  bool copyTemplate = false;
  if (configured.length() == 0) {
    if (platform::fileOpensForReading(profilePath)) {
      copyTemplate = true;
    } else {
      // The first numbered name that is free gets a new profile; when all are taken the last
      // one is started as it is.
      for (unsigned number = 1; number <= kLastNewProfileNumber; ++number) {
        std::string name;
        if (!tmquivw::numberedProfileName(profileDirectory, systemName, number, &name)) return std::nullopt;
        putPath(profilePath, name);
        if (platform::pathExists(profilePath)) continue;
        tmquivw::writeWorkstationProfile(profilePath, systemName);
        if (!tmquivw::checkWorkstationProfile(profilePath)) return std::nullopt;
        platform::writeProfileString(emulator::kCommunicationSection, emulator::kForceConfigPanelKey, "YES",
                                     profilePath);
        newProfile = true;
        break;
      }
    }
  } else if (templateIsDefaultFile && platform::fileOpensForReading(profilePath)) {
    copyTemplate = true;
  } else {
    if (!putPath(profilePath, configured.text())) return std::nullopt;
    if (!platform::fileOpensForReading(profilePath)) {
      // A recorded profile that has gone is written anew where it was recorded.
      tmquivw::writeWorkstationProfile(profilePath, systemName);
      platform::writeProfileString(emulator::kCommunicationSection, emulator::kForceConfigPanelKey, "YES",
                                   profilePath);
      newProfile = true;
      if (!tmquivw::checkWorkstationProfile(profilePath)) return std::nullopt;
    }
  }

  if (copyTemplate) {
    if (!tmquivw::copyWorkstationProfile(profilePath, profileDirectory, systemName)) return std::nullopt;
    newProfile = true;
  }

  applySecuredPort(systemName, profilePath, newProfile);
  if (!templateIsDefaultFile) record.setProfile(systemName, profilePath);

  std::string argument = quoted(profilePath);
  if (startSwitchApplies()) argument += emulator::kStartSwitch;
  return argument;
}

// Road A: the caller's profile, passed on as it is. A double quote in it would end the quoted
// argument and add switches of its own, so such a profile starts nothing.
std::optional<std::string> callerProfileArgument(const std::string& profile) {
  if (profile.find('"') != std::string::npos) return std::nullopt;
  std::string argument = quoted(profile);
  if (startSwitchApplies() && profile.find(emulator::kStartSwitchText) == std::string::npos)
    argument += emulator::kStartSwitch;
  return argument;
}

std::string emulatorDirectory() {
  char directory[tmquivw::kEmulatorDirectorySize] = {};
  getEmulatorDirectory(directory);
  return directory;
}

// The folder part of the session program's path: the upper-cased emulator directory, cut before
// a "PRIVATE" folder or completed with a backslash. Empty for no directory, and for one that the
// cut leaves empty.
std::string sessionFolder(std::string directory) {
  if (directory.empty()) return directory;
  platform::toUpperCase(directory);
  const std::string::size_type privateFolder = directory.find(emulator::kPrivateFolderMarker);
  if (privateFolder != std::string::npos)
    directory.erase(privateFolder);
  else if (directory.back() != '\\')
    directory += '\\';
  return directory;
}

}  // namespace

extern "C" int32_t startLmrTerm(const char* systemName, const char* profile, int32_t showCommand) noexcept {
  const std::string directory = emulatorDirectory();
  tmquivw::writeTraceLine(" startLmrTerm :  sys:", systemName ? systemName : "NULL", "  prf:",
                          profile ? profile : "NULL");
  // Without a folder the program would be searched for along the path, and the private default
  // profile would lie in the drive's root.
  if (sessionFolder(directory).empty()) return 0;

  std::optional<std::string> profileArgument;
  if (profile && *profile) {
    profileArgument = callerProfileArgument(profile);
  } else {
    if (!isPlainFileName(systemName)) return 0;
    profileArgument = prepareSystemProfile(systemName, directory);
  }
  if (!profileArgument) return 0;

  const std::string folder = sessionFolder(emulatorDirectory());
  if (folder.empty()) return 0;
  const std::string commandLine = quoted(folder + emulator::kSessionProgram) + " " + *profileArgument;
  platform::startProgram(commandLine.c_str(), showCommand);
  tmquivw::writeTraceLine(" startLmrTerm :  cmd:", commandLine.c_str());
  return 0;
}
