// Starting a view's program through the shell, for the navigator and the other-program views.
#pragma once

#include <cstdint>
#include <string>

namespace tmquivw {

// The result traced for a launch refused here: the shell's own "access denied".
constexpr uint32_t kLaunchRefused = 5;

// Starts `program` with `parameters` in `workingDirectory` through the shell and gives the
// shell's result, or refuses the launch with kLaunchRefused, starting nothing, when
// - the program is longer than a path (the shell overruns its own buffers on longer ones),
// - the command line the shell is to make, the program, a blank and the parameters, would not fit
//   the platform's limit with its terminator (the program would get it cut, as another text),
// - the program names no folder (holds no backslash or slash), the working directory is empty,
//   and no absolute folder of the system's search path (PATH; empty and relative entries
//   skipped) holds it, or it names a drive (C:prog.exe): the shell would take a program of that
//   name from the caller's current folder. One found there is started by its path.
uint32_t startThroughShell(const std::string& program, const std::string& parameters, const char* workingDirectory,
                           int32_t showCommand);

}  // namespace tmquivw
