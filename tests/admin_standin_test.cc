// The administration-library stand-in through its own import library: its store, its built-in
// defaults and its call log.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "suite/tmqad1.h"
#include "tests/support/loaded_library.h"
#include "tests/support/test_files.h"

namespace {

using testsupport::ScopedEnvironment;
using testsupport::setProfileValue;
using testsupport::TempDir;

class AdminStandIn : public ::testing::Test {
 protected:
  TempDir temp_;
  ScopedEnvironment callLog_{"TMQ_CALL_LOG", temp_.file("calls.log")};
};

TEST_F(AdminStandIn, RecordsAProfilePerSystemInItsStore) {
  ScopedEnvironment store("TMQAD1_INI", temp_.file("tmqad1.ini"));
  {
    SystemProfileRecord record;
    PiString profile;
    record.getProfile("SYS1", profile);
    EXPECT_EQ(std::string(profile.text()), "");
    record.setProfile("SYS1", "C:\\P\\SYS1.ws");
    record.getProfile("SYS1", profile);
    EXPECT_EQ(std::string(profile.text()), "C:\\P\\SYS1.ws");
    PiString other;
    record.getProfile("SYS2", other);
    EXPECT_EQ(other.length(), 0u);
  }
  EXPECT_EQ(testsupport::readLines(temp_.file("calls.log")),
            (std::vector<std::string>{"tmqad1\t10", "tmqad1\t20\tSYS1\t", "tmqad1\t21\tSYS1\tC:\\P\\SYS1.ws",
                                      "tmqad1\t20\tSYS1\tC:\\P\\SYS1.ws", "tmqad1\t20\tSYS2\t", "tmqad1\t22"}));
}

// Names whose text an INI key cannot hold as it is: each keeps a record of its own, and none
// finds another's, the plain names beside them included.
TEST_F(AdminStandIn, KeepsARecordForAnyName) {
  ScopedEnvironment store("TMQAD1_INI", temp_.file("tmqad1.ini"));
  const std::vector<std::string> names = {"A=B",      "[Q]",   "A]B",    ";A",   "#A",    "A;B",    " A",  "A ",
                                          "\tA",      "A\t",   "A\r\nB", "A\nB", "\"A\"", "50%",    "%41", "A%3DB",
                                          "\xe4\xb9", "A\x7f", "A",      "a b",  " ",     "fe80::1"};
  SystemProfileRecord record;
  for (size_t i = 0; i < names.size(); ++i) record.setProfile(names[i].c_str(), ("P" + std::to_string(i)).c_str());
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(testing::PrintToString(names[i]));
    PiString profile;
    record.getProfile(names[i].c_str(), profile);
    EXPECT_EQ(std::string(profile.text()), "P" + std::to_string(i));
  }
  // A record written under the name itself before keys were escaped is still found.
  const std::string oldStore = temp_.file("old.ini");
  testsupport::writeTextFile(oldStore, "[Profiles]\r\n50%=C:\\old.ws\r\nSYS1=C:\\sys1.ws\r\n");
  ScopedEnvironment old("TMQAD1_INI", oldStore);
  SystemProfileRecord oldRecord;
  const std::pair<const char*, const char*> oldRecords[] = {{"50%", "C:\\old.ws"}, {"SYS1", "C:\\sys1.ws"}};
  for (const auto& [name, path] : oldRecords) {
    SCOPED_TRACE(name);
    PiString profile;
    oldRecord.getProfile(name, profile);
    EXPECT_EQ(std::string(profile.text()), path);
  }
  // A name that spells another name's escaped key finds no record of that other system.
  oldRecord.setProfile("A=", "C:\a.ws");
  PiString spelled;
  oldRecord.getProfile("A%3D", spelled);
  EXPECT_EQ(std::string(spelled.text()), "");
}

TEST_F(AdminStandIn, GivesItsConfiguredDefaults) {
  const std::string ini = temp_.file("tmqad1.ini");
  ScopedEnvironment store("TMQAD1_INI", ini);
  setProfileValue(ini, "Defaults", "ProfileType", "2");
  setProfileValue(ini, "Defaults", "ProfileFile", "C:\\T\\template.ws");
  setProfileValue(ini, "Defaults", "ProfileDirectory", "C:\\P");
  int32_t type = 0;
  char file[kAdministrationPathSize] = {};
  tmqGetDefaultProfile(&type, file);
  EXPECT_EQ(type, 2);
  EXPECT_EQ(std::string(file), "C:\\T\\template.ws");
  int32_t reserved = -1;
  char directory[kAdministrationPathSize] = {};
  tmqGetProfileDirectory(&reserved, directory);
  EXPECT_EQ(std::string(directory), "C:\\P");
  // A path that would not fit the caller's buffer is not given.
  setProfileValue(ini, "Defaults", "ProfileFile", std::string(300, 'f').c_str());
  char untouched[kAdministrationPathSize + 40] = "kept";
  tmqGetDefaultProfile(&type, untouched);
  EXPECT_EQ(std::string(untouched), "kept");
}

TEST_F(AdminStandIn, WithoutAStoreItUsesTypeOneAndAProfilesFolderOfTheUsersState) {
  // A copy of the library in a folder of its own, so that "beside itself" is that folder; on
  // POSIX the state folder is the XDG one, which is made with the folders above it.
  ScopedEnvironment noStore("TMQAD1_INI", "");
  const std::string stateHome = temp_.file("home/state");
  ScopedEnvironment state("XDG_STATE_HOME", stateHome);
  const std::string library = temp_.file(testsupport::libraryFile("admin"));
  ASSERT_TRUE(testsupport::copyFile(
      testsupport::joinPath(testsupport::executableFolder(), testsupport::libraryFile("tmqad1")), library));
  const testsupport::LoadedLibrary module(library);
  ASSERT_TRUE(module.loaded()) << library;
  // Both plain functions fill a path buffer and an integer.
  using PathQuery = int32_t (*)(int32_t*, char*);
  const auto getDefaultProfile = reinterpret_cast<PathQuery>(module.entry(27, "tmqGetDefaultProfile"));
  const auto getProfileDirectory = reinterpret_cast<PathQuery>(module.entry(23, "tmqGetProfileDirectory"));
  ASSERT_NE(getDefaultProfile, nullptr);
  ASSERT_NE(getProfileDirectory, nullptr);

  int32_t type = 0;
  char file[kAdministrationPathSize] = "kept";
  getDefaultProfile(&type, file);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(std::string(file), "kept") << "no default profile file";
  int32_t reserved = 0;
  char directory[kAdministrationPathSize] = {};
  getProfileDirectory(&reserved, directory);
  const std::string profiles =
      testsupport::joinPath(testsupport::standInStateFolder(temp_.path(), stateHome), "Profiles");
  EXPECT_EQ(std::string(directory), profiles);
  EXPECT_TRUE(testsupport::isFolder(profiles)) << "created when missing";
}

}  // namespace
