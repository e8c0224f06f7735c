// How the POSIX INI engine treats the file itself: the Windows semantics of writing one (its own
// permission, its links, in place or replaced), a private new file that a killed writer leaves
// to the next one, bounded memory on files of any size, and a load at the system-call floor.
#include <fcntl.h>
#include <grp.h>
#include <malloc.h>
#include <pwd.h>
#include <seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/posix/posix_support.h"
#include "platform/profile.h"
#include "tests/support/mapped_bytes_posix.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

std::string readKey(const std::string& file, const char* section, const char* key) {
  char buffer[512] = {};
  platform::readProfileString(section, key, "<none>", buffer, sizeof buffer, file.c_str());
  return buffer;
}

struct stat statusOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

// The hidden files of the engine's own form beside a file.
std::vector<std::string> leftovers(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& name : testsupport::folderEntries(folder))
    if (name.rfind(".tmq-", 0) == 0) found.push_back(name);
  return found;
}

// Runs `check` in a child process, as user nobody when `unprivileged` and this process is root
// (root ignores file permissions); its exit status is `check`'s result: 0 for success, else the
// number of the failed step.
int runInChild(const std::function<int()>& check, bool unprivileged) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
         setresuid(kNobody, kNobody, kNobody) != 0))
      _exit(100);
    _exit(check());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

class ProfileFilePosix : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.empty());
    ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
  }
  std::string file(const std::string& name) const { return folder_ + "/" + name; }

  const testsupport::TempDir temporary_;
  const std::string folder_ = temporary_.path();
};

