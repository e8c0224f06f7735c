/*
 * Redirects the desktop lookup by setting two environment variables to folders inside a temporary
 * directory and rewriting one user-dirs file there.
 */
#include "tests/support/desktop_folder.h"

#include "tests/support/test_files.h"

namespace testsupport {

struct ScopedDesktopFolder::State {
  // Declared first, so destroyed last: both variables are released before the directory they name
  // goes away.
  TempDir folder;
  std::unique_ptr<ScopedEnvironment> configHome;
  std::unique_ptr<ScopedEnvironment> home;
  std::string userDirs() const { return folder.file("config/user-dirs.dirs"); }
};

ScopedDesktopFolder::ScopedDesktopFolder(const std::string& folder) : state_(std::make_unique<State>()) {
  makeFolder(state_->folder.file("config"));
  makeFolder(state_->folder.file("home"));
  state_->configHome = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", state_->folder.file("config"));
  state_->home = std::make_unique<ScopedEnvironment>("HOME", state_->folder.file("home"));
  // Comes last because the file it writes lies in the config folder made above.
  pointAt(folder);
}

ScopedDesktopFolder::~ScopedDesktopFolder() = default;

void ScopedDesktopFolder::pointAt(const std::string& folder) {
  writeTextFile(state_->userDirs(), "XDG_DESKTOP_DIR=\"" + folder + "\"\n");
}

void ScopedDesktopFolder::remove() { removeFile(state_->userDirs()); }

}  // namespace testsupport
