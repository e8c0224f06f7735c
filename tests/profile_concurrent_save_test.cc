// Saves into one profile file from several processes at once, through the platform layer: each
// save is a batch of keys, as a record's save is, and none of them, nor any other section of the
// file, is lost to another process's save.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/helper_program.h"
#include "tests/support/test_files.h"

namespace {

using testsupport::profileValue;

TEST(ProfileConcurrentSave, ProcessesSavingIntoOneFileLoseNoKeyAndNoOtherSection) {
  constexpr int kProcesses = 4;
  constexpr int kSaves = 50;
  const testsupport::TempDir temp;
  const std::string file = temp.file("shared.kvl");
  testsupport::writeTextFile(file, "[Keep]\r\nA=1\r\nB=two\r\n");
  const std::string startFile = temp.file("start");
  const std::string program = testsupport::programFile("profile_saver");
  std::vector<testsupport::HelperProgram> processes;
  for (int i = 0; i < kProcesses; ++i) {
    processes.emplace_back(
        program, std::vector<std::string>{file, startFile, std::to_string(i), std::to_string(kSaves)}, temp.path());
    ASSERT_TRUE(processes.back().started()) << program;
  }
  // Started together, so that their saves overlap.
  testsupport::writeTextFile(startFile, "go\n");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  for (testsupport::HelperProgram& process : processes) {
    const testsupport::HelperRun run = process.finish(deadline);
    EXPECT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0u) << run.output;
  }

  int lost = 0;
  for (int i = 0; i < kProcesses; ++i) {
    const std::string process = "P" + std::to_string(i);
    for (int n = 0; n < kSaves; ++n)
      if (profileValue(file, "Saves", process + "K" + std::to_string(n)) != "v" + std::to_string(n)) ++lost;
    EXPECT_EQ(profileValue(file, "Saves", process + "Count"), std::to_string(kSaves - 1)) << process;
  }
  EXPECT_EQ(lost, 0) << "keys lost of " << kProcesses * kSaves << "\n" << testsupport::readTextFile(file);
  const std::optional<std::string> last = profileValue(file, "Saves", "Last");
  ASSERT_TRUE(last.has_value());
  const std::string lastSave = "K" + std::to_string(kSaves - 1);
  EXPECT_TRUE(last->size() > lastSave.size() &&
              last->compare(last->size() - lastSave.size(), lastSave.size(), lastSave) == 0)
      << *last << ": the file's last save was no process's last";
  EXPECT_EQ(profileValue(file, "Keep", "A"), "1");
  EXPECT_EQ(profileValue(file, "Keep", "B"), "two");
}

}  // namespace