// Each kind of file, written by an unprivileged user: what Windows does with it. A file it may
// not write is refused (5) and stays; a link is followed; a file of two names or in a folder it
// may not write is rewritten in place; anything else is replaced, keeping mode and owner.
TEST_F(ProfileFilePosix, AWriteTreatsEachKindOfFileAsWindowsDoes) {
  // The files of another user are root's, and the writes are made as an unprivileged user.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the files to their owners";
  if (getpwuid(kNobody) == nullptr) GTEST_SKIP() << "no user " << kNobody << " to write as";
  const uid_t writer = kNobody;
  const gid_t group = kNobody;
  const std::string before = "[S]\r\nk=1\r\nother=kept\r\n";
  const std::string after = "[S]\r\nk=2\r\nother=kept\r\n";
  enum class Outcome { kRefused, kReplaced, kInPlace };
  struct Case {
    const char* what;
    std::function<std::string(const std::string& folder)> place;  // gives the path to write
    Outcome outcome;
    uid_t owner;  // of the written file
    mode_t mode;
  };
  const auto plain = [&](const std::string& folder, const char* name, mode_t mode, uid_t owner) {
    const std::string path = folder + "/" + name;
    testsupport::writeTextFile(path, before);
    EXPECT_EQ(chmod(path.c_str(), mode), 0);
    EXPECT_EQ(chown(path.c_str(), owner, owner == 0 ? 0 : group), 0);
    return path;
  };
  const Case cases[] = {
      {"a read-only file of its own", [&](const std::string& f) { return plain(f, "ro.ini", 0444, writer); },
       Outcome::kRefused, writer, 0444},
      {"another user's file it may only read", [&](const std::string& f) { return plain(f, "root644.ini", 0644, 0); },
       Outcome::kRefused, 0, 0644},
      {"a file of its own", [&](const std::string& f) { return plain(f, "own.ini", 0640, writer); }, Outcome::kReplaced,
       writer, 0640},
      {"another user's file it may write", [&](const std::string& f) { return plain(f, "root666.ini", 0666, 0); },
       Outcome::kInPlace, 0, 0666},
      {"a file of two names",
       [&](const std::string& f) {
         const std::string path = plain(f, "a.ini", 0644, writer);
         EXPECT_EQ(link(path.c_str(), (f + "/b.ini").c_str()), 0);
         return path;
       },
       Outcome::kInPlace, writer, 0644},
      {"a file of its own in a folder it may not write",
       [&](const std::string& f) {
         fs::create_directory(f + "/locked");
         const std::string path = plain(f + "/locked", "in.ini", 0644, writer);
         EXPECT_EQ(chown((f + "/locked").c_str(), writer, group), 0);
         EXPECT_EQ(chmod((f + "/locked").c_str(), 0555), 0);
         return path;
       },
       Outcome::kInPlace, writer, 0644},
      {"a file of its own in a folder it may write but not read",
       [&](const std::string& f) {
         fs::create_directory(f + "/blind");
         const std::string path = plain(f + "/blind", "in.ini", 0644, writer);
         EXPECT_EQ(chown((f + "/blind").c_str(), writer, group), 0);
         EXPECT_EQ(chmod((f + "/blind").c_str(), 0300), 0);
         return path;
       },
       Outcome::kReplaced, writer, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = file(std::string("case") + std::to_string(&c - cases));
    fs::create_directory(folder);
    ASSERT_EQ(chown(folder.c_str(), writer, group), 0);
    const std::string path = c.place(folder);
    const struct stat old = statusOf(path);
    const int result = runInChild(
        [&] {
          platform::setLastErrorCode(0xdeadbeef);
          const bool written = platform::writeProfileString("S", "k", "2", path.c_str());
          if (c.outcome == Outcome::kRefused) return written ? 1 : platform::lastErrorCode() == 5 ? 0 : 2;
          return written ? 0 : 3;
        },
        true);
    EXPECT_EQ(result, 0);
    const struct stat now = statusOf(path);
    EXPECT_EQ(testsupport::readTextFile(path), c.outcome == Outcome::kRefused ? before : after);
    EXPECT_EQ(now.st_ino == old.st_ino, c.outcome != Outcome::kReplaced) << "the file's identity";
    EXPECT_EQ(now.st_uid, c.owner);
    EXPECT_EQ(now.st_mode & 07777, c.mode);
    EXPECT_EQ(leftovers(folder), std::vector<std::string>{});
    chmod((folder + "/locked").c_str(), 0755);
  }
  EXPECT_EQ(testsupport::readTextFile(file("case4/b.ini")), after) << "the other name of the file";
}

TEST_F(ProfileFilePosix, ALinkIsFollowedAndStaysEvenWhenItsFileIsMissing) {
  const std::string target = file("target.ini");
  const std::string dangling = file("dangling.ini");
  const std::string chain = file("chain.ini");
  ASSERT_EQ(symlink("missing.ini", dangling.c_str()), 0);
  ASSERT_EQ(symlink("target.ini", file("first.ini").c_str()), 0);
  ASSERT_EQ(symlink("first.ini", chain.c_str()), 0);
  testsupport::writeTextFile(target, "[S]\r\nk=1\r\n");

  ASSERT_TRUE(platform::writeProfileString("S", "k", "new", dangling.c_str()));
  ASSERT_TRUE(platform::writeProfileString("S", "k", "2", chain.c_str()));

  EXPECT_TRUE(S_ISLNK(statusOf(dangling).st_mode));
  EXPECT_EQ(testsupport::readTextFile(file("missing.ini")), "[S]\r\nk=new\r\n");
  EXPECT_TRUE(S_ISLNK(statusOf(chain).st_mode));
  EXPECT_TRUE(S_ISLNK(statusOf(file("first.ini")).st_mode));
  EXPECT_EQ(testsupport::readTextFile(target), "[S]\r\nk=2\r\n");
}

// Writers killed at any moment of a save of a private file: the file is always the old one or the
// new one, whole and private, and beside it nothing is left but, at the rarest, a whole copy
// from the moment between the new file's link and its rename.
TEST_F(ProfileFilePosix, AKilledWriterLeavesTheOldFileOrTheNewAndNothingPartial) {
  const std::string path = file("secret.ini");
  const std::string filler(4 * 1024 * 1024, 's');
  // Values of changing length, so that each save moves the lines behind the key.
  const auto wholeFile = [&](const std::string& value) {
    return "[S]\r\nk=" + value + "\r\nsecret=" + filler + "\r\nend=1\r\n";
  };
  const auto isWhole = [&](const std::string& content) {
    const size_t value = content.find("k=") + 2;
    const size_t length = content.find('\r', value) - value;
    return length >= 1 && length <= 5 && content == wholeFile(std::string(length, 'v'));
  };
  testsupport::writeTextFile(path, wholeFile("v"));
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  std::mt19937 random(17);
  std::set<std::string> leftBehind;
  for (int round = 0; round < 30; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 1;; ++i) platform::writeProfileString("S", "k", std::string(i % 5 + 1, 'v').c_str(), path.c_str());
    }
    usleep(std::uniform_int_distribution<useconds_t>(0, 40000)(random));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    for (const std::string& name : leftovers(folder_)) {
      if (!leftBehind.insert(name).second) continue;
      EXPECT_EQ(statusOf(file(name)).st_mode & 077, 0u) << name << " may be read by others";
      EXPECT_TRUE(isWhole(testsupport::readTextFile(file(name)))) << name << " is a partial file";
    }
    EXPECT_EQ(statusOf(path).st_mode & 07777, 0600u);
    ASSERT_TRUE(isWhole(testsupport::readTextFile(path))) << "the file is not whole after round " << round;
  }
  EXPECT_LT(leftBehind.size(), 3u) << "files left beside the file in 30 rounds";
}

