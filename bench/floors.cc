#include "bench/floors.h"

#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <windows.h>

#include <shellapi.h>

#include "common/pi_string.h"
#include "suite/emulator_product.h"
#include "suite/tmqad1.h"
#include "suite/tmqcore.h"

namespace floors {
namespace {

TraceStream& trace() {
  static TraceStream stream("Halvoy", "User Interface", 80);
  return stream;
}

bool settingIs(int32_t number, int32_t expected) {
  int32_t value = 0;
  return tmqReadSetting(number, &value) == 0 && value == expected;
}

// One registry value into `buffer`; the data size, or 0 when the key or the value is missing.
DWORD readMachineValue(const char* keyPath, char* buffer, DWORD size) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  const LONG status = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? size : 0;
}

int32_t profileVersion() {
  char number[emulator::kVersionNumberSize] = {};
  if (readMachineValue(emulator::kVersionNumberKey, number, sizeof number) == 0) return 0;
  number[2] = '\0';
  return emulator::profileVersionFor(std::atoi(number));
}

bool fileOpens(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

void installDirectory(char* directory) {
  char work[MAX_PATH] = {};
  uint32_t length = MAX_PATH;
  if (tmqGetInstallDirectory(work, &length) == 0) std::memcpy(directory, work, std::strlen(work) + 1);
}

std::string numberedName(const char* directory, const char* systemName, unsigned number) {
  char name[MAX_PATH];
  if (number < 2)
    std::snprintf(name, sizeof name, "%s\\%s.ws", directory, systemName);
  else
    std::snprintf(name, sizeof name, "%s\\%s (%u).ws", directory, systemName, number);
  return name;
}

void writeProfile(const char* path, const char* systemName) {
  WritePrivateProfileStringA("Profile", "ID", "WS", path);
  WritePrivateProfileStringA("Profile", "Description", "", path);
  const int32_t version = profileVersion();
  if (version != 0) WritePrivateProfileStringA("Profile", "Version", std::to_string(version).c_str(), path);
  WritePrivateProfileStringA("Translation", "ZyntorDefaultView", "Y", path);
  WritePrivateProfileStringA("Translation", "DefaultView", "", path);
  WritePrivateProfileStringA("Translation", "ZyntorDefaultDBCS", "Y", path);
  WritePrivateProfileStringA("Translation", "DefaultDBCS", "", path);
  WritePrivateProfileStringA("Communication", "AutoConnect", "Y", path);
  WritePrivateProfileStringA("Communication", "Link", "telnetT7K", path);
  WritePrivateProfileStringA("Communication", "Session", "T7K", path);
  WritePrivateProfileStringA("TelnetT7K", "HostName", systemName, path);
  WritePrivateProfileStringA("TelnetT7K", "Security", "QRDAL", path);
}

// Road B up to the profile argument; false when the launch is given up.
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
  const bool ownTemplate = type == kDefaultProfileIsTemplate;
  if (!ownTemplate)
    std::snprintf(profile, sizeof profile, "%s\\%s\\%s", emulatorDirectory, emulator::kPrivateFolderMarker,
                  emulator::kPrivateDefaultProfileName);
  trace() << "tmquivw" << " startLmrTerm :  prf:" << (configured.length() ? configured.text() : "NULL") << "  file:"
          << profile << std::endl;

  bool newProfile = false;
  bool copy = false;
  if (configured.length() == 0) {
    if (fileOpens(profile)) {
      copy = true;
    } else {
      for (unsigned n = 1; n <= 99; ++n) {
        const std::string name = numberedName(directory, systemName, n);
        std::strcpy(profile, name.c_str());
        if (_access(profile, 0) == 0) continue;
        writeProfile(profile, systemName);
        if (!fileOpens(profile)) return false;
        WritePrivateProfileStringA("Communication", "ForceConfigPanel", "YES", profile);
        newProfile = true;
        break;
      }
    }
  } else if (ownTemplate && fileOpens(profile)) {
    copy = true;
  } else {
    std::strcpy(profile, configured.text());
    if (!fileOpens(profile)) {
      writeProfile(profile, systemName);
      WritePrivateProfileStringA("Communication", "ForceConfigPanel", "YES", profile);
      newProfile = true;
      if (!fileOpens(profile)) return false;
    }
  }
  if (copy) {
    unsigned n = 1;
    std::string name;
    for (; n <= 999; ++n) {
      name = numberedName(directory, systemName, n);
      if (_access(name.c_str(), 0) != 0) break;
    }
    if (n > 999 || !CopyFileA(profile, name.c_str(), TRUE)) return false;
    WritePrivateProfileStringA("TelnetT7K", "HostName", systemName, name.c_str());
    std::strcpy(profile, name.c_str());
    newProfile = true;
  }

  TmqSystemHandle system = 0;
  if (tmqOpenSystem(systemName, &system) == 0) {
    tmqCallSystem(0, system, 0);
    int32_t securedPort = 0;
    if (newProfile && tmqQuerySystemFlag(system, &securedPort) == 0 && securedPort == 1)
      WritePrivateProfileStringA("TelnetT7K", "HostPortNumber", "992", profile);
    tmqReleaseSystem(system);
  }
  if (!ownTemplate) record.setProfile(systemName, profile);
  *argument = std::string("\"") + profile + "\"";
  if (settingIs(kSettingSuiteEmulator, 0)) *argument += emulator::kStartSwitch;
  return true;
}

}  // namespace

