// Where the stand-ins keep a user's things on POSIX: the configuration in $XDG_CONFIG_HOME, the
// store and the profiles in $XDG_STATE_HOME, each in a folder "tmquivw" made on first use, with
// HOME's defaults when a variable is missing or no absolute path.
#include <sys/stat.h>

#include <cstring>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "suite/tmqad1.h"
#include "suite/tmqcore.h"
#include "tests/support/test_files.h"

namespace {

using testsupport::ScopedEnvironment;
using testsupport::TempDir;

class StandInFolders : public ::testing::Test {
 protected:
  TempDir temp_;
  ScopedEnvironment noStore_{"TMQAD1_INI", ""};
  ScopedEnvironment noCore_{"TMQCORE_INI", ""};
  ScopedEnvironment noCallLog_{"TMQ_CALL_LOG", ""};
};

// The profiles folder that the administration library gives, or nullopt when it gives none.
std::optional<std::string> profileDirectory() {
  int32_t reserved = 7;
  char directory[kAdministrationPathSize] = "kept";
  tmqGetProfileDirectory(&reserved, directory);
  if (std::strcmp(directory, "kept") == 0) return std::nullopt;
  return std::string(directory);
}

TEST_F(StandInFolders, TheStateFolderFollowsXdgStateHomeElseHome) {
  const std::string home = temp_.file("home");
  struct Case {
    const char* stateHome;  // nullptr: unset
    bool withHome;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"/ABSOLUTE", true, std::nullopt},  // replaced below by a folder of the test's own
      {"relative/state", true, home + "/.local/state/tmquivw/Profiles"},
      {"", true, home + "/.local/state/tmquivw/Profiles"},
      {nullptr, true, home + "/.local/state/tmquivw/Profiles"},
      {nullptr, false, std::nullopt},
      {"relative/state", false, std::nullopt},
  };
  for (const Case& c : cases) {
    const bool absolute = c.stateHome && std::strcmp(c.stateHome, "/ABSOLUTE") == 0;
    const std::string stateHome = absolute ? temp_.file("xdg/state") : (c.stateHome ? c.stateHome : "");
    const std::optional<std::string> expected = absolute ? stateHome + "/tmquivw/Profiles" : c.expected;
    ScopedEnvironment state("XDG_STATE_HOME", c.stateHome ? stateHome.c_str() : nullptr);
    ScopedEnvironment homeVariable("HOME", c.withHome ? home.c_str() : nullptr);
    EXPECT_EQ(profileDirectory(), expected)
        << "XDG_STATE_HOME=" << (c.stateHome ? stateHome : "(unset)") << (c.withHome ? " with HOME" : " without HOME");
    if (expected) {
      struct stat status = {};
      EXPECT_EQ(stat(expected->c_str(), &status), 0) << *expected << " is made";
      EXPECT_EQ(status.st_mode & 0777, 0700u) << *expected << " is the user's alone";
    }
  }
}

TEST_F(StandInFolders, TheStoreIsMadeInTheStateFolderOnItsFirstWrite) {
  const std::string state = temp_.file("state");
  ScopedEnvironment stateHome("XDG_STATE_HOME", state);
  {
    SystemProfileRecord record;
    EXPECT_FALSE(testsupport::fileExists(state)) << "nothing is made before a write";
    EXPECT_EQ(record.setProfile("SYS1", "/profiles/SYS1.ws"), 0);
  }
  EXPECT_TRUE(testsupport::fileExists(state + "/tmquivw/tmqad1.ini"));
  SystemProfileRecord again;
  PiString profile;
  again.getProfile("SYS1", profile);
  EXPECT_EQ(std::string(profile.text()), "/profiles/SYS1.ws");
}

TEST_F(StandInFolders, WithoutAnyStateFolderARecordFailsCleanly) {
  ScopedEnvironment state("XDG_STATE_HOME", nullptr);
  ScopedEnvironment home("HOME", nullptr);
  SystemProfileRecord record;
  EXPECT_EQ(record.setProfile("SYS1", "/profiles/SYS1.ws"), 1);
  PiString profile;
  record.getProfile("SYS1", profile);
  EXPECT_EQ(profile.length(), 0u);
}

TEST_F(StandInFolders, TheCoreConfigurationIsReadFromXdgConfigHome) {
  const std::string config = temp_.file("config");
  ScopedEnvironment configHome("XDG_CONFIG_HOME", config);
  int32_t value = 0;
  ASSERT_EQ(tmqReadSetting(17, &value), 0);
  EXPECT_EQ(value, 1) << "the built-in default without a file";
  EXPECT_FALSE(testsupport::fileExists(config)) << "a read makes nothing";
  testsupport::makeFolder(config);
  testsupport::makeFolder(config + "/tmquivw");
  testsupport::setProfileValue(config + "/tmquivw/tmqcore.ini", "Settings", "17", "5");
  ASSERT_EQ(tmqReadSetting(17, &value), 0);
  EXPECT_EQ(value, 5);
}

}  // namespace
