// What only Windows shows of createSystemShortcut: the per-user "Shell Folders" value "Desktop"
// with its registry types and expansion, the Windows path forms (drive-relative, rooted, UNC, a
// drive's root), a desktop folder that is missing, and a claim that opens the pipe device.
#include <string>

#include <windows.h>
#include <gtest/gtest.h>

#include "tests/support/desktop_shortcut_fixture.h"
#include "tests/support/pattern_buffer.h"
#include "tests/support/registry_value.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::PatternBuffer;
using testsupport::ScopedRegistryValue;

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The fixture's desktop value, replaced by one of a given type for the life of the object.
class DesktopShortcutWin : public testsupport::DesktopShortcutTest {
 protected:
  void setDesktopValue(const std::string& data, DWORD type) {
    value_.reset();
    value_ = std::make_unique<ScopedRegistryValue>(testsupport::RegistryRoot::kCurrentUser, kShellFolders, "Desktop",
                                                   data, type);
  }
  void TearDown() override { value_.reset(); }

  std::unique_ptr<ScopedRegistryValue> value_;
};

// The "Desktop" value counts only as a text (REG_SZ, or REG_EXPAND_SZ expanded) that is an
// absolute path of at most 255 characters; anything else is no desktop.
TEST_F(DesktopShortcutWin, NoUsableDesktopValueGivesTwo) {
  const std::string tooLong = "C:\\" + std::string(253, 'd');  // 256 characters, 257 bytes with its terminator
  const struct {
    const char* description;
    std::string data;
    DWORD type;
  } cases[] = {
      {"too long", testsupport::registryText(tooLong), REG_SZ},
      {"256 bytes without a terminator", tooLong, REG_BINARY},
      {"a number", std::string("\x41\0\0\0", 4), REG_DWORD},
      {"an absolute path as binary data", testsupport::registryText(desktop_), REG_BINARY},
      {"an absolute path in a list", testsupport::registryText(desktop_) + '\0', REG_MULTI_SZ},
      {"a drive-relative folder", testsupport::registryText("C:Desktop"), REG_SZ},
      {"a rooted folder without a drive", testsupport::registryText("\\Desktop"), REG_SZ},
      {"a server without a share", testsupport::registryText("\\\\server"), REG_SZ},
      {"a server with an empty share", testsupport::registryText("\\\\server\\"), REG_SZ},
      {"an expansion to a relative folder", testsupport::registryText("%TMQ_TEST_DESKTOP%\\x"), REG_EXPAND_SZ},
      {"an expansion past 255 characters", testsupport::registryText("C:\\%TMQ_TEST_LONG%"), REG_EXPAND_SZ},
  };
  const testsupport::ScopedEnvironment relative("TMQ_TEST_DESKTOP", "relative");
  const testsupport::ScopedEnvironment longText("TMQ_TEST_LONG", std::string(253, 'l'));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    setDesktopValue(c.data, c.type);
    PatternBuffer name, path;
    EXPECT_EQ(create("REG", name.bytes, path.bytes), 2u);
    EXPECT_TRUE(name.untouched());
    EXPECT_TRUE(path.untouched());
  }
  EXPECT_FALSE(testsupport::fileExists("A\\REG.KVL"));
  // One character less fits the buffer and is read in full: the path it gives is then too long.
  setDesktopValue(testsupport::registryText(tooLong.substr(0, 255)), REG_SZ);
  PatternBuffer name, path;
  EXPECT_EQ(create("S", name.bytes, path.bytes), 206u);
}

TEST_F(DesktopShortcutWin, AnExpandableDesktopIsExpandedAndATrailingBackslashIsNotDoubled) {
  const testsupport::ScopedEnvironment folder("TMQ_TEST_DESKTOP", desktop_);
  for (const char* value : {"%TMQ_TEST_DESKTOP%", "%TMQ_TEST_DESKTOP%\\"}) {
    SCOPED_TRACE(value);
    setDesktopValue(testsupport::registryText(value), REG_EXPAND_SZ);
    PatternBuffer path;
    ASSERT_EQ(create("S", nullptr, path.bytes), 0u);
    EXPECT_EQ(path.text(), onDesktop("S.KVL"));
    testsupport::removeFile(onDesktop("S.KVL"));
  }
  // The root of a drive is a desktop too, with its one backslash.
  setDesktopValue(testsupport::registryText("C:\\"), REG_SZ);
  PatternBuffer path;
  const std::string name = "tmqtest-" + std::to_string(GetCurrentProcessId());
  ASSERT_EQ(create(name.c_str(), nullptr, path.bytes), 0u);
  EXPECT_EQ(path.text(), "C:\\" + name + ".KVL");
  testsupport::removeFile(path.text());
}

// A recorded desktop folder that is missing is read as recorded (on POSIX it counts as none), and
// the claim in it fails with nothing there.
TEST_F(DesktopShortcutWin, AClaimThatFailsWithNothingThereEndsTheSearchWithItsError) {
  pointDesktopAt(onDesktop("missing"));
  PatternBuffer name, path;
  EXPECT_EQ(create("S", name.bytes, path.bytes), static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(name.text(), "S") << "the search stopped at the first candidate";
  EXPECT_EQ(path.text(), onDesktop("missing\\S.KVL"));
  EXPECT_TRUE(desktopEntries().empty());
}

// A claim that opens something other than a disk file is given up, whatever name led there: here
// a desktop that names the pipe folder and a pipe waiting under the candidate's name.
TEST_F(DesktopShortcutWin, AClaimThatOpensNoDiskFileIsRefused) {
  const std::string name = "tmqtest-" + std::to_string(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeA(("\\\\.\\pipe\\" + name + ".KVL").c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 512,
                                 512, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
  pointDesktopAt("\\\\.\\pipe");
  PatternBuffer nameOut, path;
  EXPECT_EQ(create(name.c_str(), nameOut.bytes, path.bytes), 123u);
  EXPECT_EQ(nameOut.text(), name);
  EXPECT_EQ(path.text(), "\\\\.\\pipe\\" + name + ".KVL");
  CloseHandle(pipe);
}

}  // namespace
