// Files and folders on Linux, behind platform/files.h: existence, the open for reading that
// refuses a folder, the exclusive new file, the copy that never replaces, each failure with the
// Windows number that the module reports.
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

// These tests run the file functions of platform/files.h against a real temporary folder and
// compare each result with the Windows error number that the module reports. The fixture gives
// every test the same start: a file, a folder and a link whose target does not exist. Tables of
// paths cover the refusals, and the folder is then read back to show that a refused or failed call
// changed nothing. Two tests need more than plain calls: one mounts a tiny tmpfs, which TearDown
// detaches, and one forks children and kills them in the middle of copying.
class FilesPosix : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.empty());
    std::ofstream(path("file.txt"), std::ios::binary) << "contents";
    fs::create_directory(path("folder"));
    fs::create_symlink(path("nothing"), path("dangling"));
  }
  void TearDown() override {
    if (!mountPoint_.empty()) umount2(mountPoint_.c_str(), MNT_DETACH);
  }

  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  const testsupport::TempDir temporary_;
  // Initialised from temporary_, so it must stay declared after it.
  const std::string folder_ = temporary_.path();
  // Empty means that nothing is mounted, and TearDown then has nothing to detach.
  std::string mountPoint_;
};

TEST_F(FilesPosix, TellsWhatIsAtAPath) {
  // A single name of 300 bytes is over the 255 that Linux file systems commonly allow, so the name
  // itself is refused, not the length of the whole path.
  const std::string overLong = folder_ + "/" + std::string(300, 'x');
  struct Case {
    std::string path;
    bool exists;
    // 0 stands for success in both error columns. They differ for the folder, which has attributes
    // but does not open for reading, and for the dangling link.
    uint32_t readOpenError;
    uint32_t attributesError;
  };
  const Case cases[] = {
      {path("file.txt"), true, 0, 0},
      {path("folder"), true, platform::kErrorAccessDenied, 0},
      {path("missing"), false, platform::kErrorFileNotFound, platform::kErrorFileNotFound},
      {path("nofolder/missing"), false, platform::kErrorPathNotFound, platform::kErrorPathNotFound},
      {path("file.txt/below"), false, platform::kErrorPathNotFound, platform::kErrorPathNotFound},
      // A link to nothing occupies its name, though nothing opens through it.
      {path("dangling"), false, platform::kErrorFileNotFound, 0},
      {overLong, false, platform::kErrorFilenameExceedsRange, platform::kErrorFilenameExceedsRange},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::pathExists(c.path.c_str()), c.exists) << c.path;
    EXPECT_EQ(platform::readOpenError(c.path.c_str()), c.readOpenError) << c.path;
    EXPECT_EQ(platform::fileOpensForReading(c.path.c_str()), c.readOpenError == 0) << c.path;
    EXPECT_EQ(platform::attributesReadError(c.path.c_str()), c.attributesError) << c.path;
  }
}

TEST_F(FilesPosix, ABareNameLiesInTheWorkingDirectory) {
  char here[4096] = {};
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(platform::windowsDirectory(), here);
}

TEST_F(FilesPosix, NewFileIsCreatedExclusivelyAndWrittenWhole) {
  {
    platform::NewFile file = platform::createNewFile(path("new.kvl").c_str());
    ASSERT_EQ(file.error(), 0u);
    EXPECT_TRUE(file.isDiskFile());
    EXPECT_EQ(file.write("[QRDALSYSTEM]\r\n"), 0u);
    // The move hands over the open file in mid-write: 15 bytes went in through the first object
    // and 14 follow through the second. The text read back after the block shows both parts in
    // order, with both objects destroyed by then.
    platform::NewFile moved(std::move(file));
    EXPECT_EQ(moved.write("SystemName=A\r\n"), 0u);
    EXPECT_EQ(moved.close(), 0u);
    EXPECT_EQ(moved.close(), 0u) << "a second close";
  }
  EXPECT_EQ(testsupport::readTextFile(path("new.kvl")), "[QRDALSYSTEM]\r\nSystemName=A\r\n");

  struct Case {
    std::string path;
    uint32_t error;
  };
  const Case refused[] = {
      {path("new.kvl"), platform::kErrorFileExists},
      {path("folder"), platform::kErrorFileExists},
      {path("dangling"), platform::kErrorFileExists},  // never created through a link
      {path("nofolder/new.kvl"), platform::kErrorPathNotFound},
      {folder_ + "/" + std::string(300, 'n'), platform::kErrorFilenameExceedsRange},
  };
  for (const Case& c : refused) {
    platform::NewFile file = platform::createNewFile(c.path.c_str());
    EXPECT_EQ(file.error(), c.error) << c.path;
    EXPECT_FALSE(file.isDiskFile()) << c.path;
  }
  EXPECT_FALSE(fs::exists(path("nothing"))) << "created through the link";
  EXPECT_EQ(testsupport::readTextFile(path("new.kvl")), "[QRDALSYSTEM]\r\nSystemName=A\r\n")
      << "a refused claim changed the file";

  // A device opens, but is no file on disk.
  platform::NewFile device = platform::createNewFile("/dev/null");
  // The name /dev/null is already taken, so exclusive creation refuses it as it does an ordinary
  // file.
  EXPECT_EQ(device.error(), platform::kErrorFileExists);
}

