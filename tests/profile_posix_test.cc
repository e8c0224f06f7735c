// The POSIX INI engine's own promises, beyond what the differential cases compare with Windows:
// the file replaced in one step with its permissions, writes through a link, failures that leave
// the file as it was with the Windows error number, concurrent writers that lose no key, and the
// batch reads and writes giving, for every differential case, what the single calls give; lines
// longer than a read's piece, a CR or a lead surrogate at a piece's end, and the odd last byte of
// a UTF-16 file.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/posix/ini_syntax.h"
#include "platform/profile.h"
#include "tests/support/ini_cases.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

// Reads one value and checks the engine's return value as well. The buffer is filled with 0xAA
// beforehand, so a missing terminator cannot hide behind a lucky zero byte: strnlen then runs on
// past the text and no longer equals the count. For the value "new" both must be 3.
std::string readKey(const std::string& file, const char* section, const char* key, const char* fallback = "<none>") {
  char buffer[512];
  std::memset(buffer, 0xAA, sizeof buffer);
  const uint32_t count = platform::readProfileString(section, key, fallback, buffer, sizeof buffer, file.c_str());
  EXPECT_EQ(count, strnlen(buffer, sizeof buffer)) << "the count, or a missing terminator, for " << key;
  return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// Gives each test a folder of its own and takes down the tmpfs mounts it made. TearDown runs
// before the members are destroyed, so the mounts are detached while temporary_ still exists.
class ProfilePosix : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.empty()); }
  void TearDown() override {
    // MNT_DETACH takes the mount out of the tree at once even when something in it is still open,
    // where a plain unmount would fail as busy.
    for (const std::string& mountPoint : mounts_) umount2(mountPoint.c_str(), MNT_DETACH);
    chmod(folder_.c_str(), 0700);
  }

  std::string file(const std::string& name) const { return folder_ + "/" + name; }

  // A tmpfs of `kilobytes`; skips the test when this process may not mount one.
  std::string mountSmallDisk(const std::string& name, int kilobytes) {
    const std::string mountPoint = file(name);
    fs::create_directory(mountPoint);
    const std::string options = "size=" + std::to_string(kilobytes) + "k";
    // On failure the empty string is the signal to the caller, which skips its test and prints
    // errno as the reason. The mount point is left as an ordinary empty folder.
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, options.c_str()) != 0) return "";
    // Recorded after the mount has succeeded, so TearDown never tries to detach a folder that is
    // not a mount.
    mounts_.push_back(mountPoint);
    return mountPoint;
  }

  const testsupport::TempDir temporary_;
  // Initialized from temporary_, so it has to stay declared after it: members are built in the
  // order of their declaration.
  const std::string folder_ = temporary_.path();
  std::vector<std::string> mounts_;
};

TEST_F(ProfilePosix, AWriteReplacesTheFileInOneStepKeepingItsPermissions) {
  const std::string path = file("kept.ini");
  testsupport::writeTextFile(path, "[S]\r\nk=1\r\n");
  // A mode that a new file would not get from a usual umask (022 gives 0644), so finding 0604
  // afterwards shows that it was carried over from the old file.
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  struct stat before;
  ASSERT_EQ(stat(path.c_str(), &before), 0);

  ASSERT_TRUE(platform::writeProfileString("S", "k", "2", path.c_str()));

  struct stat after;
  ASSERT_EQ(stat(path.c_str(), &after), 0);
  // A rewrite in place keeps the inode number. A different one means that another file was put
  // under the name, so a reader that has the old one open still sees the old text whole.
  EXPECT_NE(after.st_ino, before.st_ino) << "the file was rewritten in place, not replaced";
  EXPECT_EQ(after.st_mode & 07777, 0604u);
  EXPECT_EQ(testsupport::readTextFile(path), "[S]\r\nk=2\r\n");
  EXPECT_EQ(testsupport::folderEntries(folder_), std::vector<std::string>{"kept.ini"});
}

