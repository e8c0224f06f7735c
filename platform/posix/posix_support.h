// What the POSIX backends of the platform layer share; only platform/posix/*_posix.cc include it.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The platform error number (errors.h) that the module reports for a POSIX errno value.
uint32_t errorCodeFromErrno(int errnoValue);

// The whole of the regular file at `path`, when it has at most `maxBytes`; nothing for a missing
// file, a folder, a FIFO or device (never read, so never waited for), a larger file, or a path of
// kMaxPath characters or more.
std::optional<std::string> readFileBytes(const std::string& path, size_t maxBytes);

// The Windows number for a path that names nothing (ENOENT): kErrorFileNotFound when its folder
// is there, kErrorPathNotFound when the folder is missing too, as the Windows file operations
// tell the two apart.
uint32_t missingPathError(const std::string& path);

// The folder of `path`: "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string& path);

// The process's working directory; "" when it cannot be read (a path of kMaxPath or more).
std::string currentDirectory();

// The first regular file called `name` that this process may execute, in the folders of PATH
// (empty entries, which would mean the working directory, are skipped), as an absolute path: a
// relative folder counts from the working directory. Nothing when none is.
std::optional<std::string> findOnSearchPath(const std::string& name);

// A program to run in a process of its own.
struct ChildProgram {
  std::string file;                    // the file to run, as execv takes it
  std::vector<std::string> arguments;  // its argument list, the program's own name first
  std::string directory;               // its working directory; "" keeps the caller's
  int output = -1;                     // becomes its standard output; -1 puts it on /dev/null
};

// Starts `program` with its standard streams on /dev/null (standard output on `output` when one
// is given), no other descriptor of the caller, an empty signal mask, every signal at its
// default and a session of its own. No signal handler is ever installed in the caller.
// Gives 0 when the program runs (its exec succeeded), else the errno value that stopped it.
// Detached (`child` null): started through an intermediate process that is reaped before this
// returns, so that the program is never waited for and leaves no zombie. Attached: *child gets
// the program's process id, for the caller to wait for.
int startChildProgram(const ChildProgram& program, pid_t* child);

}  // namespace platform
