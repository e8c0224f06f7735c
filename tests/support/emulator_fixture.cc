/*
 * Prepares files, settings and registry keys for emulator view tests and reads back what the
 * programs under test recorded. SetUp builds on the base fixture, whose temporary folder holds the
 * suite, the profiles and the administration store. The waiting methods poll or extend the shared
 * launch log, while the others filter trace and call logs that are already written.
 */
#include "tests/support/emulator_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "tmquivw/tmquivw.h"

namespace testsupport {

void EmulatorTest::SetUp() {
  StandInTest::SetUp();
  // Stays set after TearDown, until the fixture object and its environment_ are destroyed.
  environment_.push_back(std::make_unique<ScopedEnvironment>("TMQAD1_INI", adminIni()));
  // The keys are machine-wide and outlive a process, so an interrupted run may have left them
  // behind.
  removeRegistryKey(kInstallationDirectoryKey);
  removeRegistryKey(kVersionNumberKey);
  makeFolder(suiteFolder());
  makeFolder(suiteEmulatorFolder());
  makeFolder(profileFolder());
  copyFile(joinPath(executableFolder(), programFile("lumsess")),
           joinPath(suiteEmulatorFolder(), programFile("lumsess")));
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
  setProfileValue(adminIni(), section, key, value);
}

std::optional<std::string> EmulatorTest::recordedProfile(const std::string& systemName) const {
  return profileValue(adminIni(), "Profiles", systemName);
}

void EmulatorTest::setRegistryDefault(const char* keyPath, const std::string& data, uint32_t type) {
  // The null value name selects the key's default value.
  setRegistryValue(RegistryRoot::kLocalMachine, keyPath, nullptr, data, type);
}

void EmulatorTest::removeRegistryKey(const char* keyPath) {
  // The qualification is needed: the member of the same name hides the free function, and an
  // unqualified call would find only the member.
  testsupport::removeRegistryKey(RegistryRoot::kLocalMachine, keyPath);
}

void EmulatorTest::createRegistryKey(const char* keyPath) {
  testsupport::createRegistryKey(RegistryRoot::kLocalMachine, keyPath);
}

void EmulatorTest::registerEmulator(const std::string& directory, const std::string& versionNumber) {
  setRegistryDefault(kInstallationDirectoryKey, registryText(directory));
  setRegistryDefault(kVersionNumberKey, registryText(versionNumber));
}

std::vector<std::string> EmulatorTest::profileLines(const std::string& file) {
  std::vector<std::string> lines;
  for (const std::string& line : readLines(file))
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// Reads the whole log again every 20 ms, so no start is counted twice. After 45 seconds it returns
// what it has, which may be fewer than count, and it can also return more; callers should check
// the size.
std::vector<SessionStart> EmulatorTest::waitForSessions(size_t count) const {
  // Other programs record their starts in the same log, so the wait counts sessions alone.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(45);
  for (;;) {
    std::vector<SessionStart> sessions;
    for (const std::string& line : readLines(launchLog())) {
      const std::vector<std::string> record = splitFields(line);
      // Six fields make record[5] valid; with exactly six, the argument list is empty.
      if (record.size() < 6 || record[0] != programFile("lumsess")) continue;
      sessions.push_back(
          {record[2], record[3], record[4], record[5], std::vector<std::string>(record.begin() + 6, record.end())});
    }
    if (sessions.size() >= count || std::chrono::steady_clock::now() > deadline) return sessions;
    sleepMilliseconds(20);
  }
}

std::vector<std::vector<std::string>> EmulatorTest::launchesBeforeSentinel() const {
  const size_t before = readLines(launchLog()).size();
  // The navigator stand-in lies beside the test program. Windows' shell finds it there from any
  // install directory; the POSIX start looks only in the install directory and along PATH, and
  // a test may have made that directory anything, so the sentinel starts from the test's folder.
  const std::optional<std::string> install = profileValue(coreIni(), "Directories", "Install");
  setProfileValue(coreIni(), "Directories", "Install", executableFolder().c_str());
  startNvg("SENTINEL", 1);
  // Puts the directory back before the wait; a null value removes the key if there was none.
  setProfileValue(coreIni(), "Directories", "Install", install ? install->c_str() : nullptr);
  // The result also holds launches from before this call. The loop below drops every navigator
  // record at the end, so a navigator start directly before the sentinel is dropped with it.
  std::vector<std::vector<std::string>> launches = waitForLaunches(before + 1);
  while (!launches.empty() && launches.back()[0] == programFile("tmqunnav")) launches.pop_back();
  return launches;
}

std::vector<std::vector<std::string>> EmulatorTest::emulatorTraceLines() const {
  std::vector<std::vector<std::string>> lines;
  for (const std::string& line : traceLines()) {
    std::vector<std::string> fields = splitFields(line);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (fields.size() >= 2 && fields[0] == "tmquivw" && fields[1].rfind(" startLmrTerm :", 0) == 0)
      lines.push_back(fields);
  }
  return lines;
}

std::vector<std::string> EmulatorTest::callsOf(const std::string& library) const {
  std::vector<std::string> lines;
  // Cuts the library name and the tab behind it: for a library "abc", "abc<TAB>12<TAB>x" becomes
  // "12<TAB>x".
  for (const std::string& line : calls(library)) lines.push_back(line.substr(library.size() + 1));
  return lines;
}

std::vector<int> EmulatorTest::ordinalsOf(const std::string& library, const std::vector<int>& among) const {
  std::vector<int> ordinals;
  for (const std::string& line : callsOf(library)) {
    // atoi stops at the tab, so "12<TAB>x" gives 12. Call order and repeated ordinals are kept.
    const int ordinal = std::atoi(line.c_str());
    if (among.empty() || std::find(among.begin(), among.end(), ordinal) != among.end()) ordinals.push_back(ordinal);
  }
  return ordinals;
}

}  // namespace testsupport