TEST_F(ProfilePosix, ANewFileGetsThePermissionsOfTheUmask) {
  // The umask belongs to the whole process, so it is put back before the first assertion that
  // could leave the test. A new file's usual 0666 without the bits of 027 is the 0640 expected
  // below.
  const mode_t previous = umask(027);
  const std::string path = file("new.ini");
  const bool written = platform::writeProfileString("S", "k", "v", path.c_str());
  umask(previous);
  ASSERT_TRUE(written);
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(ProfilePosix, AWriteThroughALinkReplacesTheFileItNames) {
  const std::string target = file("target.ini");
  const std::string link = file("link.ini");
  testsupport::writeTextFile(target, "[S]\r\nk=1\r\n");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

  ASSERT_TRUE(platform::writeProfileString("S", "k", "2", link.c_str()));

  struct stat status;
  // lstat describes the link itself. stat would follow it and report a regular file whether or not
  // the link had survived.
  ASSERT_EQ(lstat(link.c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link was replaced by a file";
  EXPECT_EQ(testsupport::readTextFile(target), "[S]\r\nk=2\r\n");
}

// A bare name as long as the file system takes (255 bytes) fits the path limit; the new file
// written beside it must not need a longer name.
TEST_F(ProfilePosix, AFileOfTheLongestNameTheDiskTakesIsWritten) {
  const std::string name(255, 'n');
  const fs::path previous = fs::current_path();
  // The name is passed without a folder because the folder's path in front of 255 bytes could
  // exceed the path limit. The working directory is therefore moved into the test's folder for the
  // one call and put back before the checks.
  fs::current_path(folder_);
  const bool written = platform::writeProfileString("S", "k", "v", name.c_str());
  // Taken directly after the write, before any other call could replace the code, since it is
  // printed further down.
  const uint32_t error = platform::lastErrorCode();
  fs::current_path(previous);
  EXPECT_TRUE(written) << "error " << error;
  EXPECT_EQ(testsupport::readTextFile(file(name)), "[S]\r\nk=v\r\n");
  EXPECT_EQ(testsupport::folderEntries(folder_), std::vector<std::string>{name});
}

TEST_F(ProfilePosix, WhatCannotBeReadGivesTheDefaultUnchanged) {
  // Opening a FIFO for reading normally blocks until a writer appears, and there is none here. An
  // engine that opened it that way would hang the test instead of failing an expectation.
  const std::string fifo = file("fifo.ini");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(file("folder.ini"));
  // Four ways of being unreadable: not a regular file, a folder, a file in a folder that does not
  // exist, and a name longer than the 255 bytes a file system takes. All must give the default
  // with its quotes and without its two trailing blanks.
  for (const std::string& path : {fifo, file("folder.ini"), file("missing/x.ini"), std::string(300, 'a')}) {
    // Quotes are dropped only when a file was read, as on Windows; trailing spaces always go.
    EXPECT_EQ(readKey(path, "S", "k", "\"quoted\"  "), "\"quoted\"") << path.substr(0, 80);
  }
  // A file that is merely absent from an existing folder counts as an empty file that was read, so
  // here the default loses its quotes too.
  EXPECT_EQ(readKey(file("absent.ini"), "S", "k", "\"quoted\"  "), "quoted");
}

TEST_F(ProfilePosix, AFailedWriteGivesTheWindowsNumberAndLeavesTheFile) {
  const std::string existing = file("existing.ini");
  const std::string content = "[S]\r\nk=1\r\n";
  testsupport::writeTextFile(existing, content);
  fs::create_directory(file("folder.ini"));
  // The name alone has 274 characters, so the path is over the limit whatever the temporary folder
  // is called.
  const std::string longPath = folder_ + "/" + std::string(270, 'n') + ".ini";

  struct Case {
    const char* what;
    std::string section, key, value, path;
    uint32_t error;
  };
  // The rows with line breaks would add lines of their own if written as they stand: the value
  // "2\r\n[T]" would open a section T. The key of one blank counts as empty, because blanks around
  // a key are not part of it.
  const Case cases[] = {
      {"missing folder", "S", "k", "v", file("missing/x.ini"), platform::kErrorPathNotFound},
      {"folder at the path", "S", "k", "v", file("folder.ini"), platform::kErrorAccessDenied},
      {"path of 260 or more", "S", "k", "v", longPath, platform::kErrorFilenameExceedsRange},
      {"line break in the value", "S", "k", "2\r\n[T]", existing, platform::kErrorInvalidParameter},
      {"line break in the key", "S", "k\nj", "2", existing, platform::kErrorInvalidParameter},
      {"line break in the section", "S]\r\n[T", "k", "2", existing, platform::kErrorInvalidParameter},
      {"empty key", "S", " ", "2", existing, platform::kErrorInvalidParameter},
  };
  for (const Case& c : cases) {
    // Preset to a value that no row expects, so a failure that sets no code cannot pass on the
    // number left by the row before.
    platform::setLastErrorCode(0xdeadbeef);
    EXPECT_FALSE(platform::writeProfileString(c.section.c_str(), c.key.c_str(), c.value.c_str(), c.path.c_str()))
        << c.what;
    EXPECT_EQ(platform::lastErrorCode(), c.error) << c.what;
  }
  // Checked once after all rows: four of them name this file, and a trace of any one would show
  // here. The missing folder must not have been created on the way either.
  EXPECT_EQ(testsupport::readTextFile(existing), content);
  EXPECT_FALSE(fs::exists(file("missing")));
}

TEST_F(ProfilePosix, AReadOnlyFileSystemGivesAccessDenied) {
  const std::string disk = mountSmallDisk("readonly", 64);
  if (disk.empty()) GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
  const std::string path = disk + "/p.ini";
  testsupport::writeTextFile(path, "[S]\r\nk=1\r\n");
  // The file has to be written while the disk still takes writes, so the disk is mounted writable
  // first and turned read-only in a second step.
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0) << std::strerror(errno);

  platform::setLastErrorCode(0xdeadbeef);
  EXPECT_FALSE(platform::writeProfileString("S", "k", "2", path.c_str()));
  EXPECT_EQ(platform::lastErrorCode(), platform::kErrorAccessDenied);
  EXPECT_EQ(testsupport::readTextFile(path), "[S]\r\nk=1\r\n");
}

TEST_F(ProfilePosix, AFullDiskGivesDiskFullAndLeavesTheOldFile) {
  const std::string disk = mountSmallDisk("small", 64);
  if (disk.empty()) GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << ")";
  const std::string path = disk + "/p.ini";
  // 20021 bytes, which take five pages of 4 KiB out of the disk's sixteen. The changed file would
  // be just 24 bytes long, but even that needs a free page, and the filler below leaves none.
  const std::string content = "[S]\r\nk=" + std::string(20000, 'o') + "\r\nother=kept\r\n";
  testsupport::writeTextFile(path, content);
  // Makes sure that the file fitted whole before the disk is filled. Otherwise a truncated start
  // would look like damage done by the failed write.
  ASSERT_EQ(testsupport::readTextFile(path), content);
  // Fill what is left, so that no second copy of the file fits.
  {
    std::ofstream filler(disk + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    // The flush pushes each block to the disk at once, so the loop ends at the block that no
    // longer fits instead of leaving the error in the stream's buffer.
    while (filler.write(block.data(), block.size()) && filler.flush()) {
    }
  }

  platform::setLastErrorCode(0xdeadbeef);
  EXPECT_FALSE(platform::writeProfileString("S", "k", "new", path.c_str()));
  EXPECT_EQ(platform::lastErrorCode(), platform::kErrorDiskFull);
  EXPECT_EQ(testsupport::readTextFile(path), content);
  // The filler is still there, so the disk was full during the whole write, and no partly written
  // file has stayed beside the old one.
  EXPECT_EQ(testsupport::folderEntries(disk), (std::vector<std::string>{"filler", "p.ini"}))
      << "a new file was left behind";
}

TEST_F(ProfilePosix, ConcurrentWritersOfDifferentKeysLoseNone) {
  const std::string path = file("shared.ini");
  testsupport::writeTextFile(path, "[Keep]\r\nfirst=1\r\n");
  constexpr int kWriters = 8;
  constexpr int kKeysEach = 40;
  std::vector<pid_t> writers;
  // Separate processes, so nothing in one process's memory can keep the writers apart. Each write
  // reads the file and puts a changed one in its place. Without exclusion, a writer that had read
  // before another's replacement would put back a file lacking the other's key.
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool all = true;
      for (int key = 0; key < kKeysEach; ++key) {
        const std::string name = "w" + std::to_string(writer) + "k" + std::to_string(key);
        // The write stands before "&& all", so it is carried out even after an earlier one has
        // failed. Even and odd writers share one section each, which mixes changes to the same
        // section with changes to another.
        all =
            platform::writeProfileString(writer % 2 ? "Odd" : "Even", name.c_str(), name.c_str(), path.c_str()) && all;
      }
      // Leaves the child without running destructors or the rest of the test, which belong to the
      // parent. The exit status carries the result back, as an expectation failing in the child
      // would not reach the parent.
      _exit(all ? 0 : 1);
    }
    writers.push_back(pid);
  }
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer's write failed";
  }

  int lost = 0;
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int key = 0; key < kKeysEach; ++key) {
      const std::string name = "w" + std::to_string(writer) + "k" + std::to_string(key);
      // Each key's value is its own name, so a key that is missing and one that got another key's
      // value are both counted as lost.
      if (readKey(path, writer % 2 ? "Odd" : "Even", name.c_str()) != name) ++lost;
    }
  }
  EXPECT_EQ(lost, 0) << "of " << kWriters * kKeysEach << " keys";
  EXPECT_EQ(readKey(path, "Keep", "first"), "1");
  EXPECT_EQ(testsupport::folderEntries(folder_), std::vector<std::string>{"shared.ini"});
}