// Where the file system makes no file without a name (here a filter that refuses O_TMPFILE, as
// NFS does), a save writes its new file under a hidden name of random bytes, created exclusively,
// and a killed writer leaves only such a name, as private as the file.
TEST_F(ProfileFilePosix, WithoutUnnamedFilesANewFileTakesAHiddenRandomName) {
  const std::string path = file("t.ini");
  testsupport::writeTextFile(path, "[S]\r\nk=1\r\nfill=" + std::string(4 * 1024 * 1024, 'f') + "\r\n");
  ASSERT_EQ(chmod(path.c_str(), 0600), 0);
  const auto ofTheForm = [](const std::string& name) {
    const std::string prefix = ".tmq-ini.";
    return name.size() == prefix.size() + 16 && name.rfind(prefix, 0) == 0 &&
           name.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
  };
  const ino_t old = statusOf(path).st_ino;
  const int result = runInChild(
      [&] {
        scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
        if (filter == nullptr ||
            seccomp_rule_add(filter, SCMP_ACT_ERRNO(EOPNOTSUPP), SCMP_SYS(openat), 1,
                             SCMP_A2(SCMP_CMP_MASKED_EQ, __O_TMPFILE, __O_TMPFILE)) != 0 ||
            seccomp_load(filter) != 0)
          return 1;
        seccomp_release(filter);
        if (open(folder_.c_str(), O_TMPFILE | O_RDWR, 0600) >= 0 || errno != EOPNOTSUPP) return 2;
        if (!platform::writeProfileString("S", "k", "2", path.c_str())) return 3;
        // Replaced, not rewritten in place: the new file is made while the old one still holds its
        // number. (After many replacements a number may come back, so this is asked here.)
        if (statusOf(path).st_ino == old) return 6;
        if (!leftovers(folder_).empty()) return 4;
        std::mt19937 random(3);
        for (int round = 0; round < 10; ++round) {
          const pid_t pid = fork();
          if (pid == 0) {
            for (int i = 1;; ++i) platform::writeProfileString("S", "k", std::to_string(i).c_str(), path.c_str());
          }
          usleep(std::uniform_int_distribution<useconds_t>(0, 20000)(random));
          kill(pid, SIGKILL);
          waitpid(pid, nullptr, 0);
        }
        for (const std::string& name : leftovers(folder_))
          if (!ofTheForm(name) || (statusOf(file(name)).st_mode & 077) != 0) return 5;
        return 0;
      },
      false);
  EXPECT_EQ(result, 0) << "6: the first save did not replace the file";
  const std::string content = testsupport::readTextFile(path);
  const std::string tail = "\r\nfill=" + std::string(4 * 1024 * 1024, 'f') + "\r\n";
  EXPECT_TRUE(content.rfind("[S]\r\nk=", 0) == 0 && content.size() > tail.size() &&
              content.compare(content.size() - tail.size(), tail.size(), tail) == 0)
      << "the file is not whole";
}

// Files whose names look like the engine's own are never the engine's to remove: it leaves no
// named file behind, so it removes none.
TEST_F(ProfileFilePosix, ASaveRemovesNoFileBesideIt) {
  const std::string path = file("t.ini");
  testsupport::writeTextFile(path, "[S]\r\nk=1\r\n");
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::vector<std::string> planted = {".tmq-ini.notes", ".tmq-ini.0123456789abcdef",
                                            ".tmq-ini.00000000." + std::to_string(gone) + "-0"};
  for (const std::string& name : planted) {
    testsupport::writeTextFile(file(name), "mine");
    const struct timespec old[2] = {{time(nullptr) - 2 * 60 * 60, 0}, {time(nullptr) - 2 * 60 * 60, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, file(name).c_str(), old, 0), 0) << name;
  }
  ASSERT_TRUE(platform::writeProfileString("S", "k", "2", path.c_str()));
  for (const std::string& name : planted) EXPECT_EQ(testsupport::readTextFile(file(name)), "mine") << name;
  EXPECT_EQ(readKey(path, "S", "k"), "2");
}

