// Every export's text arguments, and the values of a stored .KVL, at lengths around and far past
// the platform's path limit, each call in a child process (length_sweeper): the child must end
// normally within a bound, never crash or hang. The stand-ins are configured so that a long text
// reaches the platform: an install directory, an emulator, a desktop folder, the stand-in
// programs found by their bare names as the stand-in fixture lets the test program find them.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/desktop_folder.h"
#include "tests/support/emulator_fixture.h"
#include "tests/support/helper_program.h"

namespace {

constexpr auto kChildTimeout = std::chrono::seconds(15);
constexpr size_t kParallelChildren = 16;

const char* const kCases[] = {
    "startNvg.system",
    "startOther.command",
    "startOther.commandPath",
    "startOther.system",
    "startLmrTerm.system",
    "startLmrTerm.profile",
    "startView.code",
    "startView.emulatorSystem",
    "startView.emulatorProfile",
    "startView.otherCommand",
    "startView.otherSystem",
    "getViewDirectory.code",
    "createSystemShortcut.name",
    "createSystemShortcut.environment",
    "createSystemShortcut.system",
    "createSystemShortcut.command",
    "createSystemShortcut.menu",
    "createSystemShortcut.profile",
    "browseForProgram.title",
    "browseForProgram.filter",
    "browseForProgram.directory",
    "browseForProgram.directoryPath",
    "PiUiKVL.bareName",
    "PiUiKVL.path",
    "PiUiKVL.readValueKey",
    "PiUiKVL.readValueDefault",
    "PiUiKVL.saveValues",
    "PiUiKVL.storedValues",
};
const unsigned kLengths[] = {259, 260, 1000, 32767, 65536, 1048576};
// The default of readValue also around the read's 512-byte buffer.
const unsigned kDefaultLengths[] = {511, 512};

// "" when the child ended by itself with 0, else what went wrong and what it printed.
std::string problemOf(const testsupport::HelperRun& run) {
  if (!run.started) return "did not start";
  if (!run.ended) return "hung";
  if (run.signal != 0) return "ended by signal " + std::to_string(run.signal) + ": " + run.output;
  if (run.exitCode == 0) return "";
  char code[16];
  std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(run.exitCode));
  return std::string("ended with ") + code + ": " + run.output;
}

class LengthSweep : public testsupport::EmulatorTest {
 protected:
  void SetUp() override {
    EmulatorTest::SetUp();
    const std::string desktop = temp().file("Desktop");
    testsupport::makeFolder(desktop);
    desktopFolder_ = std::make_unique<testsupport::ScopedDesktopFolder>(desktop);
  }

  // Starts one child in a folder of its own.
  testsupport::HelperProgram start(const char* which, unsigned length, int index) const {
    const std::string folder = temp().file("case" + std::to_string(index));
    testsupport::makeFolder(folder);
    return testsupport::HelperProgram(testsupport::programFile("length_sweeper"),
                                      {which, std::to_string(length), folder}, folder);
  }

 private:
  std::unique_ptr<testsupport::ScopedDesktopFolder> desktopFolder_;
};

TEST_F(LengthSweep, EveryTextArgumentAtEveryLengthEndsTheCallCleanly) {
  struct Run {
    const char* which;
    unsigned length;
  };
  std::vector<Run> runs;
  for (const char* which : kCases)
    for (unsigned length : kLengths) runs.push_back({which, length});
  for (unsigned length : kDefaultLengths) runs.push_back({"PiUiKVL.readValueDefault", length});

  for (size_t first = 0; first < runs.size(); first += kParallelChildren) {
    std::vector<testsupport::HelperProgram> children;
    const auto deadline = std::chrono::steady_clock::now() + kChildTimeout;
    const size_t last = std::min(runs.size(), first + kParallelChildren);
    for (size_t i = first; i < last; ++i) children.push_back(start(runs[i].which, runs[i].length, static_cast<int>(i)));
    for (size_t i = first; i < last; ++i)
      EXPECT_EQ(problemOf(children[i - first].finish(deadline)), "") << runs[i].which << " at " << runs[i].length;
  }
}

}  // namespace
