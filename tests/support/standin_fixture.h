// A fixture that gives each test its own configuration of the core-library stand-in, its own
// trace file, call log and launch log, in a temporary folder of its own; the stand-in programs
// beside the test program are found by their bare names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace testsupport {

class StandInTest : public ::testing::Test {
 protected:
  // Writes tmqcore.ini with: [Settings] 17=1, 7=0; [Directories] Install and MessageModule the
  // folder of the test program; [Trace] File; [MessageBox] Show=0 (no window ever blocks).
  void SetUp() override;

  // Sets (or, with a null value, removes) one key of the core stand-in's configuration.
  void setCore(const std::string& section, const std::string& key, const char* value);

  std::string coreIni() const { return temp_.file("tmqcore.ini"); }
  std::string traceFile() const { return temp_.file("trace.log"); }
  std::string callLog() const { return temp_.file("calls.log"); }
  std::string launchLog() const { return temp_.file("launch.log"); }
  const TempDir& temp() const { return temp_; }

  std::vector<std::string> traceLines() const { return readLines(traceFile()); }
  // The call-log lines of one library ("tmqcore", "tmqad1"), in order.
  std::vector<std::string> calls(const std::string& library) const;
  // Waits for `count` launch records and gives each one's fields.
  std::vector<std::vector<std::string>> waitForLaunches(size_t count) const;

 private:
  TempDir temp_;
  ScopedTestProgramsOnPath programs_;
  std::vector<std::unique_ptr<ScopedEnvironment>> environment_;
};

}  // namespace testsupport
