// Starting programs on Linux: the shell's execute (found in the folder given, then along PATH,
// ".exe" dropped when only that finds it, a document handed to xdg-open) and the command-line
// start, each program with its arguments split by the Windows rules, in its working directory,
// with no descriptor of the caller, never waited for and leaving no child behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/process.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

// What the probe wrote about the process it ran in.
struct ProbeStart {
  std::vector<std::string> arguments;
  std::string workingDirectory;
  pid_t parent = 0;
  pid_t pid = 0;
  pid_t session = 0;
  std::vector<std::string> descriptors;  // "N target"
  std::vector<std::string> signals;      // "SigBlk:\tMASK", "SigIgn:\tMASK"
};

void writeFile(const std::string& path, const std::string& text, fs::perms permissions) {
  std::ofstream(path, std::ios::binary) << text;
  fs::permissions(path, permissions);
}

class ProcessPosix : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temporary_.path().empty());
    copyProbe(folder_ + "/probe");
  }

  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  std::string log() const { return path("probe.log"); }

  void copyProbe(const std::string& to) const {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(TMQ_PROCESS_PROBE, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all);
  }

  // Waits (at most 20 s) for the probe's whole report.
  ProbeStart waitForProbe() const {
    for (int i = 0; i < 2000 && !fs::exists(log()); ++i) usleep(10000);
    ProbeStart start;
    std::ifstream input(log());
    EXPECT_TRUE(input.good()) << "the probe did not report at " << log();
    for (std::string line; std::getline(input, line);) {
      if (line.rfind("arg=", 0) == 0) start.arguments.push_back(line.substr(4));
      if (line.rfind("cwd=", 0) == 0) start.workingDirectory = line.substr(4);
      if (line.rfind("ppid=", 0) == 0) start.parent = std::atoi(line.c_str() + 5);
      if (line.rfind("pid=", 0) == 0) start.pid = std::atoi(line.c_str() + 4);
      if (line.rfind("sid=", 0) == 0) start.session = std::atoi(line.c_str() + 4);
      if (line.rfind("fd=", 0) == 0) start.descriptors.push_back(line.substr(3));
      if (line.rfind("Sig", 0) == 0) start.signals.push_back(line);
    }
    fs::remove(log());
    return start;
  }

  const testsupport::TempDir temporary_;
  // As the started programs' working directory reports it.
  const std::string folder_ = temporary_.path().empty() ? "" : fs::canonical(temporary_.path()).string();
  // PATH as it was, put back after the cases that change it.
  const testsupport::ScopedEnvironment path_{"PATH", testsupport::environmentValue("PATH").value_or("")};
  const testsupport::ScopedEnvironment log_{"TMQ_PROBE_LOG", log()};
  const testsupport::ScopedEnvironment release_{"TMQ_PROBE_RELEASE", nullptr};
};

void expectNoChildLeft() {
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child of the caller is left";
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(ProcessPosix, ShellStartsTheProgramDetachedWithItsArgumentsAndNothingElse) {
  // A descriptor without close-on-exec, which the program must not get.
  const int inheritable = open("/dev/zero", O_RDONLY);
  ASSERT_GE(inheritable, 0);
  const std::string release = path("release");
  setenv("TMQ_PROBE_RELEASE", release.c_str(), 1);
  // A blocked and an ignored signal, which the program must not get either.
  sigset_t blocked;
  sigset_t previousMask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &blocked, &previousMask), 0);
  struct sigaction ignore = {};
  struct sigaction previousAction = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGUSR2, &ignore, &previousAction), 0);

  EXPECT_EQ(platform::shellExecute("probe", "a \"b c\" d\\\"e  \"\"", folder_.c_str(), 1), 33u);
  sigprocmask(SIG_SETMASK, &previousMask, nullptr);
  sigaction(SIGUSR2, &previousAction, nullptr);
  // The probe now waits for the release: the start returned without waiting for it.
  const ProbeStart start = waitForProbe();
  std::ofstream(release) << "go";
  close(inheritable);

  EXPECT_EQ(start.arguments, (std::vector<std::string>{path("probe"), "a", "b c", "d\"e", ""}));
  EXPECT_EQ(start.workingDirectory, folder_);
  EXPECT_NE(start.parent, getpid());
  EXPECT_EQ(start.session, start.pid) << "the program is not in a session of its own";
  EXPECT_EQ(start.descriptors, (std::vector<std::string>{"0 /dev/null", "1 /dev/null", "2 /dev/null"}));
  EXPECT_EQ(start.signals, (std::vector<std::string>{"SigBlk:\t0000000000000000", "SigIgn:\t0000000000000000"}));
  expectNoChildLeft();
}

