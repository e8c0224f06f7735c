// The tests' own temporary folders, paths and registry: a test fails, rather than hangs, when no
// folder can be created, and what a test sets in the registry is put back after it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/registry.h"
#include "tests/support/registry_value.h"
#include "tests/support/test_files.h"

namespace {

using testsupport::RegistryRoot;

TEST(TempDir, GivesAFreshFolderAndRemovesItWithItsFiles) {
  std::string path;
  {
    testsupport::TempDir temp;
    path = temp.path();
    ASSERT_FALSE(path.empty());
    testsupport::makeFolder(temp.file("inner"));
    testsupport::writeTextFile(temp.file("inner/a.txt"), "x");
    EXPECT_EQ(testsupport::readTextFile(path + testsupport::pathSeparator() + "inner" + testsupport::pathSeparator() +
                                        "a.txt"),
              "x");
  }
  EXPECT_FALSE(testsupport::fileExists(path));
}

TEST(TempDir, FailsTheTestWhenNoFolderCanBeCreated) {
  // The temporary folder is taken from TMP on Windows and TMPDIR on POSIX as it stands; a folder
  // below a missing one can never be created.
  const std::string missing = testsupport::joinPath(testsupport::executableFolder(), "nonexistent-tmq-folder/below");
  testsupport::ScopedEnvironment tmp("TMP", missing);
  testsupport::ScopedEnvironment tmpdir("TMPDIR", missing);
  std::string path = "unset";
  EXPECT_NONFATAL_FAILURE(
      {
        testsupport::TempDir temp;
        path = temp.path();
      },
      "no temporary folder could be created");
  EXPECT_EQ(path, "");
}

TEST(ScopedEnvironment, SetsAndRemovesAVariableAndRestoresIt) {
  testsupport::setEnvironmentValue("TMQ_TEST_VARIABLE", "before");
  {
    testsupport::ScopedEnvironment set("TMQ_TEST_VARIABLE", "during");
    EXPECT_EQ(testsupport::environmentValue("TMQ_TEST_VARIABLE"), "during");
    {
      testsupport::ScopedEnvironment removed("TMQ_TEST_VARIABLE", nullptr);
      EXPECT_EQ(testsupport::environmentValue("TMQ_TEST_VARIABLE"), std::nullopt);
    }
    EXPECT_EQ(testsupport::environmentValue("TMQ_TEST_VARIABLE"), "during");
  }
  EXPECT_EQ(testsupport::environmentValue("TMQ_TEST_VARIABLE"), "before");
  testsupport::setEnvironmentValue("TMQ_TEST_VARIABLE", nullptr);
}

// Tests set up the stand-ins' configuration with these writes; a removal that did nothing would
// leave the value of an earlier case in force. Names match as the profile reads match them.
TEST(SetProfileValue, ANullValueRemovesTheKeyOfItsSectionAndANullKeyTheSection) {
  const testsupport::TempDir temp;
  const std::string file = temp.file("values.ini");
  testsupport::writeTextFile(file, testsupport::crlfLines({"[One]", " Key = 1", "7 = 1", "Other=2", "[Two]", "Key=3"}));
  testsupport::setProfileValue(file, "one", "KEY", nullptr);
  testsupport::setProfileValue(file, "One", "7", nullptr);
  EXPECT_EQ(testsupport::profileValue(file, "One", "Key"), std::nullopt);
  EXPECT_EQ(testsupport::profileValue(file, "One", "7"), std::nullopt);
  EXPECT_EQ(testsupport::profileValue(file, "One", "Other"), "2");
  EXPECT_EQ(testsupport::profileValue(file, "Two", "Key"), "3") << "the key of another section stays";
  testsupport::setProfileValue(file, "TWO", nullptr, nullptr);
  EXPECT_EQ(testsupport::profileValue(file, "Two", "Key"), std::nullopt);
  EXPECT_EQ(testsupport::readTextFile(file), testsupport::crlfLines({"[One]", "Other=2"}));
  testsupport::setProfileValue(file, "Two", "Key", "4");
  EXPECT_EQ(testsupport::profileValue(file, "Two", "Key"), "4");
  // A section whose last key goes keeps its header.
  testsupport::setProfileValue(file, "One", "Other", nullptr);
  EXPECT_NE(testsupport::readTextFile(file).find("[One]\r\n"), std::string::npos) << testsupport::readTextFile(file);
  EXPECT_EQ(testsupport::profileValue(file, "One", "Other"), std::nullopt);
  // Removing from a file that is not there makes none.
  testsupport::setProfileValue(temp.file("missing.ini"), "One", "Key", nullptr);
  EXPECT_FALSE(testsupport::fileExists(temp.file("missing.ini")));
}

TEST(ScopedRegistryValue, PutsBackTheValueItReplacedOrRemoved) {
  const std::string key = "Software\\Halvoy\\TestSupport";
  testsupport::removeRegistryKey(RegistryRoot::kCurrentUser, key);
  testsupport::setRegistryValue(RegistryRoot::kCurrentUser, key, "Kept", std::string("\x01\x00\x02", 3),
                                testsupport::kRegistryBinary);
  {
    testsupport::ScopedRegistryValue replaced(RegistryRoot::kCurrentUser, key, "Kept",
                                              testsupport::registryText("new"));
    const testsupport::RegistryValue value = testsupport::registryValue(RegistryRoot::kCurrentUser, key, "kept");
    EXPECT_TRUE(value.present);
    EXPECT_EQ(value.type, testsupport::kRegistryText);
    EXPECT_EQ(value.data, std::string("new\0", 4));
  }
  {
    testsupport::ScopedRegistryValue removed(RegistryRoot::kCurrentUser, key, "Kept");
    EXPECT_FALSE(testsupport::registryValue(RegistryRoot::kCurrentUser, key, "Kept").present);
  }
  {
    testsupport::ScopedRegistryValue added(RegistryRoot::kCurrentUser, key, nullptr, testsupport::registryText("d"));
    EXPECT_EQ(testsupport::registryValue(RegistryRoot::kCurrentUser, key, nullptr).data, std::string("d\0", 2));
  }
  EXPECT_FALSE(testsupport::registryValue(RegistryRoot::kCurrentUser, key, nullptr).present);
  const testsupport::RegistryValue kept = testsupport::registryValue(RegistryRoot::kCurrentUser, key, "Kept");
  EXPECT_EQ(kept.type, testsupport::kRegistryBinary);
  EXPECT_EQ(kept.data, std::string("\x01\x00\x02", 3));
  testsupport::removeRegistryKey(RegistryRoot::kCurrentUser, key);
  EXPECT_FALSE(testsupport::registryValue(RegistryRoot::kCurrentUser, key, "Kept").present);
}

// What the support sets is what the module's own registry reads find, types and bytes as set
// (on POSIX through the registry file it writes).
TEST(ScopedRegistryValue, TheModulesRegistryReadFindsWhatWasSet) {
  const std::string key = "Software\\Halvoy\\TestSupport\\Read";
  struct Case {
    const char* name;
    std::string data;
    uint32_t type;
  } cases[] = {
      {"Text", testsupport::registryText("C:\\Emu \"dir\""), testsupport::kRegistryText},
      {"Number", std::string("\x41\0\0\0", 4), testsupport::kRegistryNumber},
      {"Empty", "", testsupport::kRegistryBinary},
      {"High bytes", "\xe9\xff\x80", testsupport::kRegistryBinary},
      {nullptr, testsupport::registryText("default"), testsupport::kRegistryText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(default)");
    testsupport::ScopedRegistryValue value(RegistryRoot::kLocalMachine, key, c.name, c.data, c.type);
    char buffer[64] = {};
    const platform::RegistryRead read = platform::readRegistryValue(
        platform::RegistryRoot::LocalMachine, key.c_str(), c.name, platform::kRegistryRead, buffer, sizeof buffer);
    EXPECT_TRUE(read.keyOpened);
    ASSERT_TRUE(read.valueRead);
    EXPECT_EQ(read.type, c.type);
    EXPECT_EQ(std::string(buffer, read.dataSize), c.data);
  }
  testsupport::removeRegistryKey(RegistryRoot::kLocalMachine, key);
  char buffer[64] = {};
  EXPECT_FALSE(platform::readRegistryValue(platform::RegistryRoot::LocalMachine, key.c_str(), nullptr,
                                           platform::kRegistryRead, buffer, sizeof buffer)
                   .keyOpened);
}

}  // namespace