// A child holding a shared flock on `path` (a folder or a file) until it is killed, as any process
// that may open it for reading can.
class SharedLockHolder {
 public:
  explicit SharedLockHolder(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // it goes with a test that dies
      const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      const char locked = fd >= 0 && flock(fd, LOCK_SH) == 0 ? 'y' : 'n';
      if (write(ready[1], &locked, 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char locked = 'n';
    held_ = pid_ > 0 && read(ready[0], &locked, 1) == 1 && locked == 'y';
    close(ready[0]);
  }
  ~SharedLockHolder() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  SharedLockHolder(const SharedLockHolder&) = delete;
  SharedLockHolder& operator=(const SharedLockHolder&) = delete;
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

// A reader that holds a lock on the folder or on the file (of several names, rewritten in place)
// stops a save only for a bounded wait, which then fails with a sharing violation, the file as
// it was. Both waits run side by side.
TEST_F(ProfileFilePosix, ALockHeldByAnotherProcessEndsTheSaveWithASharingViolation) {
  const std::string content = "[S]\r\nk=1\r\n";
  fs::create_directory(file("byFolder"));
  fs::create_directory(file("byFile"));
  const std::string lockedFolder = file("byFolder/t.ini");
  const std::string lockedFile = file("byFile/t.ini");
  testsupport::writeTextFile(lockedFolder, content);
  testsupport::writeTextFile(lockedFile, content);
  ASSERT_EQ(link(lockedFile.c_str(), file("other.ini").c_str()), 0);
  const SharedLockHolder folderHolder(file("byFolder"));
  const SharedLockHolder fileHolder(lockedFile);
  ASSERT_TRUE(folderHolder.held() && fileHolder.held());
  const auto save = [](const std::string& path) {
    platform::setLastErrorCode(0xdeadbeef);
    const auto start = std::chrono::steady_clock::now();
    const bool written = platform::writeProfileString("S", "k", "2", path.c_str());
    return std::make_tuple(written, platform::lastErrorCode(), std::chrono::steady_clock::now() - start);
  };
  auto byFolder = std::async(std::launch::async, save, lockedFolder);
  auto byFile = std::async(std::launch::async, save, lockedFile);
  for (auto* result : {&byFolder, &byFile}) {
    const auto [written, error, waited] = result->get();
    EXPECT_FALSE(written);
    EXPECT_EQ(error, platform::kErrorSharingViolation);
    EXPECT_GE(waited, std::chrono::seconds(1));
    EXPECT_LT(waited, std::chrono::seconds(30));
  }
  EXPECT_EQ(testsupport::readTextFile(lockedFolder), content);
  EXPECT_EQ(testsupport::readTextFile(lockedFile), content);
}

// Writers saving through two names of one file in two folders take the file's own lock, so no
// key is lost though each holds a different folder's lock.
TEST_F(ProfileFilePosix, ConcurrentSavesThroughTwoHardLinksLoseNoKey) {
  fs::create_directory(file("a"));
  fs::create_directory(file("b"));
  const std::string names[2] = {file("a/t.ini"), file("b/t.ini")};
  testsupport::writeTextFile(names[0], "[Keep]\r\nfirst=1\r\n");
  ASSERT_EQ(link(names[0].c_str(), names[1].c_str()), 0);
  constexpr int kWriters = 6;
  constexpr int kKeysEach = 40;
  std::vector<pid_t> writers;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool all = true;
      for (int key = 0; key < kKeysEach; ++key) {
        const std::string name = "w" + std::to_string(writer) + "k" + std::to_string(key);
        all = platform::writeProfileString("S", name.c_str(), name.c_str(), names[writer % 2].c_str()) && all;
      }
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
  for (int writer = 0; writer < kWriters; ++writer)
    for (int key = 0; key < kKeysEach; ++key) {
      const std::string name = "w" + std::to_string(writer) + "k" + std::to_string(key);
      if (readKey(names[1], "S", name.c_str()) != name) ++lost;
    }
  EXPECT_EQ(lost, 0) << "of " << kWriters * kKeysEach << " keys";
  EXPECT_EQ(readKey(names[0], "Keep", "first"), "1");
  EXPECT_EQ(statusOf(names[0]).st_ino, statusOf(names[1]).st_ino) << "the names were split";
}

// Every extended attribute of a file, the ACL among them, by name.
std::map<std::string, std::string> attributesOf(const std::string& path) {
  std::map<std::string, std::string> attributes;
  std::string names(65536, '\0');
  const ssize_t length = llistxattr(path.c_str(), names.data(), names.size());
  EXPECT_GE(length, 0) << path;
  for (size_t at = 0; length > 0 && at < static_cast<size_t>(length); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    std::string value(65536, '\0');
    const ssize_t size = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
    EXPECT_GE(size, 0) << name;
    value.resize(size < 0 ? 0 : static_cast<size_t>(size));
    attributes[name] = value;
  }
  return attributes;
}

// A save keeps the file's ACL, its extended attributes and exactly its mode, whether it replaces
// the file or (for the ACL's user, who may not give a new file the owner) rewrites it in place,
// and a folder's default ACL gives the new file nothing the old one lacked.
TEST_F(ProfileFilePosix, ASaveKeepsTheAclTheAttributesAndTheModeExactly) {
  if (std::system("command -v setfacl >/dev/null 2>&1 && command -v setfattr >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "setfacl or setfattr is not installed";
  const std::string probe = file("probe");
  testsupport::writeTextFile(probe, "");
  if (std::system(
          ("setfacl -m u:65534:rw " + probe + " 2>/dev/null && setfattr -n user.p -v 1 " + probe + " 2>/dev/null")
              .c_str()) != 0)
    GTEST_SKIP() << "the file system of " << folder_ << " keeps no ACL or user attributes";
  struct Case {
    const char* what;
    const char* setup;  // run with the file's path after it
    bool asNobody;      // the save is made by the ACL's user
    bool replaced;
  };
  const Case cases[] = {
      {"an ACL and an attribute", "chmod 600 F && setfacl -m u:65534:rw F && setfattr -n user.n -v k F", false, true},
      {"an ACL with a narrow mask", "chmod 640 F && setfacl -m u:65534:rwx,m::r F", false, true},
      {"attributes only", "chmod 604 F && setfattr -n user.a -v 1 F && setfattr -n user.b -v 0x00ff F", false, true},
      {"a set-group-ID file without an ACL", "chmod 2640 F", false, true},
      {"the ACL's user saving", "chmod 600 F && setfacl -m u:65534:rw F && setfattr -n user.n -v k F", true, false},
      {"a plain file in a folder with a default ACL", "chmod 644 F && setfacl -d -m u:65534:rwx D", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = file(std::string("case") + std::to_string(&c - cases));
    fs::create_directory(folder);
    const std::string path = folder + "/a.kvl";
    testsupport::writeTextFile(path, "[S]\r\nk=1\r\n");
    std::string setup = c.setup;
    for (size_t at; (at = setup.find(" F")) != std::string::npos;) setup.replace(at, 2, " " + path);
    for (size_t at; (at = setup.find(" D")) != std::string::npos;) setup.replace(at, 2, " " + folder);
    ASSERT_EQ(std::system(setup.c_str()), 0) << setup;
    const auto attributes = attributesOf(path);
    const struct stat old = statusOf(path);
    const int result =
        runInChild([&] { return platform::writeProfileString("S", "k", "2", path.c_str()) ? 0 : 1; }, c.asNobody);
    EXPECT_EQ(result, 0);
    const struct stat now = statusOf(path);
    EXPECT_EQ(readKey(path, "S", "k"), "2");
    EXPECT_EQ(now.st_ino != old.st_ino, c.replaced) << "replaced";
    EXPECT_EQ(now.st_mode & 07777, old.st_mode & 07777) << std::oct << (now.st_mode & 07777);
    EXPECT_EQ(attributesOf(path), attributes);
  }
}

// An in-place rewrite of a sparse file (one of two names) keeps its hole: the lines behind the
// edit move forward and back, their hole with them.
TEST_F(ProfileFilePosix, AnInPlaceRewriteKeepsTheHolesOfASparseFile) {
  const std::string path = file("sparse.ini");
  const off_t hole = off_t{2} * 1024 * 1024 * 1024;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const std::string head = "[S]\r\nk=1\r\n";
  const std::string tail = "\r\n[T]\r\nx=behind\r\n";
  ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
  ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), hole), static_cast<ssize_t>(tail.size()));
  const bool sparse = lseek(fd, 0, SEEK_HOLE) < hole;
  close(fd);
  if (!sparse) GTEST_SKIP() << "the file system of " << folder_ << " keeps no holes";
  ASSERT_EQ(link(path.c_str(), file("second.ini").c_str()), 0);
  const struct stat old = statusOf(path);
  for (const char* value : {"a longer value", "2"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(platform::writeProfileString("S", "k", value, path.c_str()));
    const struct stat now = statusOf(path);
    EXPECT_EQ(now.st_ino, old.st_ino) << "rewritten in place";
    EXPECT_EQ(now.st_size, static_cast<off_t>(old.st_size + std::strlen(value) - 1));
    EXPECT_LE(now.st_blocks, old.st_blocks + 16) << "the hole was written out";
    EXPECT_EQ(readKey(path, "S", "k"), value);
    EXPECT_EQ(readKey(path, "T", "x"), "behind");
  }
}

// A link planted in a sticky folder that others may write is followed only as the kernel allows
// it: with protected_symlinks on, root's save through another user's link there is refused and
// creates nothing, as the kernel refuses any open through it.
TEST_F(ProfileFilePosix, ALinkIsFollowedAsTheKernelFollowsIt) {
  const std::string setting = "/proc/sys/fs/protected_symlinks";
  if (geteuid() != 0 || testsupport::readTextFile(setting).empty()) GTEST_SKIP() << "needs root and " << setting;
  // The setting is the machine's: other runs of this test, in other builds, take turns with it.
  const int turn = open(setting.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_TRUE(turn >= 0 && flock(turn, LOCK_EX) == 0);
  const std::string before = testsupport::readTextFile(setting);
  const auto set = [&](const std::string& value) { std::ofstream(setting) << value; };
  const std::unique_ptr<const std::string, std::function<void(const std::string*)>> restore(
      &before, [&](const std::string* value) {
        set(*value);
        close(turn);
      });
  set("1\n");
  if (testsupport::readTextFile(setting) != "1\n") GTEST_SKIP() << "the machine does not let " << setting << " be set";
  const std::string sticky = file("sticky");
  fs::create_directory(sticky);
  ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
  const std::string target = file("created.ini");
  const std::string planted = sticky + "/e.KVL";
  ASSERT_EQ(symlink(target.c_str(), planted.c_str()), 0);
  ASSERT_EQ(lchown(planted.c_str(), kNobody, kNobody), 0);
  platform::setLastErrorCode(0xdeadbeef);
  const bool written = platform::writeProfileString("S", "k", "v", planted.c_str());
  const uint32_t error = platform::lastErrorCode();
  EXPECT_FALSE(written);
  EXPECT_EQ(error, platform::kErrorAccessDenied);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(S_ISLNK(statusOf(planted).st_mode));
}

// A file much larger than the memory a child may take more is read and written: the engine
// holds pieces of it, never the whole.
TEST_F(ProfileFilePosix, AFileLargerThanTheMemoryAllowedIsReadAndWritten) {
  const std::string path = file("large.ini");
  {
    std::ofstream out(path, std::ios::binary);
    out << "[Other]\r\n";
    const std::string line = "key=value value value value value value value value\r\n";
    for (size_t written = 0; written < 96u * 1024 * 1024; written += line.size()) out << line;
    out << "[S]\r\nk=found\r\n";
  }
  const uint64_t size = fs::file_size(path);
  const int result = runInChild(
      [&] {
        const rlim_t limit = testsupport::mappedBytes() + 48 * 1024 * 1024;
        const struct rlimit bound = {limit, limit};
        if (setrlimit(RLIMIT_AS, &bound) != 0) return 1;
        if (readKey(path, "S", "k") != "found") return 2;
        if (!platform::writeProfileString("S", "k", "changed", path.c_str())) return 3;
        if (!platform::writeProfileString("Other", "key", "first", path.c_str())) return 4;
        if (readKey(path, "S", "k") != "changed" || readKey(path, "Other", "key") != "first") return 5;
        return 0;
      },
      false);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fs::file_size(path), size + 2 - 42);
}

// A load keeps its buffer for the next: whatever the heap's history, loads of a file of up to
// 1 MiB fault in no page after the first, even with glibc's mmap threshold pinned at its default,
// where a buffer allocated per call is mapped anew each time.
TEST_F(ProfileFilePosix, LoadsFaultInNoPageOfTheirOwn) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's allocator, which touches new pages as it recycles memory, stands in for glibc's";
#endif
  const std::string path = file("kept.KVL");
  std::string text = "[Other]\r\n";
  for (int i = 0; text.size() < 348 * 1024; ++i)
    text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
  testsupport::writeTextFile(path, text + "[S]\r\nk=found\r\n");
  const int result = runInChild(
      [&] {
        if (mallopt(M_MMAP_THRESHOLD, 128 * 1024) != 1) return 1;
        if (readKey(path, "S", "k") != "found") return 2;
        rusage before, after;
        getrusage(RUSAGE_SELF, &before);
        for (int i = 0; i < 100; ++i) {
          if (readKey(path, "S", "k") != "found") return 3;
        }
        getrusage(RUSAGE_SELF, &after);
        // A buffer mapped per call faults in its 87 pages on every one of the 100.
        return after.ru_minflt - before.ru_minflt < 50 ? 0 : 4;
      },
      false);
  EXPECT_EQ(result, 0);
}

// A write holds the bytes it writes, never a record per line: sections before, around and behind
// 30 MiB of blank lines are read and written with 24 MiB more address space than the process has.
TEST_F(ProfileFilePosix, AWriteBesideThirtyMiBOfBlankLinesHoldsOnlyWhatItWrites) {
  const std::string path = file("blanks.KVL");
  const std::string blanks(30u * 1024 * 1024, '\n');
  testsupport::writeTextFile(path, "[QRDALSYSTEM]\r\nSystemName=A\r\nDefaultView=1\r\n" + blanks +
                                       "[S]\r\nfirst=1\r\n" + blanks + "last=2\r\n[Other]\r\nk=1\r\n");
  const int result = runInChild(
      [&] {
        const rlim_t limit = testsupport::mappedBytes() + 24 * 1024 * 1024;
        const struct rlimit bound = {limit, limit};
        if (setrlimit(RLIMIT_AS, &bound) != 0) return 1;
        const platform::ProfileWrite system[] = {{"SystemName", "B"}, {"DefaultView", "2"}, {"T7KProfile", "p"}};
        if (!platform::writeProfileStrings("QRDALSYSTEM", system, 3, path.c_str())) return 2;
        // Its changes lie 30 MiB apart: written key by key.
        const platform::ProfileWrite both[] = {{"first", "10"}, {"last", "20"}};
        if (!platform::writeProfileStrings("S", both, 2, path.c_str())) return 3;
        if (!platform::writeProfileString("Other", "k", "2", path.c_str())) return 4;
        if (readKey(path, "QRDALSYSTEM", "SystemName") != "B" || readKey(path, "QRDALSYSTEM", "T7KProfile") != "p")
          return 5;
        if (readKey(path, "S", "first") != "10" || readKey(path, "S", "last") != "20") return 6;
        if (readKey(path, "Other", "k") != "2") return 7;
        return 0;
      },
      false);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(testsupport::readTextFile(path) == "[QRDALSYSTEM]\r\nSystemName=B\r\nDefaultView=2\r\nT7KProfile=p\r\n" +
                                                     blanks + "[S]\r\nfirst=10\r\n" + blanks +
                                                     "last=20\r\n[Other]\r\nk=2\r\n")
      << "the blank lines as they were, the written keys where the writes one by one put them";
}

// A UTF-16 file of any size is read and written in pieces: 40 MiB in either byte order, its
// sections on both sides of the bulk, with 24 MiB more address space than the process has.
TEST_F(ProfileFilePosix, AUtf16FileOfAnySizeIsReadAndWrittenInBoundedMemory) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "UTF-16BE" : "UTF-16LE");
    const auto wide = [bigEndian](const std::string& text) {
      std::string bytes;
      for (const char c : text) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
      return bytes;
    };
    std::string bulk = "[Bulk]\r\n";
    for (int i = 0; bulk.size() < 20u * 1024 * 1024; ++i) bulk += "key" + std::to_string(i) + "=value\r\n";
    const std::string path = file(bigEndian ? "be.ini" : "le.ini");
    const std::string mark = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    testsupport::writeTextFile(path, mark + wide("[S]\r\nk=1\r\n" + bulk + "[T]\r\nt=2\r\n"));
    const int result = runInChild(
        [&] {
          const rlim_t limit = testsupport::mappedBytes() + 24 * 1024 * 1024;
          const struct rlimit bound = {limit, limit};
          if (setrlimit(RLIMIT_AS, &bound) != 0) return 1;
          if (readKey(path, "S", "k") != "1" || readKey(path, "T", "t") != "2") return 2;
          if (!platform::writeProfileString("S", "k", "changed", path.c_str())) return 3;
          if (!platform::writeProfileString("T", "new", "3", path.c_str())) return 4;
          if (readKey(path, "S", "k") != "changed" || readKey(path, "T", "new") != "3") return 5;
          return 0;
        },
        false);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(testsupport::readTextFile(path) ==
                mark + wide("[S]\r\nk=changed\r\n" + bulk + "[T]\r\nt=2\r\nnew=3\r\n"))
        << "the other lines as they were, the written ones in the file's byte order";
  }
}

