// The tests' own temporary folders: a test fails, rather than hangs, when none can be created.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/test_files.h"

namespace {

TEST(TempDir, GivesAFreshFolderAndRemovesItWithItsFiles) {
  std::string path;
  {
    testsupport::TempDir temp;
    path = temp.path();
    ASSERT_FALSE(path.empty());
    testsupport::writeTextFile(temp.file("a.txt"), "x");
    EXPECT_TRUE(testsupport::fileExists(temp.file("a.txt")));
  }
  EXPECT_FALSE(testsupport::fileExists(path));
}

TEST(TempDir, FailsTheTestWhenNoFolderCanBeCreated) {
  char previous[MAX_PATH] = {};
  GetEnvironmentVariableA("TMP", previous, MAX_PATH);
  // GetTempPath takes TMP as it stands; a folder below a missing one can never be created.
  SetEnvironmentVariableA("TMP", "Z:\\nonexistent-tmq-folder\\below");
  std::string path = "unset";
  EXPECT_NONFATAL_FAILURE(
      {
        testsupport::TempDir temp;
        path = temp.path();
      },
      "no temporary folder could be created");
  SetEnvironmentVariableA("TMP", previous[0] ? previous : nullptr);
  EXPECT_EQ(path, "");
}

}  // namespace
