// Workstation profiles as the emulator launch writes, copies and checks them, through
// startLmrTerm's ordinal: the files themselves, the numbered names, and the missing-profile
// warning built from the message module's strings.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/emulator_fixture.h"
#include "tests/support/full_disk.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::joinPath;
using testsupport::profileValue;
using testsupport::readTextFile;
using testsupport::writeTextFile;

constexpr char kWarningCaption[] = "Workstation profile missing";
constexpr char kWarningText[] =
    "The workstation profile for this system could not be found. "
    "Check the emulator's profile directory and start the view again.";

// The process's working directory, changed for the life of the object.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

class WorkstationProfile : public testsupport::EmulatorTest {
 protected:
  // The template of type 2, so that copies are made from a file of the test's own.
  std::string useTemplate(const std::string& content) {
    const std::string file = temp().file("template.ws");
    writeTextFile(file, content);
    setAdmin("Defaults", "ProfileType", "2");
    setAdmin("Defaults", "ProfileFile", file.c_str());
    return file;
  }
  std::vector<std::string> messageBoxLines() const {
    std::vector<std::string> lines;
    for (const std::string& line : traceLines())
      if (line.rfind("MessageBox\t", 0) == 0) lines.push_back(line);
    return lines;
  }
  std::string numbered(const std::string& system, int n) const {
    return profilePath(system + (n == 1 ? "" : " (" + std::to_string(n) + ")") + ".ws");
  }
};

TEST_F(WorkstationProfile, ANewProfileHoldsItsSectionsAndKeysInOrder) {
  registerEmulator("C:\\Unused", "57");  // only its version counts with the suite's emulator
  startLmrTerm("ABC", nullptr, 1);
  ASSERT_EQ(waitForSessions(1).size(), 1u);
  EXPECT_EQ(profileLines(profilePath("ABC.ws")),
            (std::vector<std::string>{"[Profile]", "ID=WS", "Description=", "Version=7", "[Translation]",
                                      "ZyntorDefaultView=Y", "DefaultView=", "ZyntorDefaultDBCS=Y", "DefaultDBCS=",
                                      "[Communication]", "AutoConnect=Y", "Link=telnetT7K", "Session=T7K",
                                      "ForceConfigPanel=YES", "[TelnetT7K]", "HostName=ABC", "Security=QRDAL"}));
}

// A new numbered profile is written in one go; a recorded profile that has gone is written anew
// key by key, with "ForceConfigPanel" after the others. Both leave the same bytes.
TEST_F(WorkstationProfile, ANewProfileInOneWriteHoldsTheBytesOfTheKeyByKeyWrites) {
  for (const char* versionNumber : {"57", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(versionNumber ? versionNumber : "no version");
    removeRegistryKey(testsupport::kVersionNumberKey);
    if (versionNumber) registerEmulator("C:\\Unused", versionNumber);
    const std::string keyByKey = profilePath(std::string("gone") + (versionNumber ? versionNumber : "") + ".ws");
    setAdmin("Profiles", "ABC", keyByKey.c_str());
    startLmrTerm("ABC", nullptr, 1);
    setAdmin("Profiles", "ABC", nullptr);
    testsupport::removeFile(numbered("ABC", 1));
    startLmrTerm("ABC", nullptr, 1);
    const std::string inOneWrite = readTextFile(numbered("ABC", 1));
    EXPECT_NE(inOneWrite.find("ForceConfigPanel=YES\r\n"), std::string::npos) << inOneWrite;
    EXPECT_EQ(inOneWrite, readTextFile(keyByKey));
  }
  EXPECT_EQ(waitForSessions(4).size(), 4u);
}

TEST_F(WorkstationProfile, TheVersionKeyFollowsTheRegisteredVersionAndIsLeftOutForNone) {
  struct Case {
    const char* versionNumber;  // null: not registered
    std::optional<std::string> version;
  } cases[] = {{"55", "5"}, {"59", "9"}, {"575", "7"}, {"60", std::nullopt}, {nullptr, std::nullopt}};
  int system = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.versionNumber ? c.versionNumber : "not registered");
    removeRegistryKey(testsupport::kVersionNumberKey);
    if (c.versionNumber) registerEmulator("C:\\Unused", c.versionNumber);
    const std::string name = "V" + std::to_string(++system);
    startLmrTerm(name.c_str(), nullptr, 1);
    ASSERT_EQ(waitForSessions(system).size(), static_cast<size_t>(system));
    EXPECT_EQ(profileValue(profilePath(name + ".ws"), "Profile", "Version"), c.version);
    EXPECT_EQ(profileValue(profilePath(name + ".ws"), "Profile", "ID"), "WS");
  }
}

