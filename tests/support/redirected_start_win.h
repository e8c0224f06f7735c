// Starting a program on Windows with its standard streams redirected, for the test support's
// runs of helper programs and of tmqview.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

// Starts `commandLine` with the test's own standard input, standard output to `output` and
// standard error to `errors` (inheritable handles; the child inherits every inheritable handle),
// CreateProcess's `flags`, in `workingDirectory` (nullptr: the test's). Fills `started` and
// gives true when the program started; its handles are then the caller's to close.
bool startRedirected(std::string commandLine, HANDLE output, HANDLE errors, DWORD flags, const char* workingDirectory,
                     PROCESS_INFORMATION* started);

}  // namespace testsupport