// The parameters are split as the arguments behind the program, as the program on Windows splits
// the command line the shell makes: the first parameter follows the arguments' rules, not the
// program name's (which would end it at the first blank or the closing quote).
TEST_F(ProcessPosix, ShellSplitsTheFirstParameterAsAnArgument) {
  const struct {
    const char* parameters;
    std::vector<std::string> arguments;
  } cases[] = {
      {"/q=\"a b\" c", {"/q=a b", "c"}},
      {"\"x y\"z", {"x yz"}},
      {"a\\\"b", {"a\"b"}},
      {"  \"\"", {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::shellExecute("probe", c.parameters, folder_.c_str(), 1), 33u) << c.parameters;
    std::vector<std::string> expected = c.arguments;
    expected.insert(expected.begin(), path("probe"));
    EXPECT_EQ(waitForProbe().arguments, expected) << "[" << c.parameters << "]";
  }
}

TEST_F(ProcessPosix, ShellFindsTheProgramWhereWindowsWouldAndWithoutItsExtension) {
  copyProbe(path("bin/on-path"));
  copyProbe(path("sub/nested"));
  copyProbe(path("lumsess"));
  fs::create_directory(path("elsewhere"));
  setenv("PATH", (path("empty") + "::" + path("bin")).c_str(), 1);
  struct Case {
    const char* file;
    std::string directory;
    std::string expectedProgram;
  };
  const Case cases[] = {
      {"probe", folder_, path("probe")},                    // in the working directory
      {"on-path", path("elsewhere"), path("bin/on-path")},  // along PATH
      {"sub/nested", folder_, path("sub/nested")},          // a folder, from the working directory
      {"lumsess.exe", folder_, path("lumsess")},            // found only without ".exe"
      {"lumsess.EXE", folder_, path("lumsess")},
      {"on-path.exe", path("elsewhere"), path("bin/on-path")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::shellExecute(c.file, "", c.directory.c_str(), 1), 33u) << c.file;
    const ProbeStart start = waitForProbe();
    ASSERT_FALSE(start.arguments.empty()) << c.file;
    EXPECT_EQ(start.arguments.front(), c.expectedProgram) << c.file;
    EXPECT_EQ(start.workingDirectory, c.directory) << c.file;
  }
  expectNoChildLeft();
}

// The caller's own working directory for the life of the object.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~ScopedWorkingDirectory() { fs::current_path(previous_); }
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  fs::path previous_;
};

// A relative working directory, a relative PATH entry and a relative opener count from the
// caller's working directory, as on Windows: what they find is started as found, not looked for
// again from the working directory that the program gets.
TEST_F(ProcessPosix, ShellFindsFromTheCallersFolderWhatRelativeNamesLeadTo) {
  copyProbe(path("sub/probe"));
  copyProbe(path("bin/on-path"));
  copyProbe(path("openers/xdg-open"));
  writeFile(path("sub/notes.txt"), "text", fs::perms::owner_read | fs::perms::owner_write);
  const ScopedWorkingDirectory here(folder_);
  struct Case {
    const char* file;
    const char* directory;
    const char* searchPath;
    std::vector<std::string> arguments;
  };
  const Case cases[] = {
      {"probe", "sub", "", {path("sub/probe")}},
      {"on-path", "sub", "bin", {path("bin/on-path")}},
      {"notes.txt", "sub", "openers", {path("openers/xdg-open"), path("sub/notes.txt")}},
  };
  for (const Case& c : cases) {
    setenv("PATH", c.searchPath, 1);
    EXPECT_EQ(platform::shellExecute(c.file, "", c.directory, 1), 33u) << c.file;
    const ProbeStart start = waitForProbe();
    EXPECT_EQ(start.arguments, c.arguments) << c.file;
    EXPECT_EQ(start.workingDirectory, path("sub")) << c.file;
  }
  expectNoChildLeft();
}