// The differential cases' files and steps (tests/differential/ini_cases.txt, whose format that file
// describes), to run once through the single calls and once through the batch calls.
using testsupport::IniCase;

std::vector<IniCase> loadIniCases() {
  std::vector<IniCase> cases;
  std::string error;
  // A function that returns a value cannot use ASSERT, so a failed load is recorded and whatever
  // was loaded is returned. The batch test stops by itself on an empty list.
  EXPECT_TRUE(testsupport::loadIniCases(TMQ_INI_CASES, &cases, &error)) << error;
  return cases;
}

std::string stateOf(const std::string& path) {
  std::error_code error;
  if (fs::is_directory(path, error)) return "<a folder>";
  if (!fs::exists(path, error)) return "<none>";
  return testsupport::readTextFile(path);
}

// Sets up a case's starting state and gives the path its steps work on. For kMissingFolder the
// path leads through a folder that is not created here, and for a start that is neither a file nor
// a folder nothing is placed.
std::string placeCase(const IniCase& c, const std::string& folder) {
  const std::string file =
      (c.start == IniCase::Start::kMissingFolder ? folder + "/missing" : folder) + "/" + c.name + ".ini";
  if (c.start == IniCase::Start::kFile) testsupport::writeTextFile(file, c.content);
  if (c.start == IniCase::Start::kFolder) fs::create_directory(file);
  return file;
}

