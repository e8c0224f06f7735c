// startLmrTerm: an emulator session for a host system, with the caller's workstation profile
// or the system's own profile, found or prepared for it.
#include <cstring>
#include <optional>
#include <string>

#include "emulator/emulator_discovery.h"
#include "emulator/system_profile_choice.h"
#include "emulator/workstation_profile.h"
#include "platform/files.h"
#include "platform/limits.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "suite/emulator_product.h"
#include "suite/tmqad1.h"
#include "suite/tmqcore.h"
#include "suite/trace_channel.h"
#include "tmquivw/pi_string.h"
#include "tmquivw/tmquivw.h"

namespace {

using tmquivw::kProfilePathSize;

// New profiles of the system's own take numbered names up to this one.
constexpr unsigned kLastNewProfileNumber = 99;

// The start switch belongs to a session of the separately installed emulator: setting 17 read
// and 0.
bool startSwitchApplies() {
  int32_t value = 0;
  return tmqReadSetting(kSettingSuiteEmulator, &value) == 0 && value == 0;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// `text` in double quotes as one argument of the session program, or nothing when it would not
// stay one: a double quote in it would end the quoted part and add switches of its own, and a
// final backslash would escape the closing quote.
std::optional<std::string> quotedArgument(const std::string& text) {
  if (text.find('"') != std::string::npos || (!text.empty() && text.back() == '\\')) return std::nullopt;
  return quoted(text);
}

// Copies `text` with its terminator into a path buffer; false when it would not fit.
bool putPath(char* buffer, const std::string& text) {
  if (text.size() + 1 > kProfilePathSize) return false;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return true;
}

bool terminatedPath(const char* buffer) { return std::memchr(buffer, '\0', kProfilePathSize) != nullptr; }

// The emulator's template of new profiles, below its directory (plain concatenation, so a
// directory that ends in a separator gives two).
std::string privateDefaultProfile(const std::string& emulatorDirectory) {
  return emulatorDirectory + platform::kPathSeparator + emulator::kPrivateFolderMarker + platform::kPathSeparator +
         emulator::kPrivateDefaultProfileName;
}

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

// How the system's own profile was come by; only a copied or newly written one can take the
// secured port.
enum class ProfileChoice { kExisting, kCopyOfTemplate, kNewlyWritten, kGiveUp };

// No numbered name can be made behind those taken (the first was judged before; where "SYS.ws"
// just fits and is taken, "SYS (2).ws" is too long): a profile that cannot be made, and the user
// gets its warning.
ProfileChoice giveUpForNameNotMade() {
  tmquivw::showMissingProfileWarning();
  return ProfileChoice::kGiveUp;
}

ProfileChoice copyTemplate(char* profilePath, const char* profileDirectory, const char* systemName) {
  switch (tmquivw::copyWorkstationProfile(profilePath, profileDirectory, systemName)) {
    case tmquivw::CopyOutcome::kCopied:
      return ProfileChoice::kCopyOfTemplate;
    case tmquivw::CopyOutcome::kNameNotMade:
      return giveUpForNameNotMade();
    case tmquivw::CopyOutcome::kFailed:
      return ProfileChoice::kGiveUp;
  }
  return ProfileChoice::kGiveUp;
}

// A new profile under the first numbered name that it can claim; when all are taken, the last
// one is started as it is.
ProfileChoice writeNumberedProfile(char* profilePath, const char* profileDirectory, const char* systemName) {
  for (unsigned number = 1; number <= kLastNewProfileNumber; ++number) {
    std::string name;
    if (!tmquivw::numberedProfileName(profileDirectory, systemName, number, &name, platform::kPathSeparator,
                                      platform::kDeviceNamesReserved))
      return giveUpForNameNotMade();
    putPath(profilePath, name);
    switch (tmquivw::createWorkstationProfile(profilePath, systemName)) {
      case tmquivw::NewProfileOutcome::kTaken:
        continue;
      case tmquivw::NewProfileOutcome::kWritten:
        return tmquivw::checkWorkstationProfile(profilePath) ? ProfileChoice::kNewlyWritten : ProfileChoice::kGiveUp;
      case tmquivw::NewProfileOutcome::kFailed:
        // The check tells the user that the profile is missing.
        tmquivw::checkWorkstationProfile(profilePath);
        return ProfileChoice::kGiveUp;
    }
  }
  return ProfileChoice::kExisting;
}

// Whether a profile may be made at `profilePath`, judged before anything is written there: a
// path that would not stay one argument of the session program (quotedArgument) starts nothing,
// and a file made there would be left behind by every launch. The user is told as for a profile
// that could not be written, which is what Windows, where file names hold neither, does then.
bool mayMakeProfileAt(const std::string& profilePath) {
  if (quotedArgument(profilePath)) return true;
  tmquivw::showMissingProfileWarning();
  return false;
}

// Whether a new profile of the system's own can be named in the profile folder (its first
// numbered name; numberedProfileName gives the rules) and started from there. A system name that
// is no file name, or a folder that names none, is a profile that cannot be made: the user gets
// its warning.
bool mayMakeNumberedProfile(const char* profileDirectory, const char* systemName) {
  std::string first;
  if (tmquivw::numberedProfileName(profileDirectory, systemName, 1, &first, platform::kPathSeparator,
                                   platform::kDeviceNamesReserved))
    return mayMakeProfileAt(first);
  tmquivw::showMissingProfileWarning();
  return false;
}

// A recorded profile that has gone is written anew where it was recorded, marked before the
// check. A name holding a line break would add lines of its own to the profile: no profile can
// be made for it, and the user is told so.
ProfileChoice writeRecordedProfileAnew(const char* profilePath, const char* systemName) {
  if (std::strpbrk(systemName, "\r\n") != nullptr) {
    tmquivw::showMissingProfileWarning();
    return ProfileChoice::kGiveUp;
  }
  if (!mayMakeProfileAt(profilePath)) return ProfileChoice::kGiveUp;
  tmquivw::writeWorkstationProfile(profilePath, systemName);
  // Not looked at: the check that follows finds a profile that could not be written.
  platform::writeProfileString(emulator::kCommunicationSection, emulator::kForceConfigPanelKey, "YES", profilePath);
  return tmquivw::checkWorkstationProfile(profilePath) ? ProfileChoice::kNewlyWritten : ProfileChoice::kGiveUp;
}

// Picks, and copies or writes where needed, the profile to start. `profilePath` holds the
// default file on entry and the chosen profile's path on return.
ProfileChoice chooseSystemProfile(const std::string& configured, bool templateIsDefaultFile, char* profilePath,
                                  const char* profileDirectory, const char* systemName) {
  bool recordedPathFits = true;
  const auto defaultFileOpens = [&] { return platform::fileOpensForReading(profilePath); };
  // The recorded profile's path takes the buffer before the file is asked about; one that does
  // not fit is neither opened nor written.
  const auto recordedProfileOpens = [&] {
    recordedPathFits = putPath(profilePath, configured);
    return recordedPathFits && platform::fileOpensForReading(profilePath);
  };
  switch (tmquivw::chooseSystemProfileWay(!configured.empty(), templateIsDefaultFile, defaultFileOpens,
                                          recordedProfileOpens)) {
    case tmquivw::SystemProfileWay::kCopyDefaultFile:
      if (!mayMakeNumberedProfile(profileDirectory, systemName)) return ProfileChoice::kGiveUp;
      return copyTemplate(profilePath, profileDirectory, systemName);
    case tmquivw::SystemProfileWay::kWriteNumbered:
      if (!mayMakeNumberedProfile(profileDirectory, systemName)) return ProfileChoice::kGiveUp;
      return writeNumberedProfile(profilePath, profileDirectory, systemName);
    case tmquivw::SystemProfileWay::kStartRecorded:
      return ProfileChoice::kExisting;
    case tmquivw::SystemProfileWay::kWriteRecordedAnew:
      return recordedPathFits ? writeRecordedProfileAnew(profilePath, systemName) : ProfileChoice::kGiveUp;
  }
  return ProfileChoice::kGiveUp;
}

// The system's own profile: finds, copies or writes it and records it. Gives the profile
// argument, or nothing when the launch is abandoned. The administration object and the
// configured profile live only within this call.
std::optional<std::string> prepareSystemProfile(const char* systemName, const std::string& emulatorDirectory) {
  SystemProfileRecord record;
  PiString configured;
  record.getProfile(systemName, configured);
  // The results of the lookups are not looked at: an empty answer leaves its buffer empty, and
  // the steps below take that as no default file or no folder.
  int32_t profileType = 0;
  char profilePath[kProfilePathSize] = {};
  tmqGetDefaultProfile(&profileType, profilePath);
  int32_t reserved = 0;
  char profileDirectory[kProfilePathSize] = {};
  tmqGetProfileDirectory(&reserved, profileDirectory);
  if (!terminatedPath(profilePath) || !terminatedPath(profileDirectory)) return std::nullopt;

  const bool templateIsDefaultFile = profileType == kDefaultProfileIsTemplate;
  if (!templateIsDefaultFile && !putPath(profilePath, privateDefaultProfile(emulatorDirectory))) return std::nullopt;

  tmquivw::writeTraceLine(" startLmrTerm :  prf:", configured.length() == 0 ? "NULL" : configured.text(),
                          "  file:", profilePath);

  const ProfileChoice choice =
      chooseSystemProfile(configured.text(), templateIsDefaultFile, profilePath, profileDirectory, systemName);
  if (choice == ProfileChoice::kGiveUp) return std::nullopt;

  // Where file names may hold them (POSIX), a recorded path or a profile folder could bring a
  // double quote or a final backslash: such a profile is not recorded and starts nothing.
  std::optional<std::string> argument = quotedArgument(profilePath);
  if (!argument) return std::nullopt;

  applySecuredPort(systemName, profilePath, choice != ProfileChoice::kExisting);
  if (!templateIsDefaultFile) record.setProfile(systemName, profilePath);

  if (startSwitchApplies()) *argument += emulator::kStartSwitch;
  return argument;
}

// The caller's profile, passed on as it is, when it stays one argument.
std::optional<std::string> callerProfileArgument(const std::string& profile) {
  std::optional<std::string> argument = quotedArgument(profile);
  if (argument && startSwitchApplies() && profile.find(emulator::kStartSwitchText) == std::string::npos)
    *argument += emulator::kStartSwitch;
  return argument;
}

std::string emulatorDirectory() {
  char directory[tmquivw::kEmulatorDirectorySize] = {};
  getEmulatorDirectory(directory);
  return directory;
}

// Whether the text at `position` of a path is the whole of one of its parts.
bool isWholePathPart(const std::string& path, std::string::size_type position, std::string::size_type length) {
  const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  return (position == 0 || isSeparator(path[position - 1])) &&
         (position + length == path.size() || isSeparator(path[position + length]));
}

// The folder part of the session program's path: the emulator directory, cut before a folder
// named "PRIVATE" in any case (a whole part of the path, not a text that holds the word) or
// completed with a separator. Upper-cased where file names ignore case, the form of the
// command line that the session program gets and the trace shows; kept as it is elsewhere,
// where the upper-cased path names no file. Empty for no directory, for one that the cut leaves
// empty, and for one holding a double quote, which would end the quoted program path and add
// arguments of its own.
std::string sessionFolder(std::string directory) {
  if (directory.empty() || directory.find('"') != std::string::npos) return std::string();
  std::string upperCased = directory;
  platform::toUpperCase(upperCased);
  // Upper-casing changes single bytes in place, so a position in the upper-cased text is the same
  // one in the directory.
  if (!platform::kFileNamesCaseSensitive) directory = upperCased;
  const std::string marker = emulator::kPrivateFolderMarker;
  std::string::size_type privateFolder = upperCased.find(marker);
  while (privateFolder != std::string::npos && !isWholePathPart(upperCased, privateFolder, marker.size()))
    privateFolder = upperCased.find(marker, privateFolder + 1);
  if (privateFolder != std::string::npos)
    directory.erase(privateFolder);
  else if (directory.back() != platform::kPathSeparator)
    directory += platform::kPathSeparator;
  return directory;
}

}  // namespace

extern "C" int32_t startLmrTerm(const char* systemName, const char* profile, int32_t showCommand) noexcept {
  const std::string directory = emulatorDirectory();
  tmquivw::writeTraceLine(" startLmrTerm :  sys:", systemName ? systemName : "NULL",
                          "  prf:", profile ? profile : "NULL");
  // Without a folder the program would be searched for along the path, and the private default
  // profile would lie in the drive's root.
  const std::string folderAtStart = sessionFolder(directory);
  if (folderAtStart.empty()) return 0;

  std::optional<std::string> profileArgument;
  if (profile && *profile) {
    profileArgument = callerProfileArgument(profile);
  } else {
    // Without a name there is no profile to look up.
    if (!systemName) return 0;
    profileArgument = prepareSystemProfile(systemName, directory);
  }
  if (!profileArgument) return 0;

  // Asked for again before the start: preparing the profile can take long, and the program
  // started is the one where the emulator is at the start. The folder depends on the directory
  // alone, so an unchanged directory is not upper-cased a second time.
  const std::string directoryNow = emulatorDirectory();
  const std::string folder = directoryNow == directory ? folderAtStart : sessionFolder(directoryNow);
  if (folder.empty()) return 0;
  const std::string commandLine = quoted(folder + emulator::kSessionProgram) + " " + *profileArgument;
  if (commandLine.size() + 1 > platform::kMaxCommandLine) return 0;
  // Not looked at: a session that does not start leaves the user where they were.
  platform::startProgram(commandLine.c_str(), showCommand);
  tmquivw::writeTraceLine(" startLmrTerm :  cmd:", commandLine.c_str());
  return 0;
}
