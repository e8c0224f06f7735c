/*
 * Overrides one per-user registry value through a scoped object, which is replaced whenever the
 * desktop changes and whose destruction puts the earlier state back.
 */
#include "tests/support/desktop_folder.h"

#include "tests/support/registry_value.h"

namespace testsupport {
namespace {

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

}  // namespace

struct ScopedDesktopFolder::State {
  std::unique_ptr<ScopedRegistryValue> value;
};

ScopedDesktopFolder::ScopedDesktopFolder(const std::string& folder) : state_(std::make_unique<State>()) {
  pointAt(folder);
}

ScopedDesktopFolder::~ScopedDesktopFolder() = default;

void ScopedDesktopFolder::pointAt(const std::string& folder) {
  // Released first: a plain assignment would build the new override before destroying the old one,
  // whose restore would then undo it.
  state_->value.reset();
  state_->value =
      std::make_unique<ScopedRegistryValue>(RegistryRoot::kCurrentUser, kShellFolders, "Desktop", registryText(folder));
}

void ScopedDesktopFolder::remove() {
  state_->value.reset();
  state_->value = std::make_unique<ScopedRegistryValue>(RegistryRoot::kCurrentUser, kShellFolders, "Desktop");
}

}  // namespace testsupport