TEST_F(ProfilePosix, TheBatchCallsGiveWhatTheSingleCallsGiveForEveryCase) {
  const std::vector<IniCase> cases = loadIniCases();
  ASSERT_FALSE(cases.empty());
  fs::create_directory(file("single"));
  fs::create_directory(file("batch"));
  for (const IniCase& c : cases) {
    SCOPED_TRACE("case " + c.name);
    const std::string single = placeCase(c, file("single"));
    const std::string batch = placeCase(c, file("batch"));
    // Consecutive steps of one verb and one section go to one batch call.
    for (size_t first = 0, next = 0; first < c.steps.size(); first = next) {
      const std::string& verb = c.steps[first].verb;
      const std::string& section = c.steps[first].fields[0];
      // Finds the end of the group that starts at first. The first step matches itself, so a group
      // has at least one step and the outer loop moves on. Steps "read S, read S, write S" give
      // the groups [0, 2) and [2, 3).
      for (next = first; next < c.steps.size() && c.steps[next].verb == verb && c.steps[next].fields[0] == section;)
        ++next;
      if (verb == "read") {
        std::vector<std::vector<char>> singleBuffers, batchBuffers;
        std::vector<platform::ProfileRead> reads;
        for (size_t i = first; i < next; ++i) {
          const size_t size = std::strtoul(c.steps[i].fields[3].c_str(), nullptr, 10);
          singleBuffers.emplace_back(size, '\xAA');
          batchBuffers.emplace_back(size, '\xAA');
        }
        // A second loop, so that the pointers are taken once batchBuffers has stopped growing. The
        // key and default pointers refer to the case's own strings, which outlive the call.
        for (size_t i = first; i < next; ++i) {
          const std::vector<std::string>& fields = c.steps[i].fields;
          reads.push_back({fields[1].c_str(), fields[2].c_str(), batchBuffers[i - first].data(),
                           static_cast<uint32_t>(batchBuffers[i - first].size()), 0xdeadbeef});
        }
        platform::readProfileStrings(section.c_str(), reads.data(), reads.size(), batch.c_str());
        for (size_t i = first; i < next; ++i) {
          const std::vector<std::string>& fields = c.steps[i].fields;
          const uint32_t count = platform::readProfileString(
              section.c_str(), fields[1].c_str(), fields[2].c_str(), singleBuffers[i - first].data(),
              static_cast<uint32_t>(singleBuffers[i - first].size()), single.c_str());
          EXPECT_EQ(reads[i - first].copied, count) << "read of " << fields[1];
          // Compares the whole buffers, including the 0xAA bytes behind the text, so bytes touched
          // beyond the terminator must agree as well.
          EXPECT_EQ(batchBuffers[i - first], singleBuffers[i - first]) << "read of " << fields[1];
        }
      } else {
        // Both files are in the same state when a group starts, so this is also what the batch
        // file must still hold if its call is refused.
        const std::string before = stateOf(single);
        std::vector<platform::ProfileWrite> writes;
        uint32_t singleError = 0;
        for (size_t i = first; i < next; ++i) {
          const std::vector<std::string>& fields = c.steps[i].fields;
          writes.push_back({fields[1].c_str(), fields[2].c_str()});
          platform::setLastErrorCode(0xdeadbeef);
          // After the first failure no further single write is made, but the remaining entries
          // still go into the batch. The preset code is not zero, so a failure that set no code of
          // its own would still be noticed as one.
          if (singleError == 0 &&
              !platform::writeProfileString(section.c_str(), fields[1].c_str(), fields[2].c_str(), single.c_str()))
            singleError = platform::lastErrorCode();
        }
        platform::setLastErrorCode(0xdeadbeef);
        const bool written =
            platform::writeProfileStrings(section.c_str(), writes.data(), writes.size(), batch.c_str());
        EXPECT_EQ(written, singleError == 0) << "writes from step " << first;
        if (written) {
          EXPECT_EQ(stateOf(batch), stateOf(single)) << "file after the writes from step " << first;
        } else {
          // The batch must report the number of the first single write that failed. If the second
          // of three is refused, the single file already holds the first change and the batch file
          // none of them, which is why the files are brought level afterwards.
          EXPECT_EQ(platform::lastErrorCode(), singleError) << "writes from step " << first;
          EXPECT_EQ(stateOf(batch), before) << "a failed batch changed the file";
          // The single writes before the failure stand; the next steps start from their file.
          if (fs::is_regular_file(single)) fs::copy_file(single, batch, fs::copy_options::overwrite_existing);
        }
      }
    }
    EXPECT_EQ(stateOf(batch), stateOf(single));
  }
}

