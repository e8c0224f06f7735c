/*
 * Finds the emulator's folder, settles which session profile to use, starts the programs and
 * makes, reads and writes shortcut files, all with direct Win32 and tmq* calls. startView picks
 * the start by view code, and startLmrTerm turns to systemProfileArgument when its caller names no
 * profile. The functions that find a directory leave the caller's buffer alone on failure, so
 * callers here zero the buffer first and take an empty string as "not found". New files are
 * claimed with CREATE_NEW, so processes racing for a name cannot both get it; key writes to
 * profiles and shortcuts go through a SaveTurn.
 */
#include "bench/floors.h"

#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <windows.h>

#include <shellapi.h>

#include "emulator/system_profile_choice.h"
#include "suite/emulator_product.h"
#include "suite/tmqad1.h"
#include "suite/tmqcore.h"
#include "tmquivw/pi_string.h"

namespace floors {
namespace {

// The stream is built on the first call and shared by the later ones.
TraceStream& trace() {
  static TraceStream stream("Halvoy", "User Interface", 80);
  return stream;
}

// A setting that cannot be read matches no value, so the tests for 0 and for 1 can both be false.
bool settingIs(int32_t number, int32_t expected) {
  int32_t value = 0;
  return tmqReadSetting(number, &value) == 0 && value == expected;
}

// One registry value into `buffer`; the data size, or 0 when the key or the value is missing.
DWORD readMachineValue(const char* keyPath, char* buffer, DWORD size) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  // The null value name asks for the key's default value. `size` goes in as the buffer's capacity
  // and comes back as the length of the data.
  const LONG status = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? size : 0;
}

// Returns 0 when there is no version number; callers take that as "emulator not installed" or
// leave the Version key out.
int32_t profileVersion() {
  char number[emulator::kVersionNumberSize] = {};
  if (readMachineValue(emulator::kVersionNumberKey, number, sizeof number) == 0) return 0;
  // Keeps two characters at most: "12.5" becomes "12" and gives 12, "5.1" becomes "5." and atoi
  // stops at the point and gives 5.
  number[2] = '\0';
  return emulator::profileVersionFor(std::atoi(number));
}

// Tests by a real open for reading. Sharing everything keeps this open from being refused because
// another program is reading or writing the file; a folder fails, as it would need a flag that is
// not passed.
bool fileOpens(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// `directory` must hold MAX_PATH characters and be initialized by the caller, since a failed query
// writes nothing to it.
void installDirectory(char* directory) {
  char work[MAX_PATH] = {};
  uint32_t length = MAX_PATH;
  if (tmqGetInstallDirectory(work, &length) == 0) std::memcpy(directory, work, std::strlen(work) + 1);
}

// The session program's folder: the upper-cased directory cut before "PRIVATE" or completed
// with a backslash; empty for no directory.
std::string sessionFolder(const char* directory) {
  // The early return also protects the call of back() below, which is undefined for an empty
  // string.
  if (*directory == '\0') return std::string();
  std::string folder = directory;
  CharUpperBuffA(&folder[0], static_cast<DWORD>(folder.size()));
  // "C:\Suite\Private" gives "C:\SUITE\" because the backslash before the marker stays; "C:\Emu"
  // gives "C:\EMU\". The search is case-sensitive, hence the upper-casing before it.
  const std::string::size_type cut = folder.find("PRIVATE");
  if (cut != std::string::npos)
    folder.erase(cut);
  else if (folder.back() != '\\')
    folder += '\\';
  return folder;
}

// For SYS1 the number 1 gives "SYS1.ws" and 2 gives "SYS1 (2).ws", so the first profile carries no
// number.
std::string numberedName(const char* directory, const char* systemName, unsigned number) {
  char name[MAX_PATH];
  if (number < 2)
    std::snprintf(name, sizeof name, "%s\\%s.ws", directory, systemName);
  else
    std::snprintf(name, sizeof name, "%s\\%s (%u).ws", directory, systemName, number);
  return name;
}

// A save's turn at a file, as saves of one file take turns across processes: a mutex named after
// the file's full path, upper-cased, held while the file is written.
class SaveTurn {
 public:
  // When the path cannot be resolved or the mutex cannot be made, mutex_ stays null and the caller
  // writes without a turn: a save is not refused for want of a lock.
  explicit SaveTurn(const char* path) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return;
    // Spellings such as "c:\a.kvl" and "C:\A.KVL" must lead to one mutex name, or their writers
    // would not wait for each other.
    CharUpperBuffA(full, length);
    // The path goes in as a 64-bit FNV-1a hash, since a mutex name may not hold a path's
    // backslashes. The prefix of 16 characters, 16 hex digits and the terminator take 33 of the 48
    // bytes.
    uint64_t hash = 14695981039346656037ULL;
    for (DWORD i = 0; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(full[i])) * 1099511628211ULL;
    char name[48];
    std::snprintf(name, sizeof name, "bench.save-turn.%016llx", static_cast<unsigned long long>(hash));
    mutex_ = CreateMutexA(nullptr, FALSE, name);
    // The limit of five seconds keeps a holder that hangs from blocking this save for good.
    if (mutex_ != nullptr) WaitForSingleObject(mutex_, 5000);
  }
  ~SaveTurn() {
    if (mutex_ == nullptr) return;
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
  }
  // A copy would release and close the same handle a second time.
  SaveTurn(const SaveTurn&) = delete;
  SaveTurn& operator=(const SaveTurn&) = delete;

 private:
  HANDLE mutex_ = nullptr;
};

// The turn lasts for one key, so another process may write between two calls; saveShortcut holds
// one turn over its whole set instead.
BOOL writeKey(const char* section, const char* key, const char* value, const char* path) {
  const SaveTurn turn(path);
  return WritePrivateProfileStringA(section, key, value, path);
}

// A recorded profile that has gone is written anew key by key, where it was recorded.
void writeProfile(const char* path, const char* systemName) {
  writeKey("Profile", "ID", "WS", path);
  // The empty string writes "Description=" with no value; a null pointer here would delete the
  // key.
  writeKey("Profile", "Description", "", path);
  const int32_t version = profileVersion();
  if (version != 0) writeKey("Profile", "Version", std::to_string(version).c_str(), path);
  writeKey("Translation", "ZyntorDefaultView", "Y", path);
  writeKey("Translation", "DefaultView", "", path);
  writeKey("Translation", "ZyntorDefaultDBCS", "Y", path);
  writeKey("Translation", "DefaultDBCS", "", path);
  writeKey("Communication", "AutoConnect", "Y", path);
  writeKey("Communication", "Link", "telnetT7K", path);
  writeKey("Communication", "Session", "T7K", path);
  writeKey("TelnetT7K", "HostName", systemName, path);
  writeKey("TelnetT7K", "Security", "QRDAL", path);
}

// kTaken sends the caller on to the next number, while kFailed ends the launch.
enum class Claim { kTaken, kWritten, kFailed };

// A new numbered profile: the exclusive create, the device check, the whole text in one write
// ("ForceConfigPanel" included) and the close.
Claim claimProfile(const char* path, const char* systemName) {
  // The check for an existing file and its creation are one step, and share mode 0 keeps others
  // from opening the file before its text is complete.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The error code is read before _access can change it. _access covers a name that exists but
  // failed with another code, such as a folder.
  if (file == INVALID_HANDLE_VALUE)
    return GetLastError() == ERROR_FILE_EXISTS || _access(path, 0) == 0 ? Claim::kTaken : Claim::kFailed;
  // A reserved name such as NUL can open a device instead of a file, and a profile written there
  // would be lost.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return Claim::kFailed;
  }
  const int32_t version = profileVersion();
  const std::string versionLine = version != 0 ? "Version=" + std::to_string(version) + "\r\n" : "";
  // These are the keys of writeProfile, in the same order, plus ForceConfigPanel: a key changed in
  // one place has to change in the other.
  const std::string text = "[Profile]\r\nID=WS\r\nDescription=\r\n" + versionLine +
                           "[Translation]\r\nZyntorDefaultView=Y\r\nDefaultView=\r\nZyntorDefaultDBCS=Y\r\n"
                           "DefaultDBCS=\r\n[Communication]\r\nAutoConnect=Y\r\nLink=telnetT7K\r\nSession=T7K\r\n"
                           "ForceConfigPanel=YES\r\n[TelnetT7K]\r\nHostName=" +
                           systemName + "\r\nSecurity=QRDAL\r\n";
  DWORD written = 0;
  const BOOL wrote = WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  const BOOL closed = CloseHandle(file);
  if (wrote && closed) return Claim::kWritten;
  // A half-written profile must not keep its number. The delete comes after the close, because the
  // handle shares nothing and would block it.
  DeleteFileA(path);
  return Claim::kFailed;
}

