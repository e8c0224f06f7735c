// The desktop folder on Linux: XDG_DESKTOP_DIR from the user-dirs.dirs file that xdg-user-dirs
// writes, read as the shell reads it ($HOME expanded, nothing run, the last line counting), else $HOME/Desktop, and
// only an existing folder that fits the buffer; and what an absolute path is on POSIX.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/desktop.h"
#include "platform/paths.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

class DesktopPosix : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(home_.empty());
    for (const char* folder : {"/.config", "/Desktop", "/Bureau", "/with \"quote\"", "/config2"})
      fs::create_directories(home_ + folder);
  }

  void userDirs(const std::string& text, const std::string& folder = "/.config") const {
    std::ofstream(home_ + folder + "/user-dirs.dirs", std::ios::binary) << text;
  }

  // The value read into a pattern-filled buffer of `size` bytes, or "<none>" (and the buffer
  // checked untouched).
  std::string read(uint32_t size = 256) const {
    char buffer[300];
    std::memset(buffer, 'Z', sizeof buffer);
    const platform::DesktopValueKind kind = platform::readDesktopFolderValue(buffer, size);
    if (kind == platform::DesktopValueKind::kNone) {
      EXPECT_EQ(buffer[0], 'Z') << "a buffer written without a value";
      return "<none>";
    }
    EXPECT_EQ(kind, platform::DesktopValueKind::kText);
    EXPECT_NE(std::memchr(buffer, '\0', size), nullptr) << "no terminator";
    return buffer;
  }

  const testsupport::TempDir temporary_;
  const std::string home_ = temporary_.path();
  const testsupport::ScopedEnvironment homeVariable_{"HOME", home_};
  const testsupport::ScopedEnvironment configHome_{"XDG_CONFIG_HOME", nullptr};
};

TEST_F(DesktopPosix, TakesTheRecordedFolderElseDesktopInHome) {
  struct Case {
    std::string userDirs;  // empty: no file
    std::string expected;
  };
  const Case cases[] = {
      {"", home_ + "/Desktop"},
      {"# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home_ + "/Bureau"},
      {"  XDG_DESKTOP_DIR=\"$HOME/Bureau\"\r\n", home_ + "/Bureau"},
      {"XDG_DESKTOP_DIR=\"" + home_ + "/Bureau\"", home_ + "/Bureau"},
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home_ + "/Bureau"},
      {"XDG_DESKTOP_DIR=\"$HOME\"\n", home_},
      {"XDG_DESKTOP_DIR=\"$HOME/with \\\"quote\\\"\"\n", home_ + "/with \"quote\""},
      // The other forms the shell reads: only $HOME and ${HOME} are expanded.
      {"XDG_DESKTOP_DIR=$HOME/Bureau\n", home_ + "/Bureau"},
      {"XDG_DESKTOP_DIR=\"${HOME}/Bureau\"\n", home_ + "/Bureau"},
      {"XDG_DESKTOP_DIR=${HOME}/Bureau # note\n", home_ + "/Bureau"},
      {"XDG_DESKTOP_DIR=\"$HOME/Bureau\" # note\n", home_ + "/Bureau"},
      {"export XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home_ + "/Bureau"},
      {"export\tXDG_DESKTOP_DIR=$HOME/'with \"quote\"'\n", home_ + "/with \"quote\""},
      {"XDG_DESKTOP_DIR=$HOME/with\\ \\\"quote\\\"\n", home_ + "/with \"quote\""},
      {"XDG_DESKTOP_DIR='" + home_ + "'/Bure\"au\"\n", home_ + "/Bureau"},
      // What the shell would read otherwise, or only by running something, is not taken.
      {"XDG_DESKTOP_DIR=\"Bureau\"\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOMEBureau\"\n", home_ + "/Desktop"},
      {"#XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home_ + "/Desktop"},
      {"exportXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/Bureau\" x\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/Bureau\";touch x\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/$(echo Bureau)\"\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/`echo Bureau`\"\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$XDG_CONFIG_HOME/Bureau\"\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"${HOME:-/}Bureau\"\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=\"$HOME/Bureau\n", home_ + "/Desktop"},
      {"XDG_DESKTOP_DIR=~/Bureau\n", home_ + "/Desktop"},
      // A recorded folder that is not there is no desktop.
      {"XDG_DESKTOP_DIR=\"$HOME/Missing\"\n", "<none>"},
  };
  for (const Case& c : cases) {
    fs::remove(home_ + "/.config/user-dirs.dirs");
    if (!c.userDirs.empty()) userDirs(c.userDirs);
    EXPECT_EQ(read(), c.expected) << c.userDirs;
  }
}

// A file far larger than xdg-user-dirs writes is not read at all.
TEST_F(DesktopPosix, AUserDirsFileOver64KiBIsIgnored) {
  const std::string entry = "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n";
  userDirs(std::string(64 * 1024 - entry.size() - 1, '#') + "\n" + entry);
  EXPECT_EQ(read(), home_ + "/Bureau") << "64 KiB in all";
  userDirs(std::string(64 * 1024 - entry.size(), '#') + "\n" + entry);
  EXPECT_EQ(read(), home_ + "/Desktop") << "one byte more";
}

TEST_F(DesktopPosix, TheConfigFolderComesFromXdgConfigHome) {
  userDirs("XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "/config2");
  setenv("XDG_CONFIG_HOME", (home_ + "/config2").c_str(), 1);
  EXPECT_EQ(read(), home_ + "/Bureau");
  // Not an absolute folder: the default one, which holds no file.
  setenv("XDG_CONFIG_HOME", "config2", 1);
  EXPECT_EQ(read(), home_ + "/Desktop");
}

TEST_F(DesktopPosix, NoHomeOrNoFolderOrNoRoomIsNoDesktop) {
  EXPECT_EQ(read(static_cast<uint32_t>(home_.size() + 9)), home_ + "/Desktop") << "just fits";
  EXPECT_EQ(read(static_cast<uint32_t>(home_.size() + 8)), "<none>") << "one byte short";
  fs::remove(home_ + "/Desktop");
  std::ofstream(home_ + "/Desktop") << "a file";
  EXPECT_EQ(read(), "<none>");
  setenv("HOME", "relative/home", 1);
  EXPECT_EQ(read(), "<none>");
  unsetenv("HOME");
  EXPECT_EQ(read(), "<none>");
}

TEST(PathsPosix, AbsoluteIsFromTheRoot) {
  EXPECT_EQ(platform::kPathSeparator, '/');
  EXPECT_TRUE(platform::isAbsolutePath("/home/u/Desktop"));
  EXPECT_TRUE(platform::isAbsolutePath("/"));
  for (const char* relative : {"", "Desktop", "./Desktop", "~/Desktop", "C:\\Users\\u\\Desktop", "\\\\server\\share"})
    EXPECT_FALSE(platform::isAbsolutePath(relative)) << relative;
}

}  // namespace