TEST_F(WorkstationProfile, ACopyKeepsTheTemplateAndNamesTheSystemAsItsHost) {
  const std::string content = "[Own]\r\nKey=1\r\n[TelnetT7K]\r\nHostName=OTHER\r\nPort=23\r\n";
  const std::string file = useTemplate(content);
  writeTextFile(numbered("ABC", 1), "[Taken]\r\n");
  startLmrTerm("ABC", nullptr, 1);
  const auto sessions = waitForSessions(1);
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0].arguments.back(), numbered("ABC", 2));
  EXPECT_EQ(profileLines(numbered("ABC", 2)),
            (std::vector<std::string>{"[Own]", "Key=1", "[TelnetT7K]", "HostName=ABC", "Port=23"}));
  EXPECT_EQ(readTextFile(file), content) << "the template itself stays as it was";
  EXPECT_EQ(readTextFile(numbered("ABC", 1)), "[Taken]\r\n");
}

TEST_F(WorkstationProfile, NoFreeNameAmongTheNineHundredAndNinetyNineCopiesNothing) {
  useTemplate("[TelnetT7K]\r\nHostName=OTHER\r\n");
  for (int n = 1; n <= 999; ++n) writeTextFile(numbered("ABC", n), "");
  startLmrTerm("ABC", nullptr, 1);
  EXPECT_TRUE(launchesBeforeSentinel().empty());
  EXPECT_EQ(emulatorTraceLines().size(), 2u) << "no third trace line";
  EXPECT_EQ(readTextFile(numbered("ABC", 999)), "") << "no file was changed";
  EXPECT_FALSE(testsupport::fileExists(numbered("ABC", 1000)));
  EXPECT_EQ(ordinalsOf("tmqad1"), (std::vector<int>{10, 20, 27, 23, 22}));
  EXPECT_TRUE(ordinalsOf("tmqcore", {17}).empty());
}

TEST_F(WorkstationProfile, AFailedCopyIsAFailureAndStartsNothing) {
  useTemplate("[TelnetT7K]\r\nHostName=OTHER\r\n");
  setAdmin("Defaults", "ProfileDirectory", temp().file("no such folder").c_str());
  startLmrTerm("ABC", nullptr, 1);
  EXPECT_TRUE(launchesBeforeSentinel().empty());
  EXPECT_TRUE(ordinalsOf("tmqcore", {17}).empty()) << "the launch went on after the copy";
  EXPECT_EQ(emulatorTraceLines().size(), 2u);
  EXPECT_TRUE(messageBoxLines().empty()) << "a failed copy shows no warning";
}

TEST_F(WorkstationProfile, AProfileThatCannotBeWrittenShowsTheWarningAndStartsNothing) {
  // No template and a profile folder that does not exist: the new profile cannot be written.
  setAdmin("Defaults", "ProfileDirectory", temp().file("no such folder").c_str());
  startLmrTerm("ABC", nullptr, 1);
  EXPECT_EQ(messageBoxLines(),
            (std::vector<std::string>{std::string("MessageBox\t") + kWarningCaption + "\t" + kWarningText + "\t48"}));
  const std::vector<std::string> boxes = callsOf("tmqcore");
  ASSERT_FALSE(boxes.empty());
  // The message module is asked for, and freed, before the box: the box comes last.
  EXPECT_EQ(boxes.back().rfind("1452\t0\t", 0), 0u) << boxes.back();
  EXPECT_EQ(ordinalsOf("tmqcore", {1948, 1452}), (std::vector<int>{1948, 1452}));
  EXPECT_EQ(emulatorTraceLines().size(), 2u);
  EXPECT_EQ(ordinalsOf("tmqad1"), (std::vector<int>{10, 20, 27, 23, 22})) << "nothing recorded";
  EXPECT_TRUE(launchesBeforeSentinel().empty());
}