// The system's own profile, up to the profile argument; false when the launch is given up.
bool systemProfileArgument(const char* systemName, const char* emulatorDirectory, std::string* argument) {
  SystemProfileRecord record;
  PiString configured;
  record.getProfile(systemName, configured);
  int32_t type = 0;
  char profile[MAX_PATH] = {};
  tmqGetDefaultProfile(&type, profile);
  int32_t reserved = 0;
  char directory[MAX_PATH] = {};
  tmqGetProfileDirectory(&reserved, directory);
  // This decides two things: whether the template from tmqGetDefaultProfile or the emulator's
  // private default file is the starting point, and, at the end, whether the chosen profile is
  // recorded for the system.
  const bool ownTemplate = type == kDefaultProfileIsTemplate;
  if (!ownTemplate)
    std::snprintf(profile, sizeof profile, "%s\\%s\\%s", emulatorDirectory, emulator::kPrivateFolderMarker,
                  emulator::kPrivateDefaultProfileName);
  trace() << "tmquivw"
          << " startLmrTerm :  prf:" << (configured.length() ? configured.text() : "NULL") << "  file:" << profile
          << std::endl;

  bool newProfile = false;
  bool copy = false;
  const auto defaultFileOpens = [&] { return fileOpens(profile); };
  // Asking this question also puts the recorded path into `profile`, which the cases below go on
  // to use. From then on defaultFileOpens would test the recorded file, so the order of the two
  // questions matters.
  const auto recordedProfileOpens = [&] {
    std::strcpy(profile, configured.text());
    return fileOpens(profile);
  };
  switch (
      tmquivw::chooseSystemProfileWay(configured.length() != 0, ownTemplate, defaultFileOpens, recordedProfileOpens)) {
    case tmquivw::SystemProfileWay::kCopyDefaultFile:
      copy = true;
      break;
    case tmquivw::SystemProfileWay::kWriteNumbered:
      // With "SYS1.ws" and "SYS1 (2).ws" present, the third turn claims "SYS1 (3).ws". The inner
      // break leaves the loop, not the switch.
      for (unsigned n = 1; n <= 99; ++n) {
        const std::string name = numberedName(directory, systemName, n);
        std::strcpy(profile, name.c_str());
        const Claim claim = claimProfile(profile, systemName);
        if (claim == Claim::kTaken) continue;
        if (claim == Claim::kFailed || !fileOpens(profile)) return false;
        newProfile = true;
        break;
      }
      break;
    case tmquivw::SystemProfileWay::kStartRecorded:
      break;
    case tmquivw::SystemProfileWay::kWriteRecordedAnew:
      writeProfile(profile, systemName);
      // writeProfile does not write this key, so it is added here to match what claimProfile puts
      // in a new file.
      writeKey("Communication", "ForceConfigPanel", "YES", profile);
      newProfile = true;
      if (!fileOpens(profile)) return false;
      break;
  }
  // `profile` must still name the source file until CopyFileA has run; only then does it take the
  // copy's name.
  if (copy) {
    unsigned n = 1;
    std::string name;
    for (; n <= 999; ++n) {
      name = numberedName(directory, systemName, n);
      if (_access(name.c_str(), 0) != 0) break;
    }
    // The search ends with n at 1000 when all 999 names exist. TRUE makes the copy fail if the
    // name was taken since the check, which gives up the launch rather than overwrite a file.
    if (n > 999 || !CopyFileA(profile, name.c_str(), TRUE)) return false;
    // The copy carries the default file's host, so it is pointed at this system.
    writeKey("TelnetT7K", "HostName", systemName, name.c_str());
    std::strcpy(profile, name.c_str());
    newProfile = true;
  }

  TmqSystemHandle system = 0;
  if (tmqOpenSystem(systemName, &system) == 0) {
    tmqCallSystem(0, system, 0);
    int32_t securedPort = 0;
    // A profile made in this launch gets port 992, the standard port of telnet over TLS, when the
    // system's flag reads 1. A recorded profile that opened keeps the port it has.
    if (newProfile && tmqQuerySystemFlag(system, &securedPort) == 0 && securedPort == 1)
      writeKey("TelnetT7K", "HostPortNumber", "992", profile);
    tmqReleaseSystem(system);
  }
  if (!ownTemplate) record.setProfile(systemName, profile);
  *argument = std::string("\"") + profile + "\"";
  if (settingIs(kSettingSuiteEmulator, 0)) *argument += emulator::kStartSwitch;
  return true;
}

}  // namespace