TEST_F(FilesPosix, AFullDiskFailsTheWriteWithTheWindowsNumber) {
  mountPoint_ = path("small");
  fs::create_directory(mountPoint_);
  if (mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=16k") != 0) {
    // Cleared so that TearDown does not try to unmount a plain folder. Mounting needs privileges
    // that a test run often lacks, hence the skip.
    mountPoint_.clear();
    GTEST_SKIP() << "no tmpfs can be mounted here";
  }
  platform::NewFile file = platform::createNewFile((mountPoint_ + "/big").c_str());
  ASSERT_EQ(file.error(), 0u);
  // 64 KiB cannot fit into the 16 KiB mount, so the write must run out of space.
  EXPECT_EQ(file.write(std::string(64 * 1024, 'x')), platform::kErrorDiskFull);
  EXPECT_EQ(file.close(), 0u);
  // The source holds only 8 bytes; the copy fails because the file "big" is closed but not removed
  // and still takes up the space.
  EXPECT_EQ(platform::copyFileNoReplace(path("file.txt").c_str(), (mountPoint_ + "/copy").c_str()),
            platform::kErrorDiskFull);
  EXPECT_FALSE(fs::exists(mountPoint_ + "/copy"));
}

TEST_F(FilesPosix, RemovesFilesOnly) {
  EXPECT_TRUE(platform::removeFile(path("file.txt").c_str()));
  EXPECT_FALSE(fs::exists(path("file.txt")));
  EXPECT_FALSE(platform::removeFile(path("file.txt").c_str()));
  EXPECT_FALSE(platform::removeFile(path("folder").c_str()));
  EXPECT_TRUE(fs::is_directory(path("folder")));
}

TEST_F(FilesPosix, CopyNeverReplacesAndKeepsTheSourcesPermissions) {
  // Mode 0640 differs from the 0644 that a new file gets under the common umask 022, so a copy
  // that ignored the source's mode would show.
  fs::permissions(path("file.txt"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(platform::copyFileNoReplace(path("file.txt").c_str(), path("copy.ws").c_str()), 0u);
  EXPECT_EQ(testsupport::readTextFile(path("copy.ws")), "contents");
  EXPECT_EQ(fs::status(path("copy.ws")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  std::ofstream(path("taken.ws"), std::ios::binary) << "mine";
  struct Case {
    std::string from;
    std::string to;
    uint32_t error;
  };
  const Case refused[] = {
      {path("file.txt"), path("taken.ws"), platform::kErrorFileExists},
      {path("file.txt"), path("folder"), platform::kErrorFileExists},
      {path("missing"), path("new.ws"), platform::kErrorFileNotFound},
      {path("nofolder/missing"), path("new.ws"), platform::kErrorPathNotFound},
      {path("folder"), path("new.ws"), platform::kErrorAccessDenied},
      {path("file.txt"), path("nofolder/new.ws"), platform::kErrorPathNotFound},
      {path("file.txt"), folder_ + "/" + std::string(300, 'c'), platform::kErrorFilenameExceedsRange},
  };
  for (const Case& c : refused)
    EXPECT_EQ(platform::copyFileNoReplace(c.from.c_str(), c.to.c_str()), c.error) << c.from << " -> " << c.to;
  EXPECT_EQ(testsupport::readTextFile(path("taken.ws")), "mine");
  // Three of the refused rows name new.ws as their target, and none may leave it behind, not even
  // empty.
  EXPECT_FALSE(fs::exists(path("new.ws")));
  // Nothing of the copies under way is left beside them.
  EXPECT_EQ(testsupport::folderEntries(folder_),
            (std::vector<std::string>{"copy.ws", "dangling", "file.txt", "folder", "taken.ws"}));
}

// A copy killed at any moment leaves the copy whole or nothing, and nothing beside it.
TEST_F(FilesPosix, AKilledCopyLeavesNothingBehind) {
  const std::string source = path("template.ws");
  // 32 MiB makes one copy last long enough for a kill to land inside it.
  std::ofstream(source, std::ios::binary) << std::string(32 * 1024 * 1024, 't');
  std::mt19937 random(5);
  for (int round = 0; round < 10; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child never leaves this loop, so it cannot run on into the rest of the test. In later
      // rounds the names already copied are refused as existing, and the loop moves on to the
      // first free number.
      for (int i = 0;; ++i)
        platform::copyFileNoReplace(source.c_str(), path("copy" + std::to_string(i) + ".ws").c_str());
    }
    // The delay runs from 0 to 60 ms, so a kill may come before the first copy or during a later
    // one. The fixed seed repeats the delays, not the exact moment reached.
    usleep(std::uniform_int_distribution<useconds_t>(0, 60000)(random));
    kill(pid, SIGKILL);
    // Waiting makes sure the child is gone before the next round starts or the folder is listed.
    waitpid(pid, nullptr, 0);
  }
  for (const std::string& name : testsupport::folderEntries(folder_)) {
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    EXPECT_NE(name.rfind(".tmq-", 0), 0u) << name << " was left behind";
    if (name.rfind("copy", 0) == 0) {
      // A copy cut short would be smaller than the source's 33554432 bytes.
      EXPECT_EQ(fs::file_size(path(name)), fs::file_size(source)) << name;
    }
  }
}

}  // namespace