// A sparse file of 50 GB: read at once, a key behind its hole found (a NUL ends no line), and a
// write keeps the hole a hole.
TEST_F(ProfileFilePosix, AHugeSparseFileIsReadAndWrittenAcrossItsHole) {
  const std::string path = file("huge.ini");
  const off_t hole = off_t{50} * 1024 * 1024 * 1024;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, hole), 0);
  const bool sparse = lseek(fd, 0, SEEK_HOLE) == 0 && lseek(fd, 0, SEEK_DATA) < 0;
  close(fd);
  if (!sparse) GTEST_SKIP() << "the file system of " << folder_ << " keeps no holes";
  EXPECT_EQ(readKey(path, "S", "k"), "<none>");

  {
    std::ofstream out(path, std::ios::binary | std::ios::in | std::ios::ate);
    out << "\r\n[S]\r\nk=behind\r\n";
  }
  EXPECT_EQ(readKey(path, "S", "k"), "behind");
  ASSERT_TRUE(platform::writeProfileString("S", "k", "written", path.c_str()));
  EXPECT_EQ(readKey(path, "S", "k"), "written");
  const struct stat status = statusOf(path);
  EXPECT_EQ(status.st_size, hole + 18);
  EXPECT_LT(status.st_blocks * 512, 16 * 1024 * 1024) << "the hole was written out";
}

}  // namespace