// The setting alone is enough for the suite's own emulator; otherwise both the installation
// directory and a usable version must be in the registry.
int32_t isEmulatorAvailable() {
  if (settingIs(kSettingSuiteEmulator, 1)) return 1;
  char directory[MAX_PATH] = {};
  if (readMachineValue(emulator::kInstallationDirectoryKey, directory, sizeof directory) == 0) return 0;
  return profileVersion() != 0;
}

// "C:\Suite" from the suite's setting gives "C:\Suite\Emulator"; otherwise the registry's
// directory is passed on as it stands. Without a result `directory` is unchanged.
void getEmulatorDirectory(char* directory) {
  char work[MAX_PATH] = {};
  if (settingIs(kSettingSuiteEmulator, 1)) {
    installDirectory(work);
    if (work[0] == '\0') return;
    std::strcat(work, "\\Emulator");
  } else {
    const DWORD size = readMachineValue(emulator::kInstallationDirectoryKey, work, sizeof work);
    if (profileVersion() == 0 || size == 0) return;
  }
  std::memcpy(directory, work, std::strlen(work) + 1);
}

// Returns 1 when `directory` was written and 0 when it was left alone, which is the answer for
// view codes other than "EM".
int32_t getViewDirectory(const char* viewCode, char* directory) {
  if (std::strcmp(viewCode, "EM") != 0) return 0;
  char work[MAX_PATH] = {};
  getEmulatorDirectory(work);
  if (work[0] == '\0') return 0;
  std::memcpy(directory, work, std::strlen(work) + 1);
  return 1;
}

