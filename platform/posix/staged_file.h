// A new file written whole before it takes its name; only platform/posix/*_posix.cc include it.
#pragma once

#include <sys/types.h>

#include <string>

namespace platform {

// A new file in a folder that takes its name only when it is whole. Where the file system allows,
// it has no name at all until then (O_TMPFILE): a crash or a kill leaves nothing, and there is no
// name for anyone to predict or plant. Elsewhere (EOPNOTSUPP, EISDIR on an old kernel, no /proc)
// it is written under a hidden name ".tmq-" `purpose` "." and 16 hex digits of random bytes,
// created with O_EXCL; a kill there leaves that file, as private as its mode. The file is closed
// with the object, and its hidden name removed unless it took its own.
class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  ~StagedFile();

  // Creates it in the folder open as `folder` (any descriptor of it, O_PATH too) with `mode`
  // less the umask: 0, or the errno value.
  int create(int folder, const char* purpose, mode_t mode);
  int fd() const { return fd_; }

  // Closes the written file and gives it `name` in the folder, in one step, replacing whatever
  // stands there: 0, or the errno value (of the close too), nothing replaced.
  int replace(const char* name);
  // Closes the written file and gives it `name` in the folder where nothing stands (else
  // EEXIST): 0, or the errno value. EPERM, EMLINK or EOPNOTSUPP: the file system takes no second
  // name for a file.
  int link(const char* name);

 private:
  int linkUnnamed(const char* name) const;
  int close();

  const char* purpose_ = "";
  int folder_ = -1;
  int fd_ = -1;
  bool unnamed_ = false;
  std::string hiddenName_;  // where it stands until it takes its own; empty once it has
};

}  // namespace platform