namespace {

// The system calls of one `tmqview shortcut show` that name the shortcut file or the descriptor
// it was opened as, in order, each as its name and result ("read=31"; the open as its name).
std::vector<std::string> callsOnTheFile(const std::string& log, const std::string& path) {
  std::vector<std::string> calls;
  std::ifstream input(log);
  std::string line;
  std::string descriptor;
  while (std::getline(input, line)) {
    const size_t open = line.find('(');
    const size_t equals = line.rfind(" = ");
    if (open == std::string::npos || equals == std::string::npos) continue;
    const std::string name = line.substr(0, open);
    const std::string arguments = line.substr(open + 1);
    const std::string result = line.substr(equals + 3, line.find(' ', equals + 3) - equals - 3);
    const bool namesPath = arguments.find('"' + path + '"') != std::string::npos;
    const bool onDescriptor =
        !descriptor.empty() && (arguments.rfind(descriptor + ",", 0) == 0 || arguments.rfind(descriptor + ")", 0) == 0);
    if ((!namesPath && !onDescriptor) || name == "execve") continue;
    calls.push_back(name == "openat" ? name : name + "=" + result);  // whichever descriptor it is
    if (namesPath && name == "openat") descriptor = result;
    if (onDescriptor && name == "close") descriptor.clear();
  }
  return calls;
}

TEST_F(ProfileFilePosix, ALoadOpensTheFileOnceAndReadsWhatItNeeds) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const std::string path = file("floor.KVL");
  const std::string content = "[QRDALSYSTEM]\r\nSystemName=SYS\r\nDefaultView=2\r\n";
  testsupport::writeTextFile(path, content);
  const std::string log = file("trace.txt");
  // LeakSanitizer, in the sanitized build, cannot run under ptrace.
  const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -qq -o " + log + " " +
                              testsupport::joinPath(testsupport::executableFolder(), "tmqview") + " shortcut show " +
                              path + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string size = std::to_string(content.size());
  EXPECT_EQ(callsOnTheFile(log, path), (std::vector<std::string>{"openat", "newfstatat=0", "read=" + size, "close=0"}));
}