int32_t isOption7Enabled() { return settingIs(kSettingOption7, 1); }

void startNvg(const char* systemName, int32_t showCommand) {
  char directory[MAX_PATH + 1] = {};
  installDirectory(directory);
  char parameters[MAX_PATH + 1];
  std::snprintf(parameters, sizeof parameters, "/s=%s", systemName);
  // The returned HINSTANCE is no real handle: ShellExecuteA reports success as a value above 32,
  // and here the number goes to the trace.
  const HINSTANCE result = ShellExecuteA(nullptr, nullptr, "tmqunnav.exe", parameters, directory, showCommand);
  trace() << "tmquivw"
          << "startNvg"
          << "tmqunnav.exe" << parameters << directory << showCommand
          << static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result)) << std::endl;
}

void startOther(const char* commandLine, const char* systemName, int32_t showCommand) {
  char directory[MAX_PATH + 1] = {};
  installDirectory(directory);
  std::string program = commandLine;
  std::string parameters;
  // "tool.exe /s=%[Ss] /v" with SYS1 starts tool.exe with "/s=SYS1 /v". The program's name ends at
  // the first blank, and the marker, 5 characters long, is replaced once and looked for in the
  // parameters alone.
  const std::string::size_type blank = program.find(' ');
  if (blank != std::string::npos) {
    parameters = program.substr(blank + 1);
    program.erase(blank);
    const std::string::size_type marker = parameters.find("%[Ss]");
    if (marker != std::string::npos) parameters.replace(marker, 5, systemName);
  }
  const HINSTANCE result = ShellExecuteA(nullptr, nullptr, program.c_str(), parameters.c_str(), directory, showCommand);
  trace() << "tmquivw"
          << "startOther" << program.c_str() << parameters.c_str() << directory << showCommand
          << static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result)) << std::endl;
}

