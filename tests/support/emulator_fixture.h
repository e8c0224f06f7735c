// A fixture for the emulator views: the core stand-in's configuration (StandInTest), a suite
// folder that holds the navigator stand-in and, in its "Emulator" folder, the session-program
// stand-in, the administration stand-in's own store, a profile folder, and the emulator's
// registry records (removed before and after each test; tests that use this fixture take the
// "emulator_registry" lock).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/registry_value.h"
#include "tests/support/standin_fixture.h"

namespace testsupport {

constexpr char kInstallationDirectoryKey[] = "Software\\Zyntor\\Lumaret\\CurrentVersion\\Installation Directory";
constexpr char kVersionNumberKey[] = "SOFTWARE\\Zyntor\\Lumaret\\CurrentVersion\\VersionNumber";

// The record of one start of lumsess.exe.
struct SessionStart {
  std::string commandLine;
  std::string hostName;        // "NULL" when the profile has none
  std::string hostPortNumber;  // "NULL" when the profile has none
  std::string showCommand;
  std::vector<std::string> arguments;  // the program first
};

class EmulatorTest : public StandInTest {
 protected:
  // Core settings 17=1 and 7=0, the install directory `suite` with the session program in suite/Emulator,
  // tmqad1.ini with [Defaults] ProfileType=1 and ProfileDirectory the folder `profiles`.
  void SetUp() override;
  void TearDown() override;

  // One key of the administration stand-in's store (a null value removes it).
  void setAdmin(const std::string& section, const char* key, const char* value);
  std::optional<std::string> recordedProfile(const std::string& systemName) const;

  // The default value of an emulator registry key: `data` bytes of `type` (text data should
  // hold its terminator). removeRegistryKey deletes the key.
  static void setRegistryDefault(const char* keyPath, const std::string& data, uint32_t type = kRegistryText);
  static void removeRegistryKey(const char* keyPath);
  // The key without a default value.
  static void createRegistryKey(const char* keyPath);
  // A registered emulator: its directory and its version number, as texts.
  static void registerEmulator(const std::string& directory, const std::string& versionNumber);

  // The profile file's non-empty lines.
  static std::vector<std::string> profileLines(const std::string& file);

  // Waits for `count` starts of the session program and gives them.
  std::vector<SessionStart> waitForSessions(size_t count) const;
  // Starts the navigator as a sentinel and gives all launch records up to its record; a launch
  // that a test expects not to happen would show before it.
  std::vector<std::vector<std::string>> launchesBeforeSentinel() const;
  // The trace lines written by startLmrTerm, split into fields.
  std::vector<std::vector<std::string>> emulatorTraceLines() const;
  // The call-log lines of a library as "ordinal" or "ordinal<TAB>fields", without the library.
  std::vector<std::string> callsOf(const std::string& library) const;
  // The ordinals of a library's calls, only those listed in `among` when it is not empty.
  std::vector<int> ordinalsOf(const std::string& library, const std::vector<int>& among = {}) const;

  std::string suiteFolder() const { return temp().file("suite"); }
  std::string suiteEmulatorFolder() const { return temp().file("suite/Emulator"); }
  std::string profileFolder() const { return temp().file("profiles"); }
  std::string profilePath(const std::string& name) const { return joinPath(profileFolder(), name); }
  std::string adminIni() const { return temp().file("tmqad1.ini"); }

 private:
  std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
};

}  // namespace testsupport
