// Starting programs.
//
// On POSIX a program is found as the shell finds it: a file name with a folder as it stands (a
// relative one from the working directory), a bare name in the working directory and then along
// PATH (an executable regular file; empty entries, which would mean the caller's folder, are
// skipped). A relative working directory or PATH entry counts from the caller's working
// directory, and what is found is started by its absolute path, never looked for again from the
// program's. A name ending in ".exe" (any case) that finds nothing is tried once more without it,
// since the suite's programs and the stand-ins carry their names without it on Linux.
//
// The program runs in its working directory (the caller's when none is given), with its standard
// streams on /dev/null, in a session of its own, its signal mask empty and every signal at its
// default, and no descriptor of the caller (every descriptor the module opens is close-on-exec,
// and the child closes every one above 2 before the exec). It is never waited for and leaves no
// zombie: it is started through an intermediate process that the call reaps at once, so its
// parent is the system's reaper; no signal handler is installed in the caller. A close-on-exec
// pipe tells the caller whether the exec succeeded.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The shell's execute operation with its default verb and no owner window. A bare file name is
// left to the shell to find. Returns the shell's own result value (above 32 on success).
//
// On POSIX an executable regular file is started with `parameters` split by splitCommandLine
// (platform/command_line.h) as the arguments behind the program, as the shell hands a program
// its quoted path, a blank and the parameters: a first parameter such as /s="MY SYS" is one
// argument, /s=MY SYS, and the program gets the same argument list on both platforms. An
// existing file that is not executable is handed to xdg-open (its absolute path, one argument)
// when xdg-open is on PATH. The show command has no meaning there and is only traced. Results,
// the shell's numbers: 33 started; 2 not found (also a name of kMaxPath characters or more, and a
// name below a missing folder, as the Windows shell gives it); 3 a missing working directory; 5
// no permission, a folder or a device at the name; 8 out of memory or processes; 11 an
// executable file in no format the system runs (ENOEXEC, the shell's "invalid .exe"), and an
// empty name, as the Windows shell gives for one; 31 a document with no xdg-open to open it (the
// shell's "no association").
uint32_t shellExecute(const char* file, const char* parameters, const char* directory, int32_t showCommand);

// The path of the program `name` (a file name without a folder) in `folder`, as the shell would
// take it from there, or "" when the folder holds none or the path would not fit kMaxPath with
// its terminator. On Windows a file (not a folder) of that name, or of that name and ".exe" when
// it has no extension (SearchPathA in that one folder); on POSIX an executable regular file, and
// a name ending in ".exe" (any case) that finds nothing is tried once more without it.
std::string programInFolder(const std::string& folder, const std::string& name);

// Starts a command line (the program as its first, quoted part) with `showCommand` for the new
// program's main window, and lets it run: nothing of it is kept open in the caller. Gives 0, or
// the platform's error code when it could not be started. The command line must fit
// kMaxCommandLine with its terminator.
//
// On POSIX the whole line is split by splitCommandLine, the first argument the program (found as
// above from the caller's working directory, where it runs); the errors are kErrorFileNotFound,
// kErrorPathNotFound, kErrorAccessDenied (also a file that is not executable: documents are not
// opened here), kErrorNotEnoughMemory and kErrorBadExeFormat (ENOEXEC).
uint32_t startProgram(const char* commandLine, int32_t showCommand);

}  // namespace platform
