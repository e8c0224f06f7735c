#include "tests/support/emulator_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "module/tmquivw.h"

namespace testsupport {

void EmulatorTest::SetUp() {
  StandInTest::SetUp();
  environment_.push_back(std::make_unique<ScopedEnvironment>("TMQAD1_INI", adminIni()));
  removeRegistryKey(kInstallationDirectoryKey);
  removeRegistryKey(kVersionNumberKey);
  makeFolder(suiteFolder());
  makeFolder(suiteEmulatorFolder());
  makeFolder(profileFolder());
  CopyFileA((executableFolder() + "\\lumsess.exe").c_str(), (suiteEmulatorFolder() + "\\lumsess.exe").c_str(), FALSE);
  setCore("Directories", "Install", suiteFolder().c_str());
  setAdmin("Defaults", "ProfileType", "1");
  setAdmin("Defaults", "ProfileDirectory", profileFolder().c_str());
}

void EmulatorTest::TearDown() {
  removeRegistryKey(kInstallationDirectoryKey);
  removeRegistryKey(kVersionNumberKey);
  StandInTest::TearDown();
}

void EmulatorTest::setAdmin(const std::string& section, const char* key, const char* value) {
  WritePrivateProfileStringA(section.c_str(), key, value, adminIni().c_str());
}

std::optional<std::string> EmulatorTest::recordedProfile(const std::string& systemName) const {
  return profileValue(adminIni(), "Profiles", systemName.c_str());
}

void EmulatorTest::setRegistryDefault(const char* keyPath, const std::string& data, DWORD type) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(key, nullptr, 0, type, reinterpret_cast<const BYTE*>(data.data()), static_cast<DWORD>(data.size()));
  RegCloseKey(key);
}

void EmulatorTest::removeRegistryKey(const char* keyPath) { RegDeleteKeyA(HKEY_LOCAL_MACHINE, keyPath); }

void EmulatorTest::createRegistryKey(const char* keyPath) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, keyPath, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS)
    RegCloseKey(key);
}

void EmulatorTest::registerEmulator(const std::string& directory, const std::string& versionNumber) {
  setRegistryDefault(kInstallationDirectoryKey, std::string(directory.c_str(), directory.size() + 1));
  setRegistryDefault(kVersionNumberKey, std::string(versionNumber.c_str(), versionNumber.size() + 1));
}

std::optional<std::string> EmulatorTest::profileValue(const std::string& file, const char* section, const char* key) {
  static const char kMissing[] = "\x01<missing>";
  char value[4096] = {};
  GetPrivateProfileStringA(section, key, kMissing, value, sizeof value, file.c_str());
  if (std::string(value) == kMissing) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> EmulatorTest::profileLines(const std::string& file) {
  std::vector<std::string> lines;
  for (const std::string& line : readLines(file))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<SessionStart> EmulatorTest::waitForSessions(size_t count) const {
  // Other programs record their starts in the same log, so the wait counts sessions alone.
  constexpr DWORD kTimeoutMilliseconds = 45000;
  const DWORD start = GetTickCount();
  for (;;) {
    std::vector<SessionStart> sessions;
    for (const std::string& line : readLines(launchLog())) {
      const std::vector<std::string> record = splitFields(line);
      if (record.size() < 6 || record[0] != "lumsess.exe") continue;
      sessions.push_back(
          {record[2], record[3], record[4], record[5], std::vector<std::string>(record.begin() + 6, record.end())});
    }
    if (sessions.size() >= count || GetTickCount() - start > kTimeoutMilliseconds) return sessions;
    Sleep(20);
  }
}

std::vector<std::vector<std::string>> EmulatorTest::launchesBeforeSentinel() const {
  const size_t before = readLines(launchLog()).size();
  startNvg("SENTINEL", 1);
  std::vector<std::vector<std::string>> launches = waitForLaunches(before + 1);
  while (!launches.empty() && launches.back()[0] == "tmqunnav.exe") launches.pop_back();
  return launches;
}

std::vector<std::vector<std::string>> EmulatorTest::emulatorTraceLines() const {
  std::vector<std::vector<std::string>> lines;
  for (const std::string& line : traceLines()) {
    std::vector<std::string> fields = splitFields(line);
    if (fields.size() >= 2 && fields[0] == "tmquivw" && fields[1].rfind(" startLmrTerm :", 0) == 0)
      lines.push_back(fields);
  }
  return lines;
}

std::vector<std::string> EmulatorTest::callsOf(const std::string& library) const {
  std::vector<std::string> lines;
  for (const std::string& line : calls(library)) lines.push_back(line.substr(library.size() + 1));
  return lines;
}

std::vector<int> EmulatorTest::ordinalsOf(const std::string& library, const std::vector<int>& among) const {
  std::vector<int> ordinals;
  for (const std::string& line : callsOf(library)) {
    const int ordinal = std::atoi(line.c_str());
    if (among.empty() || std::find(among.begin(), among.end(), ordinal) != among.end()) ordinals.push_back(ordinal);
  }
  return ordinals;
}

}  // namespace testsupport