int32_t isEmulatorAvailable() {
  if (settingIs(kSettingSuiteEmulator, 1)) return 1;
  char directory[MAX_PATH] = {};
  if (readMachineValue(emulator::kInstallationDirectoryKey, directory, sizeof directory) == 0) return 0;
  return profileVersion() != 0;
}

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
  const HINSTANCE result = ShellExecuteA(nullptr, nullptr, "tmqunnav.exe", parameters, directory, showCommand);
  trace() << "tmquivw" << "startNvg" << "tmqunnav.exe" << parameters << directory << showCommand
          << static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result)) << std::endl;
}

void startOther(const char* commandLine, const char* systemName, int32_t showCommand) {
  char directory[MAX_PATH + 1] = {};
  installDirectory(directory);
  std::string program = commandLine;
  std::string parameters;
  const std::string::size_type blank = program.find(' ');
  if (blank != std::string::npos) {
    parameters = program.substr(blank + 1);
    program.erase(blank);
    const std::string::size_type marker = parameters.find("%[Ss]");
    if (marker != std::string::npos) parameters.replace(marker, 5, systemName);
  }
  const HINSTANCE result = ShellExecuteA(nullptr, nullptr, program.c_str(), parameters.c_str(), directory, showCommand);
  trace() << "tmquivw" << "startOther" << program.c_str() << parameters.c_str() << directory << showCommand
          << static_cast<uint32_t>(reinterpret_cast<uintptr_t>(result)) << std::endl;
}

void startLmrTerm(const char* systemName, const char* profile, int32_t showCommand) {
  char directory[MAX_PATH] = {};
  getEmulatorDirectory(directory);
  trace() << "tmquivw" << " startLmrTerm :  sys:" << systemName << "  prf:" << (profile ? profile : "NULL")
          << std::endl;
  std::string argument;
  if (profile && *profile) {
    argument = std::string("\"") + profile + "\"";
    if (settingIs(kSettingSuiteEmulator, 0) && !std::strstr(profile, "/HV")) argument += emulator::kStartSwitch;
  } else if (!systemProfileArgument(systemName, directory, &argument)) {
    return;
  }
  // The emulator directory is asked for again before the start, as the contract has it.
  char folder[MAX_PATH] = {};
  getEmulatorDirectory(folder);
  CharUpperBuffA(folder, static_cast<DWORD>(std::strlen(folder)));
  if (char* cut = std::strstr(folder, "PRIVATE"))
    *cut = '\0';
  else if (folder[std::strlen(folder) - 1] != '\\')
    std::strcat(folder, "\\");
  const std::string commandLine = std::string("\"") + folder + "lumsess.exe\" " + argument;
  // The module's own start (WinExec now; CreateProcessA once the session start moves to it).
  WinExec(commandLine.c_str(), static_cast<UINT>(showCommand));
  trace() << "tmquivw" << " startLmrTerm :  cmd:" << commandLine.c_str() << std::endl;
}

void startView(const char* viewCode, int32_t showCommand, const char* systemName, const char* profileOrCommand) {
  if (std::strcmp(viewCode, "EM") == 0) {
    if (isEmulatorAvailable()) startLmrTerm(systemName, profileOrCommand, showCommand);
  } else if (std::strcmp(viewCode, "OT") == 0) {
    startOther(profileOrCommand, systemName, showCommand);
  }
}

uint32_t createSystemShortcut(const char* name, const char* systemName, int32_t defaultView, std::string* path) {
  if (tmqIsAvailable(kItemSystemShortcuts) == 0) return 1;
  char desktop[256] = {};
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                    KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
    DWORD size = sizeof desktop;
    RegQueryValueExA(key, "Desktop", nullptr, nullptr, reinterpret_cast<BYTE*>(desktop), &size);
    RegCloseKey(key);
  }
  if (desktop[0] == '\0') return 2;
  char candidate[MAX_PATH];
  for (int n = 1; n <= 99; ++n) {
    if (n == 1)
      std::snprintf(candidate, sizeof candidate, "%s\\%s.KVL", desktop, name);
    else
      std::snprintf(candidate, sizeof candidate, "%s\\%s (%d).KVL", desktop, name, n);
    HANDLE file = CreateFileA(candidate, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return GetLastError();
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

uint32_t loadShortcut(const char* path, ShortcutValues* values) {
  if (_access(path, 0) != 0) return 2;
  values->environment = readShortcutValue(path, "QRDALENV");
  values->systemName = readShortcutValue(path, "SystemName");
  values->defaultView = std::atoi(readShortcutValue(path, "DefaultView").c_str());
  if (values->defaultView == 0) values->defaultView = 1;
  values->otherViewCmd = readShortcutValue(path, "OtherViewCmd");
  values->otherViewMenu = readShortcutValue(path, "OtherViewMenu");
  values->emulatorProfile = readShortcutValue(path, "T7KProfile");
  return 0;
}

uint32_t saveShortcut(const char* path, const ShortcutValues& values) {
  const std::string defaultView = std::to_string(static_cast<uint32_t>(values.defaultView));
  const std::pair<const char*, const std::string*> keys[] = {
      {"QRDALENV", &values.environment},         {"SystemName", &values.systemName},
      {"DefaultView", &defaultView},             {"OtherViewCmd", &values.otherViewCmd},
      {"OtherViewMenu", &values.otherViewMenu}, {"T7KProfile", &values.emulatorProfile}};
  for (const auto& [key, value] : keys)
    if (!WritePrivateProfileStringA("QRDALSYSTEM", key, value->c_str(), path)) return GetLastError();
  return 0;
}

std::string readShortcutValue(const char* path, const char* key) {
  char buffer[512] = {};
  GetPrivateProfileStringA("QRDALSYSTEM", key, "", buffer, sizeof buffer, path);
  return buffer;
}

}  // namespace floors