TEST_F(ProfilePosix, ABatchWriteIsAllOrNothing) {
  const std::string path = file("batch.ini");
  const std::string original = "[S]\r\nk=1\r\n";
  // The first entry of each row is valid by itself, so an engine that applied entries one by one
  // would leave k=2 in the file before it came to the bad one.
  const struct {
    const char* why;
    platform::ProfileWrite writes[3];
  } refused[] = {
      {"a line break in the last value", {{"k", "2"}, {"new", "v"}, {"other", "a\nb"}}},
      {"an empty key in the middle", {{"k", "2"}, {" ", "v"}, {"other", "x"}}},
      {"a null value in the middle", {{"k", "2"}, {"new", nullptr}, {"other", "x"}}},
  };
  for (const auto& batch : refused) {
    testsupport::writeTextFile(path, original);
    platform::setLastErrorCode(0xdeadbeef);
    EXPECT_FALSE(platform::writeProfileStrings("S", batch.writes, 3, path.c_str())) << batch.why;
    EXPECT_EQ(platform::lastErrorCode(), platform::kErrorInvalidParameter) << batch.why;
    EXPECT_EQ(testsupport::readTextFile(path), original) << batch.why;
  }
  // Section and keys match without regard to case, and the spelling in the file stays. "k" becomes
  // 2, "new" is added to the end of the section, then "K" finds the same key again and the later
  // value 3 wins.
  const platform::ProfileWrite accepted[] = {{"k", "2"}, {"new", "v"}, {"K", "3"}};
  ASSERT_TRUE(platform::writeProfileStrings("s", accepted, 3, path.c_str()));
  EXPECT_EQ(testsupport::readTextFile(path), "[S]\r\nk=3\r\nnew=v\r\n");
  EXPECT_EQ(testsupport::folderEntries(folder_), std::vector<std::string>{"batch.ini"});
}

}  // namespace

