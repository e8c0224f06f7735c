// The Open dialog on Linux: zenity's file selection, asked with the request's title, folder and
// filters (the one in force first), its answer taken only when it fits. A stand-in zenity on
// PATH records its arguments and answers as told, so that every rule shows without a display;
// the real dialog under Xvfb is not driven yet.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFilters[] = "All files\0*.*\0Program files\0*.exe;*.bat; *.com\0";

class DialogPosix : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.empty());
    fs::create_directory(folder_ + "/bin");
    std::ofstream(folder_ + "/bin/zenity")
        << "#!/bin/sh\n"
           "if [ \"$1\" = --error ]; then\n"
           "  for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$TMQ_DIALOG_LOG.error\"; exit 0\n"
           "fi\n"
           "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$TMQ_DIALOG_LOG\"\n"
           "echo x >> \"$TMQ_DIALOG_LOG.shown\"\n"
           // A caller that shows the dialog without end is stopped here, so that the test ends.
           "if [ \"$(wc -l < \"$TMQ_DIALOG_LOG.shown\")\" -gt 20 ]; then exit 1; fi\n"
           "if [ -n \"$TMQ_DIALOG_PID\" ]; then echo $$ > \"$TMQ_DIALOG_PID\"; exec sleep 30; fi\n"
           "if [ -n \"$TMQ_DIALOG_LEFTOVER\" ]; then sleep 30 & echo $! > \"$TMQ_DIALOG_LEFTOVER\"; fi\n"
           "if [ -n \"$TMQ_DIALOG_FIRST\" ] && [ ! -e \"$TMQ_DIALOG_LOG.first\" ]; then\n"
           "  : > \"$TMQ_DIALOG_LOG.first\"; printf '%s' \"$TMQ_DIALOG_FIRST\"; exit 0\n"
           "fi\n"
           "printf '%b' \"$TMQ_DIALOG_ANSWER\"\n"
           "exit \"$TMQ_DIALOG_STATUS\"\n";
    fs::permissions(folder_ + "/bin/zenity", fs::perms::owner_all);
    std::ofstream(tool()) << "a program";
    answer("", 1);
  }

  std::string log() const { return folder_ + "/dialog.log"; }
  // An existing file to choose: only those are a choice.
  std::string tool() const { return folder_ + "/tool"; }
  size_t timesShown() const { return testsupport::readLines(log() + ".shown").size(); }
  void answer(const std::string& printed, int status) {
    setenv("TMQ_DIALOG_ANSWER", printed.c_str(), 1);
    setenv("TMQ_DIALOG_STATUS", std::to_string(status).c_str(), 1);
  }
  std::vector<std::string> dialogArguments() const { return testsupport::readLines(log()); }

  // The request browseForProgram makes, into `file_`, filled with a pattern first.
  platform::OpenDialogRequest request(uint32_t fileSize = sizeof file_) {
    std::memset(file_, 'Z', sizeof file_);
    platform::OpenDialogRequest dialog;
    dialog.filter = kFilters;
    dialog.filterIndex = 2;
    dialog.file = file_;
    dialog.fileSize = fileSize;
    dialog.initialDirectory = "/opt/suite";
    dialog.title = "Pick a program";
    dialog.flags = platform::kDialogFileMustExist | platform::kDialogHideReadOnly;
    return dialog;
  }

  const testsupport::TempDir temporary_;
  const std::string folder_ = temporary_.path();
  const testsupport::ScopedEnvironment path_{"PATH", folder_ + "/bin:/usr/bin:/bin"};
  const testsupport::ScopedEnvironment display_{"DISPLAY", ":4242"};
  const testsupport::ScopedEnvironment waylandDisplay_{"WAYLAND_DISPLAY", nullptr};
  const testsupport::ScopedEnvironment log_{"TMQ_DIALOG_LOG", log()};
  const testsupport::ScopedEnvironment first_{"TMQ_DIALOG_FIRST", nullptr};
  const testsupport::ScopedEnvironment leftover_{"TMQ_DIALOG_LEFTOVER", nullptr};
  const testsupport::ScopedEnvironment dialogPid_{"TMQ_DIALOG_PID", nullptr};
  char file_[300];
};