void startLmrTerm(const char* systemName, const char* profile, int32_t showCommand) {
  char directory[MAX_PATH] = {};
  getEmulatorDirectory(directory);
  trace() << "tmquivw"
          << " startLmrTerm :  sys:" << systemName << "  prf:" << (profile ? profile : "NULL") << std::endl;
  // No launch without a folder for the session program: the upper-cased directory is needed up
  // front, and again at the end only when the directory has changed in between.
  const std::string folder = sessionFolder(directory);
  if (folder.empty()) return;
  std::string argument;
  if (profile && *profile) {
    argument = std::string("\"") + profile + "\"";
    // A caller's text that already holds "/HV" gets no start switch added.
    if (settingIs(kSettingSuiteEmulator, 0) && !std::strstr(profile, "/HV")) argument += emulator::kStartSwitch;
  } else if (!systemProfileArgument(systemName, directory, &argument)) {
    return;
  }
  // The emulator directory is asked for again before the start, as the contract has it.
  char directoryNow[MAX_PATH] = {};
  getEmulatorDirectory(directoryNow);
  const std::string folderNow = std::strcmp(directoryNow, directory) == 0 ? folder : sessionFolder(directoryNow);
  if (folderNow.empty()) return;
  // The quotes keep a folder with blanks together, since CreateProcessA gets no program name of
  // its own and takes it from the start of this line. It also needs a writable buffer, hence the
  // std::string.
  std::string commandLine = "\"" + folderNow + "lumsess.exe\" " + argument;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  // Without this flag wShowWindow is ignored.
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showCommand);
  PROCESS_INFORMATION process = {};
  if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    // Closing the two handles does not end the session program; keeping them would leak them in
    // this process.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  trace() << "tmquivw"
          << " startLmrTerm :  cmd:" << commandLine.c_str() << std::endl;
}

// `profileOrCommand` is a profile for "EM", where null means the system's own, and a command line
// for "OT", where it must not be null because a std::string is built from it. Other codes do
// nothing.
void startView(const char* viewCode, int32_t showCommand, const char* systemName, const char* profileOrCommand) {
  if (std::strcmp(viewCode, "EM") == 0) {
    if (isEmulatorAvailable()) startLmrTerm(systemName, profileOrCommand, showCommand);
  } else if (std::strcmp(viewCode, "OT") == 0) {
    startOther(profileOrCommand, systemName, showCommand);
  }
}