namespace {

// The results of a case's steps on the file at `path`: each read's count and text, each write's
// outcome.
std::vector<std::string> runSteps(const IniCase& c, const std::string& path) {
  std::vector<std::string> results;
  for (const testsupport::IniCaseStep& step : c.steps) {
    const std::vector<std::string>& fields = step.fields;
    if (step.verb == "read") {
      std::vector<char> buffer(std::strtoul(fields[3].c_str(), nullptr, 10), '\xAA');
      const uint32_t count =
          platform::readProfileString(fields[0].c_str(), fields[1].c_str(), fields[2].c_str(), buffer.data(),
                                      static_cast<uint32_t>(buffer.size()), path.c_str());
      // The text is cut by the count and not at a terminator, so a wrong count shows in the result
      // too. A read that gives "abc" is kept as "3 abc".
      results.push_back(std::to_string(count) + " " + std::string(buffer.data(), count));
    } else {
      const bool written =
          platform::writeProfileString(fields[0].c_str(), fields[1].c_str(), fields[2].c_str(), path.c_str());
      // The code is asked for right after the failed write, before the next step can change it.
      // The steps alter the file, so every run needs a freshly written one.
      results.push_back(written ? "ok" : "failed " + std::to_string(platform::lastErrorCode()));
    }
  }
  return results;
}

// A file too large to read in one piece is read in pieces and written without being held; each
// case's file behind a long first line (its end at and around the end of the first piece, so
// that the case's own line ends fall on every side of it) gives what the case's file alone gives.
TEST_F(ProfilePosix, ALargeFileReadInPiecesGivesWhatTheSmallFileGives) {
  constexpr size_t kPiece = 1024 * 1024;  // the engine's piece, kPieceSize
  const std::vector<IniCase> cases = loadIniCases();
  for (const IniCase& c : cases) {
    // The padding line belongs to the lines before the first header, and it would stand before
    // a byte-order mark.
    const bool namelessSection = std::any_of(c.steps.begin(), c.steps.end(), [](const testsupport::IniCaseStep& s) {
      return s.fields[0].find_first_not_of(" \t") == std::string::npos;
    });
    if (c.start != IniCase::Start::kFile || namelessSection || c.content.rfind("\xEF\xBB\xBF", 0) == 0 ||
        c.form != IniCase::Form::kBytes)
      continue;
    SCOPED_TRACE("case " + c.name);
    const std::string small = file(c.name + ".ini");
    testsupport::writeTextFile(small, c.content);
    const std::vector<std::string> expected = runSteps(c, small);
    const std::string expectedFile = testsupport::readTextFile(small);
    for (size_t before = 0; before <= 12; ++before) {
      const std::string padding = ";" + std::string(kPiece - before - 3, 'p') + "\r\n";
      if (padding.size() + c.content.size() <= kPiece) continue;  // it would fit in one piece
      const std::string large = file(c.name + "-large.ini");
      testsupport::writeTextFile(large, padding + c.content);
      EXPECT_EQ(runSteps(c, large), expected) << "the first piece ends " << before << " bytes into the case's file";
      EXPECT_EQ(testsupport::readTextFile(large), padding + expectedFile) << before;
    }
  }
}

TEST_F(ProfilePosix, AUtf16FileKeepsItsCharactersBeyondAscii) {
  const std::string path = file("wide.ini");
  // [S], k=é, z=the G clef (a surrogate pair) and l=a lead surrogate alone, in UTF-16LE with its
  // byte-order mark.
  const char wide[] =
      "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0z\0=\0\x34\xD8\x1E\xDD\r\0\n\0l\0=\0\x34\xD8\r\0\n\0";
  // The text is full of zero bytes, so its length is given explicitly. The one byte taken off is
  // the terminator that the compiler adds to the literal; the zero before it is half of the last
  // line feed.
  testsupport::writeTextFile(path, std::string(wide, sizeof wide - 1));
  EXPECT_EQ(readKey(path, "S", "k"), "\xC3\xA9");
  // The pair D834 DD1E stands for 0x10000 + (0x34 << 10) + 0x11E = U+1D11E, which UTF-8 spells in
  // these four bytes.
  EXPECT_EQ(readKey(path, "S", "z"), "\xF0\x9D\x84\x9E");
  EXPECT_EQ(readKey(path, "S", "l"), "\xEF\xBF\xBD") << "a surrogate alone reads as U+FFFD";
  // A text that spells a surrogate in UTF-8's way is no UTF-8: it is written as U+FFFD.
  ASSERT_TRUE(platform::writeProfileString("S", "k", "\xC3\xA8\xF0\x9D\x84\x9E\xED\xA0\xB4", path.c_str()));
  // In the new value C3 A8 becomes E8 00 and the clef becomes its pair again. The last three
  // bytes, ED A0 B4, give one U+FFFD each, hence FD FF three times. The lone surrogate in line l
  // stays 34 D8, since a line that is not changed keeps its bytes.
  const char written[] =
      "\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE8\0\x34\xD8\x1E\xDD\xFD\xFF\xFD\xFF\xFD\xFF\r\0\n\0"
      "z\0=\0\x34\xD8\x1E\xDD\r\0\n\0l\0=\0\x34\xD8\r\0\n\0";
  EXPECT_EQ(testsupport::readTextFile(path), std::string(written, sizeof written - 1))
      << "the other lines as they were";
}

// A batch leaves what its writes one after another leave, also where a key's line reads back as
// another key or as a header, or a value's trailing blanks are not read back.
TEST_F(ProfilePosix, ABatchWhoseLinesReadBackOtherwiseLeavesWhatTheSingleWritesLeave) {
  const struct {
    const char* why;
    std::vector<platform::ProfileWrite> writes;
  } rows[] = {
      {"a key holding =", {{"a=b", "v"}, {"a", "x"}}},
      {"a key that makes a header", {{"[x", "y]"}, {"k", "1"}, {"k2", "2"}}},
      {"a value's trailing blanks", {{"k", "v  "}, {"k", "v"}, {"j", "w "}, {"j", "w "}}},
      {"a key behind a byte-order mark", {{"\xEF\xBB\xBFk", "1"}, {"k", "2"}}},
  };
  for (const auto& row : rows) {
    for (const std::string& original : {std::string(), std::string("[S]\r\nk=0\r\n"), std::string("k=0")}) {
      SCOPED_TRACE(std::string(row.why) + ", into \"" + original + "\"");
      const std::string single = file("single.ini"), batch = file("batch.ini");
      for (const std::string& path : {single, batch}) {
        fs::remove(path);
        if (!original.empty()) testsupport::writeTextFile(path, original);
      }
      for (const char* section : {"", "S"}) {
        for (const platform::ProfileWrite& write : row.writes)
          ASSERT_TRUE(platform::writeProfileString(section, write.key, write.value, single.c_str()));
        ASSERT_TRUE(platform::writeProfileStrings(section, row.writes.data(), row.writes.size(), batch.c_str()));
        EXPECT_EQ(testsupport::readTextFile(batch), testsupport::readTextFile(single)) << "section " << section;
      }
    }
  }
}

// A file's text in one of the forms a file takes: bytes, or each byte as a UTF-16 unit after the
// byte-order mark.
enum class Form { kBytes, kUtf16LittleEndian, kUtf16BigEndian };

std::string inForm(const std::string& text, Form form) {
  if (form == Form::kBytes) return text;
  const bool little = form == Form::kUtf16LittleEndian;
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  bytes.reserve(2 * text.size() + 2);
  for (const char c : text) bytes += little ? std::string{c, '\0'} : std::string{'\0', c};
  return bytes;
}

// A line of any length is the same line to the read and the write, also when it is longer than
// the read's piece of 1 MiB: a header whose name goes on behind its first "]", a header whose
// "]" stands behind the blanks, a key behind blanks, a long value.
TEST_F(ProfilePosix, ALineLongerThanAReadsPieceIsTheSameLineToReadAndWrite) {
  constexpr size_t kLong = 3 * 1024 * 1024 + 7;
  const std::string xs(kLong, 'x'), blanks(kLong, ' ');
  struct Row {
    const char* name;
    std::string text;
    const char* section;  // the section written
    const char* key;
    std::vector<std::array<const char*, 3>> reads;  // section, key, value expected after the write
  } rows[] = {
      {"a header's name behind its first ]",
       "[QRDALSYSTEM]" + xs + "]\r\nSystemName=OLD\r\n",
       "QRDALSYSTEM",
       "SystemName",
       {{"QRDALSYSTEM", "SystemName", "NEW"}}},
      {"a header's ] behind blanks",
       "[QRDALSYSTEM]\r\nSystemName=Y\r\n[Other" + blanks + "]\r\nSystemName=X\r\n",
       "Other",
       "SystemName",
       {{"Other", "SystemName", "NEW"}, {"QRDALSYSTEM", "SystemName", "Y"}}},
      {"a header behind blanks",
       "[S]\r\nk=1\r\n" + blanks + "[Other]\r\nk=2\r\n",
       "Other",
       "k",
       {{"Other", "k", "NEW"}, {"S", "k", "1"}}},
      {"a key behind blanks",
       "[S]\r\n" + blanks + "k=v\r\n[T]\r\nk=2\r\n",
       "S",
       "k",
       {{"S", "k", "NEW"}, {"T", "k", "2"}}},
      {"a long value",
       "[S]\r\nlong=" + xs + "\r\nk=1\r\n",
       "S",
       "k",
       {{"S", "k", "NEW"}, {"S", "long", "xxxxxxxxxxxxxxxxxxxx"}}},
  };
  for (const Form form : {Form::kBytes, Form::kUtf16LittleEndian, Form::kUtf16BigEndian}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + (form == Form::kBytes ? "" : ", UTF-16"));
      const std::string path = file("long.ini");
      testsupport::writeTextFile(path, inForm(row.text, form));
      ASSERT_TRUE(platform::writeProfileString(row.section, row.key, "NEW", path.c_str()));
      for (const auto& [section, key, value] : row.reads) {
        char buffer[21];
        platform::readProfileString(section, key, "<none>", buffer, sizeof buffer, path.c_str());
        EXPECT_STREQ(buffer, value) << section << "|" << key;
      }
      // A second write finds what the first wrote, and adds nothing.
      const uintmax_t size = fs::file_size(path);
      ASSERT_TRUE(platform::writeProfileString(row.section, row.key, "AGAIN", path.c_str()));
      EXPECT_EQ(fs::file_size(path), size + (form == Form::kBytes ? 2 : 4));
    }
  }
}