TEST_F(DialogPosix, AsksWithTheTitleTheFolderAndTheFilterInForceFirst) {
  answer(tool() + "\n", 0);
  EXPECT_TRUE(platform::showOpenDialog(request()));
  EXPECT_EQ(file_, tool());
  EXPECT_EQ(dialogArguments(), (std::vector<std::string>{
                                   "--file-selection", "--title=Pick a program", "--filename=/opt/suite/",
                                   "--file-filter=Program files | *.exe *.bat *.com", "--file-filter=All files | *"}));

  // With the first filter in force, and no title or folder: the dialog's own.
  platform::OpenDialogRequest first = request();
  first.filterIndex = 1;
  first.title = nullptr;
  first.initialDirectory = nullptr;
  EXPECT_TRUE(platform::showOpenDialog(first));
  EXPECT_EQ(dialogArguments(), (std::vector<std::string>{"--file-selection", "--file-filter=All files | *",
                                                         "--file-filter=Program files | *.exe *.bat *.com"}));
}

TEST_F(DialogPosix, ATitleOrFilterIsOneArgumentWhateverItHolds) {
  answer(tool(), 0);
  platform::OpenDialogRequest odd = request();
  odd.title = "--help --title=x; $(touch nope)";
  odd.filter = "A | B\0*.txt\0\0";
  odd.filterIndex = 7;  // beyond the list: the first
  EXPECT_TRUE(platform::showOpenDialog(odd));
  EXPECT_EQ(dialogArguments(), (std::vector<std::string>{"--file-selection", "--title=--help --title=x; $(touch nope)",
                                                         "--filename=/opt/suite/", "--file-filter=A   B | *.txt"}));
  EXPECT_FALSE(fs::exists("nope"));
}

TEST_F(DialogPosix, NoChoiceGivesFalseAndTheEmptyBuffer) {
  struct Case {
    const char* what;
    std::string printed;
    int status;
    uint32_t fileSize;
  };
  const Case cases[] = {
      {"cancelled or closed", "", 1, 300},
      {"an answer with a failure", "/x/y", 1, 300},
      {"an empty answer", "\n", 0, 300},
      {"a path that does not fit", std::string(260, 'p'), 0, 260},
      {"a path of two lines", "/a\n/b\n", 0, 300},
      {"a NUL in the answer", tool() + "\\0/etc/passwd", 0, 300},
      {"a NUL at its end", tool() + "\\0", 0, 300},
  };
  for (const Case& c : cases) {
    answer(c.printed, c.status);
    EXPECT_FALSE(platform::showOpenDialog(request(c.fileSize))) << c.what;
    EXPECT_EQ(file_[0], '\0') << c.what;
    EXPECT_EQ(file_[1], 'Z') << c.what << ": more than the first byte written";
  }
  const std::string longest = folder_ + "/" + std::string(259 - folder_.size() - 1, 'p');
  std::ofstream(longest) << "a program";
  answer(longest, 0);
  EXPECT_TRUE(platform::showOpenDialog(request(260))) << "a path that just fits";
  EXPECT_EQ(std::strlen(file_), 259u);
}

// Only an existing file is a choice: for a name that names none, or a folder, the person is told
// why and the dialog comes back until they choose a file or cancel, three times at most.
TEST_F(DialogPosix, ANameThatIsNoExistingFileIsExplainedAndShowsTheDialogAgain) {
  const auto startOver = [this] {
    for (const char* end : {".first", ".shown", ".error"}) fs::remove(log() + end);
  };
  for (const std::string& first : {folder_ + "/missing.exe", folder_ + "/bin"}) {
    startOver();
    setenv("TMQ_DIALOG_FIRST", first.c_str(), 1);
    answer(tool(), 0);
    EXPECT_TRUE(platform::showOpenDialog(request())) << first;
    EXPECT_EQ(file_, tool()) << first;
    EXPECT_EQ(timesShown(), 2u) << first;
    const std::vector<std::string> error = testsupport::readLines(log() + ".error");
    ASSERT_GE(error.size(), 4u) << first << ": no error box";
    EXPECT_EQ(std::vector<std::string>(error.begin(), error.begin() + 4),
              (std::vector<std::string>{"--error", "--no-markup", "--title=Pick a program", "--text=" + first}))
        << first;

    startOver();
    answer("", 1);
    EXPECT_FALSE(platform::showOpenDialog(request())) << first << ", then cancelled";
    EXPECT_EQ(file_[0], '\0') << first;
    EXPECT_EQ(timesShown(), 2u) << first;
  }

  // A name of no file, again and again: the person sees why each time, and then it is over.
  startOver();
  unsetenv("TMQ_DIALOG_FIRST");
  answer(folder_ + "/<b>missing</b>", 0);
  EXPECT_FALSE(platform::showOpenDialog(request()));
  EXPECT_EQ(file_[0], '\0');
  EXPECT_EQ(timesShown(), 3u);
  const std::vector<std::string> errors = testsupport::readLines(log() + ".error");
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "--text=" + folder_ + "/<b>missing</b>"), 3);

  // Without the existing-file flag any name is the choice, at once.
  startOver();
  platform::OpenDialogRequest anyName = request();
  anyName.flags = platform::kDialogHideReadOnly;
  EXPECT_TRUE(platform::showOpenDialog(anyName));
  EXPECT_EQ(file_, folder_ + "/<b>missing</b>");
  EXPECT_EQ(timesShown(), 1u);
  EXPECT_FALSE(fs::exists(log() + ".error"));
}