// The profile folder on a full disk: the claim succeeds, its one write fails, and the claimed
// file goes again, so the check finds no profile, warns, and the launch is given up.
TEST_F(WorkstationProfile, AProfileWhoseWriteFailsOnAFullDiskIsRemovedAndStartsNothing) {
  const testsupport::ScopedFullDisk disk("profiles");
  if (!disk.mounted()) GTEST_SKIP() << "could not mount a small tmpfs (needs root)";
  setAdmin("Defaults", "ProfileDirectory", disk.folder().c_str());
  startLmrTerm("ABC", nullptr, 1);
  EXPECT_FALSE(testsupport::fileExists(joinPath(disk.folder(), "ABC.ws"))) << "the claimed file is removed";
  EXPECT_EQ(messageBoxLines(),
            (std::vector<std::string>{std::string("MessageBox\t") + kWarningCaption + "\t" + kWarningText + "\t48"}));
  EXPECT_EQ(emulatorTraceLines().size(), 2u) << "no cmd: line";
  EXPECT_EQ(ordinalsOf("tmqad1"), (std::vector<int>{10, 20, 27, 23, 22})) << "nothing recorded";
  EXPECT_TRUE(launchesBeforeSentinel().empty());
}

TEST_F(WorkstationProfile, ARecordedProfileThatCannotBeWrittenAnewShowsTheWarning) {
  // A folder stands where the recorded profile should be: it is no profile, and none can be
  // written there.
  const std::string folder = profilePath("folder.ws");
  testsupport::makeFolder(folder);
  setAdmin("Profiles", "ABC", folder.c_str());
  startLmrTerm("ABC", nullptr, 1);
  EXPECT_EQ(messageBoxLines().size(), 1u);
  EXPECT_TRUE(launchesBeforeSentinel().empty());
}

TEST_F(WorkstationProfile, WithoutTheMessageModuleTheWarningIsNotShown) {
  const std::string emptyFolder = temp().file("no module here");
  testsupport::makeFolder(emptyFolder);
  setCore("Directories", "MessageModule", emptyFolder.c_str());
  setAdmin("Defaults", "ProfileDirectory", temp().file("no such folder").c_str());
  startLmrTerm("ABC", nullptr, 1);
  EXPECT_TRUE(messageBoxLines().empty());
  EXPECT_EQ(ordinalsOf("tmqcore", {1948, 1452}), (std::vector<int>{1948}));
  EXPECT_TRUE(launchesBeforeSentinel().empty()) << "the launch is given up all the same";
}

TEST_F(WorkstationProfile, AMessageModulePathLongerThanAPlatformPathIsNotLoaded) {
  setAdmin("Defaults", "ProfileDirectory", temp().file("no such folder").c_str());
  const std::string module = joinPath(testsupport::executableFolder(), "TMQCOMSG.DLL");
  // The folder, a separator and "TMQCOMSG.DLL": 259 characters load, 260 are not handed on.
  for (const size_t pathLength : {259u, 260u}) {
    SCOPED_TRACE(pathLength);
    const std::string folder = temp().file(std::string(pathLength - 13 - temp().path().size() - 1, 'm'));
    testsupport::makeFolder(folder);
    const std::string file = joinPath(folder, "TMQCOMSG.DLL");
    ASSERT_EQ(file.size(), pathLength);
    // Windows's own copy cannot make the longer one either; POSIX's can.
    const bool copied = testsupport::copyFile(module, file);
    if (pathLength == 259u) {
      ASSERT_TRUE(copied);
    }
    setCore("Directories", "MessageModule", folder.c_str());
    testsupport::removeFile(traceFile());
    startLmrTerm("ABC", nullptr, 1);
    EXPECT_EQ(messageBoxLines().size(), pathLength == 259u ? 1u : 0u);
  }
}

TEST_F(WorkstationProfile, WhenTheCoreNamesNoFolderTheModuleIsFoundByItsBareName) {
  // The bare name is found beside the module and the test program, where both are built, and
  // not in the working directory, which is elsewhere.
  setCore("Directories", "MessageModule", nullptr);
  setAdmin("Defaults", "ProfileDirectory", temp().file("no such folder").c_str());
  {
    const WorkingDirectory elsewhere(temp().path());
    startLmrTerm("ABC", nullptr, 1);
  }
  EXPECT_EQ(messageBoxLines().size(), 1u);
  ASSERT_FALSE(messageBoxLines().empty());
  EXPECT_NE(messageBoxLines()[0].find(kWarningText), std::string::npos);
  // The folder was asked for with a cleared 268-byte buffer (what the core library left after it
  // failed, then the size it was given and how many of those bytes were zero).
  std::vector<std::string> folderCalls;
  for (const std::string& line : callsOf("tmqcore"))
    if (line.rfind("1948\t", 0) == 0) folderCalls.push_back(line);
  EXPECT_EQ(folderCalls, (std::vector<std::string>{"1948\t\t268\t1\t268\t268"}));
}

}  // namespace