// The text's UTF-16 units in the form's byte order, without a byte-order mark; in bytes, each
// unit (ASCII only) as its byte.
std::string unitsInForm(std::u16string_view text, Form form) {
  std::string bytes;
  for (const char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
    if (form == Form::kBytes) {
      bytes += low;
    } else {
      bytes += form == Form::kUtf16LittleEndian ? std::string{low, high} : std::string{high, low};
    }
  }
  return bytes;
}

// A line longer than a read's piece goes to the parser piece by piece; where the buffer ends in
// a CR or a lead surrogate, what that unit is shows only with the unit after it. A lone CR there
// still ends the line, so that the next line stays a line of its own, and a pair split there
// stays one character. Each row's long line runs from its start to its seam's first unit, the
// last of the buffer that holds the line from its start. The key's line, of the value 1, ends the
// file; the write rewrites that line alone.
TEST_F(ProfilePosix, AUnitEndingAReadsPieceIsReadWithTheUnitAfterIt) {
  constexpr size_t kPiece = 1024 * 1024;  // the engine's piece, kReadPieceSize
  const struct {
    const char* what;
    bool wideOnly;
    std::u16string_view before;            // the lines before the long line
    std::u16string_view opening, closing;  // the long line's text before and after its filler
    char16_t filler;
    std::u16string_view seam, after;
    const char* key;                // UTF-8
    std::u16string_view rewritten;  // the key's line as the write leaves it
  } rows[] = {
      {"a header ended by a lone CR", false, u"[S]\r\nk=1\r\n", u"[T", u"]", u' ', u"\r", u"a=1\r\n", "a", u"a=2\r\n"},
      {"a key ended by a lone CR", false, u"[T]\r\n", u"", u"k=v", u' ', u"\r", u"a=1\r\n", "a", u"a=2\r\n"},
      {"a value ended by a lone CR", false, u"[T]\r\n", u"k=", u"", u'x', u"\r", u"a=1\r\n", "a", u"a=2\r\n"},
      {"a key's name split in its surrogate pair", true, u"[T]\r\n", u"", u"", u' ', u"\U0001D11E", u"=1\r\n",
       "\xF0\x9D\x84\x9E", u"\U0001D11E=2\r\n"},
  };
  const std::pair<Form, const char*> forms[] = {
      {Form::kBytes, ""}, {Form::kUtf16LittleEndian, ", UTF-16LE"}, {Form::kUtf16BigEndian, ", UTF-16BE"}};
  for (const auto& [form, formName] : forms) {
    for (const auto& row : rows) {
      if (row.wideOnly && form == Form::kBytes) continue;
      SCOPED_TRACE(std::string(row.what) + formName);
      const size_t unitsToSeam = kPiece / (form == Form::kBytes ? 1 : 2);
      const std::u16string filler(unitsToSeam - row.opening.size() - row.closing.size() - 1, row.filler);
      std::u16string text(row.before);
      text.append(row.opening).append(filler).append(row.closing).append(row.seam).append(row.after);
      const std::string path = file("seam.ini");
      testsupport::writeTextFile(path, inForm("", form) + unitsInForm(text, form));
      EXPECT_EQ(readKey(path, "T", row.key), "1");

      ASSERT_TRUE(platform::writeProfileString("T", row.key, "2", path.c_str()));
      // The key's line starts behind the last line end before its own.
      const size_t keyLine = text.find_last_of(u"\r\n", text.size() - 3) + 1;
      const std::string expected =
          inForm("", form) + unitsInForm(text.substr(0, keyLine), form) + unitsInForm(row.rewritten, form);
      const std::string written = testsupport::readTextFile(path);
      const size_t same = static_cast<size_t>(
          std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first - written.begin());
      EXPECT_TRUE(written == expected) << "the file of " << written.size() << " bytes (" << expected.size()
                                       << " expected) holds from byte " << same << " on "
                                       << ::testing::PrintToString(written.substr(same, 24)) << " for "
                                       << ::testing::PrintToString(expected.substr(same, 24));
    }
  }
}

