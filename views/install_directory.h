// The suite's install directory, from the core library.
#pragma once

namespace tmquivw {

constexpr int kInstallDirectorySize = 260;

// Copies the install directory, terminated, into `directory` (at least kInstallDirectorySize
// bytes). When the core library cannot give it, or gives a text that does not fit, `directory`
// is left exactly as it was; callers clear it first so that it then reads as empty.
void getInstallDirectory(char* directory);

}  // namespace tmquivw
