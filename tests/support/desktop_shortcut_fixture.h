// The fixture of the desktop shortcut tests on both platforms: the stand-ins configured, and the
// current user's desktop pointed at a folder of the test's own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/desktop_folder.h"
#include "tests/support/standin_fixture.h"
#include "tests/support/test_files.h"
#include "tmquivw/tmquivw.h"

namespace testsupport {

// The file createSystemShortcut writes for these values.
inline std::string shortcutFile(const std::string& environment, const std::string& system, const std::string& view,
                                const std::string& command, const std::string& menu, const std::string& profile) {
  return crlfLines({"[QRDALSYSTEM]", "QRDALENV=" + environment, "SystemName=" + system, "DefaultView=" + view,
                    "OtherViewCmd=" + command, "OtherViewMenu=" + menu, "T7KProfile=" + profile});
}

class DesktopShortcutTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    desktop_ = temp().file("Desktop");
    makeFolder(desktop_);
    desktopFolder_ = std::make_unique<ScopedDesktopFolder>(desktop_);
  }

  void pointDesktopAt(const std::string& folder) { desktopFolder_->pointAt(folder); }
  void removeDesktop() { desktopFolder_->remove(); }

  // Creates with typical values; the result.
  uint32_t create(const char* name, char* nameOut, char* pathOut) {
    return createSystemShortcut(name, "ENV", "SYS1", 3, "cmd", "menu", 0, "prof", nameOut, pathOut);
  }

  std::string onDesktop(const std::string& name) const { return joinPath(desktop_, name); }
  std::vector<std::string> desktopEntries() const { return folderEntries(desktop_); }

  std::string desktop_;
  std::unique_ptr<ScopedDesktopFolder> desktopFolder_;
};

}  // namespace testsupport
