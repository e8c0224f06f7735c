// browseForProgram's real zenity dialog under the display that ./x test starts (Xvfb), driven
// with xdotool as a person would: the title, the programs filter in force, a screenshot, a file
// typed and picked, a name of no file explained and the dialog shown again, and a cancel.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"
#include "tmquivw/tmquivw.h"

namespace {

using namespace std::chrono_literals;

// The command's standard output without its last line end; "" when it failed.
std::string output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::string();
  std::string text;
  char chunk[256];
  while (fgets(chunk, sizeof chunk, pipe)) text += chunk;
  const int status = pclose(pipe);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return status == 0 ? text : std::string();
}

bool onPath(const char* program) { return !output(std::string("command -v ") + program).empty(); }

// The id of the window named `title`, once it is there (at most 20 seconds).
std::string waitForWindow(const std::string& title) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const std::string found = output("xdotool search --name '^" + title + "$' 2>/dev/null");
    if (!found.empty()) return found.substr(0, found.find('\n'));
    std::this_thread::sleep_for(100ms);
  }
  return std::string();
}

// The arguments a process was started with.
std::vector<std::string> commandLineOf(const std::string& pid) {
  const std::string bytes = testsupport::readTextFile("/proc/" + pid + "/cmdline");
  std::vector<std::string> arguments;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find('\0', at);
    arguments.push_back(bytes.substr(at, end - at));
    at = end == std::string::npos ? bytes.size() : end + 1;
  }
  return arguments;
}

// The id of a window named `title` whose zenity was started with `argument` (the file selection
// and its error box share the title), once it is there (at most 20 seconds).
std::string waitForWindowOf(const std::string& title, const std::string& argument) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    const std::string found = output("xdotool search --name '^" + title + "$' 2>/dev/null");
    for (size_t at = 0; at < found.size();) {
      const size_t end = std::min(found.find('\n', at), found.size());
      const std::string window = found.substr(at, end - at);
      const std::vector<std::string> arguments = commandLineOf(output("xdotool getwindowpid " + window));
      if (std::find(arguments.begin(), arguments.end(), argument) != arguments.end()) return window;
      at = end + 1;
    }
    std::this_thread::sleep_for(100ms);
  }
  return std::string();
}

// A window is named before GTK has mapped and focused it; keys sent at once may be lost (seen on
// a loaded machine), so a test lets it settle first.
void letTheWindowTakeKeys() { std::this_thread::sleep_for(500ms); }

// Keys go to the focused window: GTK ignores xdotool's --window. A name in the dialog's folder,
// not a whole path: the location bar completes folder names inline while one types.
void typeLocation(const std::string& name) {
  ASSERT_EQ(system("xdotool key ctrl+l && sleep 0.3 && xdotool key ctrl+a"), 0);
  ASSERT_EQ(system(("xdotool type --delay 20 '" + name + "' && sleep 0.3 && xdotool key Return").c_str()), 0);
}

struct Choice {
  int32_t result;
  std::string file;
};

std::future<Choice> browse(const std::string& title, const std::string& folder) {
  return std::async(std::launch::async, [title, folder] {
    char file[260];
    std::memset(file, 'x', sizeof file);
    const int32_t result = browseForProgram(nullptr, title.c_str(), file, nullptr, folder.c_str());
    return Choice{result, std::string(file, strnlen(file, sizeof file))};
  });
}

// Closes a dialog that a failed test left open, so that the call returns and the test ends.
class ClosesTheDialog {
 public:
  explicit ClosesTheDialog(std::future<Choice>& choice) : choice_(choice) {}
  ~ClosesTheDialog() {
    if (!choice_.valid()) return;
    for (int attempt = 0; attempt < 20 && choice_.wait_for(500ms) != std::future_status::ready; ++attempt)
      if (system("xdotool key Escape") != 0) break;
  }
  ClosesTheDialog(const ClosesTheDialog&) = delete;
  ClosesTheDialog& operator=(const ClosesTheDialog&) = delete;

 private:
  std::future<Choice>& choice_;
};

class ZenityDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!getenv("DISPLAY") || !onPath("zenity") || !onPath("xdotool"))
      GTEST_SKIP() << "needs a display, zenity and xdotool (./x test gives all three)";
    // The core stand-in's defaults: the message module is read beside the shared object.
    unsetenv("TMQCORE_INI");
    program_ = folder_.file("payroll.exe");
    testsupport::writeTextFile(program_, "MZ");
  }
  testsupport::TempDir folder_;
  std::string program_;
};

TEST_F(ZenityDialog, ShowsTheTitleAndTheProgramsFilterInForceAndGivesThePickedFile) {
  const std::string title = "Pick the payroll program";
  std::future<Choice> choice = browse(title, folder_.path());
  const ClosesTheDialog closer(choice);
  const std::string window = waitForWindow(title);
  ASSERT_FALSE(window.empty()) << "no window named \"" << title << "\"";
  EXPECT_EQ(output("xdotool getwindowname " + window), title);

  const std::vector<std::string> arguments = commandLineOf(output("xdotool getwindowpid " + window));
  std::vector<std::string> filters;
  for (const std::string& argument : arguments)
    if (argument.rfind("--file-filter=", 0) == 0) filters.push_back(argument.substr(std::strlen("--file-filter=")));
  ASSERT_EQ(filters.size(), 2u) << "zenity was started without the two filters";
  EXPECT_EQ(filters[0], "Programs (*.exe;*.bat;*.com;*.pif) | *.exe *.bat *.com *.pif") << "the filter in force";
  EXPECT_EQ(filters[1], "All files (*.*) | *");

  const std::string shot = std::string(TMQ_ARTIFACTS_DIR) + "/zenity_dialog.png";
  EXPECT_EQ(system(("import -window root '" + shot + "'").c_str()), 0);
  EXPECT_TRUE(std::filesystem::file_size(shot) > 0) << shot;

  typeLocation("payroll.exe");
  ASSERT_EQ(choice.wait_for(20s), std::future_status::ready) << "the typed file did not close the dialog";
  const Choice picked = choice.get();
  EXPECT_EQ(picked.result, 0);
  EXPECT_EQ(picked.file, program_);
}

// A typed name of no file closes zenity's dialog; the person is told why in its error box, and
// the dialog comes back.
TEST_F(ZenityDialog, ANameOfNoFileIsExplainedAndTheDialogComesBack) {
  const std::string title = "Pick again";
  std::future<Choice> choice = browse(title, folder_.path());
  const ClosesTheDialog closer(choice);
  ASSERT_FALSE(waitForWindowOf(title, "--file-selection").empty());
  letTheWindowTakeKeys();
  typeLocation("missing.exe");
  const std::string errorBox = waitForWindowOf(title, "--error");
  ASSERT_FALSE(errorBox.empty()) << "no error box for the missing name";
  EXPECT_EQ(system(("import -window root '" + std::string(TMQ_ARTIFACTS_DIR) + "/zenity_not_found.png'").c_str()), 0);
  letTheWindowTakeKeys();
  ASSERT_EQ(system("xdotool key Return"), 0);
  ASSERT_FALSE(waitForWindowOf(title, "--file-selection").empty()) << "the dialog did not come back";
  letTheWindowTakeKeys();
  ASSERT_EQ(system("xdotool key Escape"), 0);
  ASSERT_EQ(choice.wait_for(20s), std::future_status::ready) << "Escape did not close the dialog";
  const Choice cancelled = choice.get();
  EXPECT_EQ(cancelled.result, 1);
  EXPECT_EQ(cancelled.file, "");
}

TEST_F(ZenityDialog, EscapeCancelsWithAnEmptyBuffer) {
  const std::string title = "Cancel this one";
  std::future<Choice> choice = browse(title, folder_.path());
  const ClosesTheDialog closer(choice);
  ASSERT_FALSE(waitForWindow(title).empty());
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(system("xdotool key Escape"), 0);
  ASSERT_EQ(choice.wait_for(20s), std::future_status::ready) << "Escape did not close the dialog";
  const Choice cancelled = choice.get();
  EXPECT_EQ(cancelled.result, 1);
  EXPECT_EQ(cancelled.file, "");
}

}  // namespace
