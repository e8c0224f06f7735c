// What only POSIX shows of createSystemShortcut: a recorded desktop folder that does not exist
// counts as no desktop (on Windows the claim in it fails with 3).
#include <string>

#include <gtest/gtest.h>

#include "tests/support/desktop_shortcut_fixture.h"
#include "tests/support/pattern_buffer.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::PatternBuffer;
using DesktopShortcutPosix = testsupport::DesktopShortcutTest;

TEST_F(DesktopShortcutPosix, AMissingDesktopFolderIsNoDesktopAndIsNotMade) {
  const std::string missing = onDesktop("missing");
  pointDesktopAt(missing);
  PatternBuffer name, path;
  EXPECT_EQ(create("S", name.bytes, path.bytes), 2u);
  EXPECT_TRUE(name.untouched());
  EXPECT_TRUE(path.untouched());
  EXPECT_FALSE(testsupport::fileExists(missing));
}

}  // namespace