// Returns 0 with `path` set, 1 when the item is not available or all 99 names are taken, 2 when no
// desktop folder is found, and otherwise a Windows error code.
uint32_t createSystemShortcut(const char* name, const char* systemName, int32_t defaultView, std::string* path) {
  if (tmqIsAvailable(kItemSystemShortcuts) == 0) return 1;
  char value[256] = {};
  DWORD type = REG_NONE;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                    KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
    DWORD size = sizeof value;
    // A failed query, for instance for a value that is too long, can still set the type; resetting
    // it keeps the unusable buffer from being taken as a path.
    if (RegQueryValueExA(key, "Desktop", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS)
      type = REG_NONE;
    RegCloseKey(key);
  }
  char desktop[256] = {};
  // REG_EXPAND_SZ holds variables, as in "%USERPROFILE%\Desktop", and needs expanding. An
  // expansion that does not fit empties `desktop`, which ends in the return of 2.
  if (type == REG_SZ)
    std::memcpy(desktop, value, sizeof desktop);
  else if (type == REG_EXPAND_SZ && ExpandEnvironmentStringsA(value, desktop, sizeof desktop) > sizeof desktop)
    desktop[0] = '\0';
  if (desktop[0] == '\0') return 2;
  char candidate[MAX_PATH];
  for (int n = 1; n <= 99; ++n) {
    if (n == 1)
      std::snprintf(candidate, sizeof candidate, "%s\\%s.KVL", desktop, name);
    else
      std::snprintf(candidate, sizeof candidate, "%s\\%s (%d).KVL", desktop, name, n);
    HANDLE file = CreateFileA(candidate, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      // Saved before GetFileAttributesA can replace it, as it may be the function's result.
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || GetFileAttributesA(candidate) != INVALID_FILE_ATTRIBUTES) continue;
      return error;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
      CloseHandle(file);
      return ERROR_INVALID_NAME;
    }
    char text[1024];
    const int length = std::snprintf(text, sizeof text,
                                     "[QRDALSYSTEM]\r\nQRDALENV=\r\nSystemName=%s\r\nDefaultView=%u\r\n"
                                     "OtherViewCmd=\r\nOtherViewMenu=\r\nT7KProfile=\r\n",
                                     systemName, static_cast<unsigned>(defaultView));
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr);
    CloseHandle(file);
    *path = candidate;
    return wrote ? 0 : GetLastError();
  }
  return 1;
}

// On failure `values` is untouched. The open is needed because the profile reads cannot report an
// error: an unreadable file would look like one with empty values.
uint32_t loadShortcut(const char* path, ShortcutValues* values) {
  if (_access(path, 0) != 0) return 2;
  // One open tells a file that the reads cannot use (a folder, one held without sharing).
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  values->environment = readShortcutValue(path, "QRDALENV");
  values->systemName = readShortcutValue(path, "SystemName");
  values->defaultView = std::atoi(readShortcutValue(path, "DefaultView").c_str());
  // A missing, empty or non-numeric DefaultView reads as 0 and becomes view 1.
  if (values->defaultView == 0) values->defaultView = 1;
  values->otherViewCmd = readShortcutValue(path, "OtherViewCmd");
  values->otherViewMenu = readShortcutValue(path, "OtherViewMenu");
  values->emulatorProfile = readShortcutValue(path, "T7KProfile");
  return 0;
}

uint32_t saveShortcut(const char* path, const ShortcutValues& values) {
  // Written unsigned, as createSystemShortcut writes it: -1 becomes 4294967295.
  const std::string defaultView = std::to_string(static_cast<uint32_t>(values.defaultView));
  const std::pair<const char*, const std::string*> keys[] = {{"QRDALENV", &values.environment},
                                                             {"SystemName", &values.systemName},
                                                             {"DefaultView", &defaultView},
                                                             {"OtherViewCmd", &values.otherViewCmd},
                                                             {"OtherViewMenu", &values.otherViewMenu},
                                                             {"T7KProfile", &values.emulatorProfile}};
  // One turn covers the six keys, so savers that take turns cannot mix their values in one file.
  const SaveTurn turn(path);
  // The first failure ends the save, and keys written before it stay in the file. The error code
  // is fetched before the turn's destructor runs, so releasing the mutex cannot change it.
  for (const auto& [key, value] : keys)
    if (!WritePrivateProfileStringA("QRDALSYSTEM", key, value->c_str(), path)) return GetLastError();
  return 0;
}

// A missing key or section gives an empty string, the same as an empty value, and a value is cut
// at 511 characters.
std::string readShortcutValue(const char* path, const char* key) {
  char buffer[512] = {};
  GetPrivateProfileStringA("QRDALSYSTEM", key, "", buffer, sizeof buffer, path);
  return buffer;
}

}  // namespace floors