// A hole of a sparse file holds NULs, and a NUL ends a header's name: "[Oth" + hole + "er]" is
// the section "Oth".
TEST_F(ProfilePosix, AHoleInAHeaderEndsItsName) {
  const std::string path = file("holed.ini");
  const off_t hole = off_t{64} * 1024 * 1024;
  testsupport::writeTextFile(path, "[Oth");
  const int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, "er]\r\nk=1\r\n", 10, hole), 10);
  close(fd);
  EXPECT_EQ(readKey(path, "Oth", "k"), "1");
  EXPECT_EQ(readKey(path, "Other", "k"), "<none>");
  ASSERT_TRUE(platform::writeProfileString("Oth", "k", "2", path.c_str()));
  EXPECT_EQ(readKey(path, "Oth", "k"), "2");
  EXPECT_EQ(fs::file_size(path), static_cast<uintmax_t>(hole) + 10) << "the key's line rewritten in place";
}

// An odd last byte of a UTF-16 file is one more unit of that byte's value (its other half zero):
// it ends the last line's text, and a line written behind it makes the unit whole.
TEST_F(ProfilePosix, AnOddLastByteOfAUtf16FileIsAUnitOfItsValue) {
  for (const Form form : {Form::kUtf16LittleEndian, Form::kUtf16BigEndian}) {
    SCOPED_TRACE(form == Form::kUtf16LittleEndian ? "UTF-16LE" : "UTF-16BE");
    const std::string path = file(form == Form::kUtf16LittleEndian ? "le.ini" : "be.ini");
    testsupport::writeTextFile(path, inForm("[S]\r\nk=1", form) + "A");
    EXPECT_EQ(readKey(path, "S", "k"), "1A");
    ASSERT_TRUE(platform::writeProfileString("S", "j", "2", path.c_str()));
    EXPECT_EQ(testsupport::readTextFile(path), inForm("[S]\r\nk=1A\r\nj=2\r\n", form));
    // Where the write changes another line, the byte stays as it is.
    testsupport::writeTextFile(path, inForm("[S]\r\nk=1\r\n[T]\r\nt=", form) + "B");
    ASSERT_TRUE(platform::writeProfileString("S", "k", "2", path.c_str()));
    EXPECT_EQ(testsupport::readTextFile(path), inForm("[S]\r\nk=2\r\n[T]\r\nt=", form) + "B");
    EXPECT_EQ(readKey(path, "T", "t"), "B");
  }
}

// The parser reads a line in pieces of any size as it reads it whole: every line of every
// differential case, cut at many places.
TEST(IniLineParser, ALineInPiecesParsesAsTheWholeLine) {
  struct Parsed {
    platform::ini::LineKind kind;
    std::string name;
    size_t nameLength;
    std::optional<std::string> value;
    size_t valueLength;
    char last;
    bool operator==(const Parsed& other) const {
      return kind == other.kind && name == other.name && nameLength == other.nameLength && value == other.value &&
             valueLength == other.valueLength && last == other.last;
    }
  };
  // Cut at its end, the line is handed over whole in one piece that stays.
  const auto parse = [](const std::string& line, size_t cut, size_t limit) {
    platform::ini::LineParser parser(limit, limit);
    parser.begin(true);
    const std::string first = line.substr(0, cut), second = line.substr(cut);
    if (cut < line.size()) parser.feed(first, false);
    parser.feed(cut < line.size() ? second : first, true);
    const std::optional<platform::ini::LineText> value = parser.value();
    return Parsed{parser.kind(),
                  std::string(parser.name().kept),
                  parser.name().length,
                  value ? std::optional<std::string>(std::string(value->kept)) : std::nullopt,
                  value ? value->length : 0,
                  value ? value->last : '\0'};
  };
  std::vector<std::string> lines = {" \t[ a ]b ] \r\n", "[a\0]x]", "k\0x=v", "k = v\0w \r", "[\r\n", "=", " \x1a "};
  for (const IniCase& c : loadIniCases()) {
    for (size_t begin = 0; begin < c.content.size();) {
      const size_t end = std::min(c.content.find_first_of("\r\n", begin), c.content.size());
      lines.push_back(c.content.substr(begin, end + 1 - begin));
      begin = end + 1;
    }
  }
  for (const std::string& line : lines) {
    // Limits below the line's length keep the names' and values' first bytes alike, too.
    for (const size_t limit : {line.size(), size_t{3}}) {
      const Parsed whole = parse(line, line.size(), limit);
      // Every place of a short line; a long one's ends and middle.
      std::vector<size_t> cuts = {0, 1, line.size() / 2, line.size() - 1};
      if (line.size() <= 256) {
        cuts.resize(line.size());
        std::iota(cuts.begin(), cuts.end(), 0);
      }
      for (const size_t cut : cuts)
        EXPECT_TRUE(parse(line, cut, limit) == whole)
            << "the line \"" << line << "\" cut at " << cut << ", limit " << limit;
    }
  }
}

}  // namespace
