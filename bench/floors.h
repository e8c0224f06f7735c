// The floor of each export: only the platform and core calls that its behaviour needs, made
// straight from plain buffers, in the order the module's contract lays them down. What the
// module spends beyond these is its own.
//
// Program starts go through the platform's own CreateProcessA and ShellExecuteA, so that the bench
// can swap them for stubs in the floor exactly as in the module.
#pragma once

#include <cstdint>
#include <string>

namespace floors {

// Emulator queries.
int32_t isEmulatorAvailable();
void getEmulatorDirectory(char* directory);  // 260 bytes, written only when a directory is found
int32_t getViewDirectory(const char* viewCode, char* directory);
int32_t isOption7Enabled();

// Launches; each writes the module's trace lines through the floor's own trace stream.
void startNvg(const char* systemName, int32_t showCommand);
void startOther(const char* commandLine, const char* systemName, int32_t showCommand);
void startLmrTerm(const char* systemName, const char* profile, int32_t showCommand);
void startView(const char* viewCode, int32_t showCommand, const char* systemName, const char* profileOrCommand);

// A new shortcut on the desktop: the availability call, the desktop read with its type, one
// exclusive claim per candidate, the claim's device check, then the whole file in one write. Gives 0 and the path, or
// the failure.
uint32_t createSystemShortcut(const char* name, const char* systemName, int32_t defaultView, std::string* path);

// The shortcut file: the existence test, one open and six reads; six writes; one read.
struct ShortcutValues {
  std::string environment, systemName, otherViewCmd, otherViewMenu, emulatorProfile;
  int32_t defaultView = 1;
};
uint32_t loadShortcut(const char* path, ShortcutValues* values);
uint32_t saveShortcut(const char* path, const ShortcutValues& values);
std::string readShortcutValue(const char* path, const char* key);

}  // namespace floors
