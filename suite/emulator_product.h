// The separately installed terminal emulator, or the one installed with the suite, as this
// module relies on it: its registry records, its session program, its private default profile
// and the keys of its workstation profiles.
#pragma once

#include <cstdint>

#include "platform/limits.h"

namespace emulator {

// HKEY_LOCAL_MACHINE keys; each holds its record in the key's default value. The two first words
// differ in case as the emulator writes them; key names are compared without regard to case.
constexpr char kInstallationDirectoryKey[] = "Software\\Zyntor\\Lumaret\\CurrentVersion\\Installation Directory";
constexpr char kVersionNumberKey[] = "SOFTWARE\\Zyntor\\Lumaret\\CurrentVersion\\VersionNumber";
constexpr uint32_t kInstallationDirectorySize = platform::kMaxPath;
constexpr uint32_t kVersionNumberSize = 20;

// The folder of the suite's install directory that holds the emulator installed with the suite.
constexpr char kSuiteEmulatorFolder[] = "Emulator";

// The session program, in the emulator directory (cut before a "PRIVATE" folder).
constexpr char kSessionProgram[] = "lumsess.exe";
constexpr char kPrivateFolderMarker[] = "PRIVATE";
// Appended to the session program's profile argument when the emulator is not the suite's own.
constexpr char kStartSwitch[] = " /HV";
constexpr char kStartSwitchText[] = "/HV";

// Below the emulator directory, in its folder kPrivateFolderMarker: the template of new
// per-system profiles. The directory, a separator, the folder, a separator and the name.
constexpr char kPrivateDefaultProfileName[] = "TMQ_TEMP.WS";

// The emulator versions that this module supports, by version number (the record's first two
// characters, decimal), and the workstation profile version each takes.
struct SupportedVersion {
  int32_t versionNumber;
  int32_t profileVersion;
};
constexpr SupportedVersion kSupportedVersions[] = {{55, 5}, {56, 6}, {57, 7}, {58, 8}, {59, 9}};

// The profile version for a version number; 0 for one that is not supported.
constexpr int32_t profileVersionFor(int32_t versionNumber) {
  for (const SupportedVersion& version : kSupportedVersions)
    if (version.versionNumber == versionNumber) return version.profileVersion;
  return 0;
}

// Workstation profile sections and keys. The section is "TelnetT7K" with a capital T, while the
// value of "Link" is "telnetT7K" with a small one.
constexpr char kProfileSection[] = "Profile";
constexpr char kTranslationSection[] = "Translation";
constexpr char kCommunicationSection[] = "Communication";
constexpr char kTelnetSection[] = "TelnetT7K";
constexpr char kHostNameKey[] = "HostName";
constexpr char kForceConfigPanelKey[] = "ForceConfigPanel";
constexpr char kHostPortNumberKey[] = "HostPortNumber";
// The registered port of Telnet over TLS.
constexpr char kSecuredHostPort[] = "992";
constexpr char kProfileExtension[] = ".ws";

}  // namespace emulator