// A save through a symbolic link leaves the link to the kernel: the engine reads no link itself,
// so the kernel's rules for following one (protected_symlinks) decide, on any machine.
TEST_F(ProfileFilePosix, ASaveReadsNoLinkOfThePathItself) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const std::string target = file("target.KVL");
  const std::string link = file("link.KVL");
  testsupport::writeTextFile(target, "[QRDALSYSTEM]\r\nSystemName=OLD\r\n");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string log = file("trace.txt");
  const std::string command =
      "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -qq -e trace=readlink,readlinkat -o " + log + " " +
      testsupport::joinPath(testsupport::executableFolder(), "tmqview") + " shortcut set " + link +
      " SystemName=NEW >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  EXPECT_EQ(testsupport::readTextFile(log).find('"' + link + '"'), std::string::npos) << testsupport::readTextFile(log);
  EXPECT_EQ(readKey(target, "QRDALSYSTEM", "SystemName"), "NEW");
  EXPECT_TRUE(S_ISLNK(statusOf(link).st_mode));
}

// A load and a save pass a sparse file's hole over instead of reading its NULs: the shortcut's
// section behind a hole of 8 GiB is found and changed with a few MiB read.
TEST_F(ProfileFilePosix, ALoadAndASavePassAHoleOverUnread) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  const std::string path = file("holed.KVL");
  const off_t hole = off_t{8} * 1024 * 1024 * 1024;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, hole), 0);
  const bool sparse = lseek(fd, 0, SEEK_HOLE) == 0 && lseek(fd, 0, SEEK_DATA) < 0;
  const std::string section = "\r\n[QRDALSYSTEM]\r\nSystemName=BEHIND\r\n";
  const bool written = pwrite(fd, section.data(), section.size(), hole) == static_cast<ssize_t>(section.size());
  close(fd);
  if (!sparse) GTEST_SKIP() << "the file system of " << folder_ << " keeps no holes";
  ASSERT_TRUE(written);
  const std::string log = file("trace.txt");
  const std::string shown = file("shown.txt");
  for (const std::string& arguments : {"shortcut set " + path + " SystemName=CHANGED", "shortcut show " + path}) {
    SCOPED_TRACE(arguments);
    const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -qq -o " + log + " " +
                                testsupport::joinPath(testsupport::executableFolder(), "tmqview") + " " + arguments +
                                " >" + shown + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    uint64_t bytesRead = 0;
    for (const std::string& call : callsOnTheFile(log, path))
      if (call.rfind("read=", 0) == 0 || call.rfind("pread64=", 0) == 0)
        bytesRead += std::stoull(call.substr(call.find('=') + 1));
    EXPECT_LT(bytesRead, uint64_t{16} * 1024 * 1024);
  }
  EXPECT_NE(testsupport::readTextFile(shown).find("CHANGED"), std::string::npos) << testsupport::readTextFile(shown);
}

}  // namespace