// Whether process `pid` runs (is there and has not ended as a zombie).
bool isRunning(pid_t pid) {
  const std::string stat = testsupport::readTextFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t nameEnd = stat.rfind(')');
  return nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] != 'Z';
}

// A dialog that leaves a program behind holding its output open is done when it exits itself.
TEST_F(DialogPosix, TheAnswerIsTakenWhenTheDialogExitsNotWhenItsOutputCloses) {
  const std::string leftoverPid = folder_ + "/leftover.pid";
  setenv("TMQ_DIALOG_LEFTOVER", leftoverPid.c_str(), 1);
  for (const bool chooses : {true, false}) {
    SCOPED_TRACE(chooses ? "chosen" : "cancelled");
    answer(chooses ? tool() : "", chooses ? 0 : 1);
    EXPECT_EQ(platform::showOpenDialog(request()), chooses);
    EXPECT_EQ(file_, chooses ? tool() : "");
    const std::vector<std::string> pid = testsupport::readLines(leftoverPid);
    ASSERT_EQ(pid.size(), 1u);
    const pid_t leftover = static_cast<pid_t>(std::stol(pid[0]));
    EXPECT_TRUE(isRunning(leftover)) << "the call returned only when the program left behind ended";
    kill(leftover, SIGKILL);
  }
}

// A dialog whose caller is killed goes with it, rather than staying on the screen for no one.
TEST_F(DialogPosix, TheDialogEndsWithItsCaller) {
  const std::string dialogPid = folder_ + "/dialog.pid";
  setenv("TMQ_DIALOG_PID", dialogPid.c_str(), 1);
  const pid_t caller = fork();
  ASSERT_GE(caller, 0);
  if (caller == 0) _exit(platform::showOpenDialog(request()) ? 0 : 1);
  std::vector<std::string> pid;
  for (int wait = 0; wait < 1000 && pid.empty(); ++wait) {
    usleep(10 * 1000);
    pid = testsupport::readLines(dialogPid);
  }
  kill(caller, SIGKILL);
  ASSERT_EQ(waitpid(caller, nullptr, 0), caller);
  ASSERT_EQ(pid.size(), 1u) << "the dialog did not start";
  const pid_t dialog = static_cast<pid_t>(std::stol(pid[0]));
  bool running = true;
  for (int wait = 0; wait < 1000 && running; ++wait) {
    running = isRunning(dialog);
    if (running) usleep(10 * 1000);
  }
  EXPECT_FALSE(running) << "the dialog outlived its killed caller";
  if (running) kill(dialog, SIGKILL);
}

TEST_F(DialogPosix, WithoutADisplayOrZenityNothingIsShownOrWaitedFor) {
  answer("/x", 0);
  unsetenv("DISPLAY");
  EXPECT_FALSE(platform::showOpenDialog(request()));
  EXPECT_EQ(file_[0], '\0');
  setenv("DISPLAY", ":4242", 1);
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(platform::showOpenDialog(request()));
  EXPECT_EQ(file_[0], '\0');
  EXPECT_FALSE(fs::exists(log())) << "a dialog was started";
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