TEST_F(ProcessPosix, ShellHandsADocumentToXdgOpen) {
  fs::create_directory(path("bin"));
  // A stand-in opener that reports through the probe.
  copyProbe(path("bin/xdg-open"));
  setenv("PATH", path("bin").c_str(), 1);
  writeFile(path("notes.txt"), "text", fs::perms::owner_read | fs::perms::owner_write);

  EXPECT_EQ(platform::shellExecute("notes.txt", "ignored", folder_.c_str(), 1), 33u);
  const ProbeStart start = waitForProbe();
  EXPECT_EQ(start.arguments, (std::vector<std::string>{path("bin/xdg-open"), path("notes.txt")}));
  expectNoChildLeft();
}

TEST_F(ProcessPosix, ShellGivesTheShellsNumbersForWhatItCannotStart) {
  fs::create_directory(path("afolder"));
  fs::create_directory(path("empty"));
  writeFile(path("notes.txt"), "text", fs::perms::owner_read);
  writeFile(path("garbage"), "\x01\x02 not a program", fs::perms::owner_all);
  setenv("PATH", path("empty").c_str(), 1);
  const std::string overLong(300, 'x');
  struct Case {
    std::string file;
    std::string directory;
    uint32_t expected;
  };
  const Case cases[] = {
      {"missing", folder_, 2},
      {"missing.exe", folder_, 2},
      {"nofolder/probe", folder_, 2},  // as the Windows shell reports it
      {"probe", path("nofolder"), 3},  // the working directory is missing
      {"afolder", folder_, 5},         // a folder is no program
      {"notes.txt", folder_, 31},      // a document, and no xdg-open to hand it to
      {"garbage", folder_, 11},        // executable, but no program format
      {"", folder_, 11},               // an empty file, as the Windows shell takes it
      {overLong, folder_, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::shellExecute(c.file.c_str(), "", c.directory.c_str(), 1), c.expected) << "[" << c.file << "]";
  EXPECT_FALSE(fs::exists(log())) << "something was started";
  expectNoChildLeft();
}

TEST_F(ProcessPosix, CommandLineStartsItsFirstArgumentWithTheRestSplitAsOnWindows) {
  copyProbe(path("LUMSESS"));
  const std::string commandLine = "\"" + path("LUMSESS.exe") + "\" \"" + path("my profile.ws") + "\" /HV a\\\\\"b c\"";
  EXPECT_EQ(platform::startProgram(commandLine.c_str(), 1), 0u);
  const ProbeStart start = waitForProbe();
  char here[4096] = {};
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  EXPECT_EQ(start.arguments, (std::vector<std::string>{path("LUMSESS"), path("my profile.ws"), "/HV", "a\\b c"}));
  EXPECT_EQ(start.workingDirectory, here);
  EXPECT_EQ(start.descriptors, (std::vector<std::string>{"0 /dev/null", "1 /dev/null", "2 /dev/null"}));
  expectNoChildLeft();
}

TEST_F(ProcessPosix, CommandLineGivesTheErrorsOfCreateProcess) {
  writeFile(path("notes.txt"), "text", fs::perms::owner_read);
  struct Case {
    std::string commandLine;
    uint32_t expected;
  };
  const Case cases[] = {
      {"\"" + path("missing.exe") + "\" x", platform::kErrorFileNotFound},
      {"\"" + path("nofolder/probe") + "\"", platform::kErrorPathNotFound},
      {"\"" + path("notes.txt") + "\"", platform::kErrorAccessDenied},
      {"", platform::kErrorFileNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::startProgram(c.commandLine.c_str(), 1), c.expected) << c.commandLine;
  EXPECT_FALSE(fs::exists(log())) << "something was started";
  expectNoChildLeft();
}

}  // namespace
