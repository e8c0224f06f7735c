// The current user's desktop folder, pointed at a folder of the test's own for the life of the
// object, then put back. On Windows it is the per-user "Shell Folders" value "Desktop" (tests
// that use it take the "shell_folders" lock); on POSIX an XDG user-dirs.dirs of the object's own,
// named through XDG_CONFIG_HOME, with HOME moved where no Desktop folder is.
#pragma once

#include <memory>
#include <string>

namespace testsupport {

class ScopedDesktopFolder {
 public:
  explicit ScopedDesktopFolder(const std::string& folder);
  ~ScopedDesktopFolder();
  ScopedDesktopFolder(const ScopedDesktopFolder&) = delete;
  ScopedDesktopFolder& operator=(const ScopedDesktopFolder&) = delete;

  // Records `folder` (which need not exist) as the desktop.
  void pointAt(const std::string& folder);
  // Records no desktop at all.
  void remove();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace testsupport
