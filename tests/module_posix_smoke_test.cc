// A few exports of libtmquivw.so called natively, with the stand-ins beside it configured: the
// navigator started through the recorder, a shortcut on an XDG desktop, a record saved and
// loaded through the exported class.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/desktop_folder.h"
#include "tests/support/test_files.h"
#include "tmquivw/pi_ui_kvl.h"
#include "tmquivw/tmquivw.h"

namespace {

class ModulePosixSmoke : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes GoogleTest skip the test body, so no export runs without a folder
    // of its own.
    ASSERT_FALSE(folder_.path().empty());
    const std::string core = folder_.file("tmqcore.ini");
    testsupport::writeTextFile(core, "[Directories]\r\nInstall=" + std::string(TMQ_BIN_DIR) +
                                         "\r\n[Trace]\r\nFile=" + folder_.file("trace.log") + "\r\n");
    // The final 1 replaces the value an earlier test left, which names that test's folder. setenv
    // copies the text, so the temporary strings need to live only for the call.
    ASSERT_EQ(setenv("TMQCORE_INI", core.c_str(), 1), 0);
    ASSERT_EQ(setenv("TMQ_LAUNCH_LOG", folder_.file("launch.log").c_str(), 1), 0);
  }
  testsupport::TempDir folder_;
};

TEST_F(ModulePosixSmoke, StartNvgStartsTheNavigatorInTheInstallDirectoryWithTheSystemName) {
  EXPECT_EQ(startNvg("SYS1", 1), 0);
  // The line comes from the started process, not from startNvg, so it may appear after the call
  // has returned.
  const std::vector<std::string> lines = testsupport::waitForLines(folder_.file("launch.log"), 1);
  ASSERT_EQ(lines.size(), 1u) << "the navigator did not record its start";
  const std::vector<std::string> fields = testsupport::splitFields(lines[0]);
  ASSERT_EQ(fields.size(), 5u) << lines[0];
  EXPECT_EQ(fields[0], "tmqunnav");
  EXPECT_EQ(fields[1], TMQ_BIN_DIR);
  EXPECT_EQ(fields[4], "/s=SYS1");
}

// The suite's own emulator in a folder whose name is not upper case: the session program is
// started from the folder as it is spelt, also when the cut before "PRIVATE" shortens it.
TEST_F(ModulePosixSmoke, StartLmrTermStartsTheSessionProgramFromTheEmulatorFolderAsItIsSpelt) {
  struct Case {
    const char* install;
    const char* sessionFolder;
  };
  // In the second case the path is cut before "private", found whatever its case, so
  // "Mixed/private/inner" leaves "Mixed".
  for (const Case& c : {Case{"suite", "suite/Emulator"}, Case{"Mixed/private/inner", "Mixed"}}) {
    SCOPED_TRACE(c.install);
    const std::string install = folder_.file(c.install);
    const std::string session = folder_.file(c.sessionFolder);
    // The second case gets an Emulator folder too, but no lumsess in it: a start that ignored the
    // cut would find no program there.
    std::filesystem::create_directories(install + "/Emulator");
    std::filesystem::create_directories(session);
    std::filesystem::copy_file(std::string(TMQ_BIN_DIR) + "/lumsess", session + "/lumsess",
                               std::filesystem::copy_options::overwrite_existing);
    // Each case has its own log, so waiting for one line cannot be satisfied by the previous
    // case's launch. The second log lies in Mixed/private, which must already have been created.
    const std::string launches = folder_.file(std::string(c.install) + ".log");
    ASSERT_EQ(setenv("TMQ_LAUNCH_LOG", launches.c_str(), 1), 0);
    testsupport::writeTextFile(folder_.file("tmqcore.ini"),
                               "[Settings]\r\n17=1\r\n[Directories]\r\nInstall=" + install + "\r\n");
    const std::string profile = folder_.file("given.ws");
    testsupport::writeTextFile(profile, "[TelnetT7K]\r\nHostName=host1\r\n");

    EXPECT_EQ(startLmrTerm("SYS1", profile.c_str(), 1), 0);
    const std::vector<std::string> lines = testsupport::waitForLines(launches, 1);
    ASSERT_EQ(lines.size(), 1u) << "the session program did not record its start";
    const std::vector<std::string> fields = testsupport::splitFields(lines[0]);
    ASSERT_GE(fields.size(), 8u) << lines[0];
    EXPECT_EQ(fields[3], "host1");
    EXPECT_EQ(fields[6], session + "/lumsess");
    EXPECT_EQ(fields[7], profile);
  }
}

TEST_F(ModulePosixSmoke, CreateSystemShortcutWritesOnTheXdgDesktopAndLoadGivesTheValuesBack) {
  const std::string desktop = folder_.file("Bureau");
  std::filesystem::create_directories(desktop);
  const testsupport::ScopedDesktopFolder desktopFolder(desktop);
  char name[64];
  char path[260];
  // The second pass finds the first file still there, so the same request gets the name "Payroll
  // (2)" instead of overwriting it.
  for (const char* expected : {"Payroll", "Payroll (2)"}) {
    ASSERT_EQ(createSystemShortcut("Payroll", "ENV1", "SYS1", 2, "tmqprobe %s", "Probe", 0, "p1.ws", name, path), 0u);
    EXPECT_STREQ(name, expected);
    EXPECT_EQ(std::string(path), desktop + "/" + expected + ".KVL");
  }
  // The buffer still holds the second pass's result, so this loads "Payroll (2).KVL".
  PiUiKVL record{PiString(path)};
  EXPECT_EQ(record.load(), 0u);
  EXPECT_STREQ(record.getEnvironment().text(), "ENV1");
  EXPECT_STREQ(record.getSystemName().text(), "SYS1");
  EXPECT_EQ(record.getDefaultView(), 2);
  EXPECT_STREQ(record.getOtherViewCmd().text(), "tmqprobe %s");
  EXPECT_STREQ(record.getOtherViewMenu().text(), "Probe");
  // createSystemShortcut was given "p1.ws" and stores it in upper case; the record's own setter,
  // tested below, keeps "ws.ws" as given.
  EXPECT_STREQ(record.getEmulatorProfile().text(), "P1.WS");
}

TEST_F(ModulePosixSmoke, ARecordSavedAndLoadedThroughTheExportedClassKeepsEveryValue) {
  const std::string file = folder_.file("Saved.KVL");
  PiUiKVL saved{PiString(file.c_str())};
  // Outer blanks and enclosing quotes are what a reader of text settings might strip, so both must
  // survive the file.
  saved.setEnvironment(" padded ");
  saved.setSystemName("\"quoted\"");
  saved.setDefaultView(7);
  saved.setOtherViewCmd("/opt/prog --flag");
  saved.setOtherViewMenu("");
  saved.setEmulatorProfile("ws.ws");
  ASSERT_EQ(saved.save(), 0u);
  // A second object is used so that the values compared can come only from the file.
  PiUiKVL loaded{PiString(file.c_str())};
  ASSERT_EQ(loaded.load(), 0u);
  EXPECT_STREQ(loaded.getEnvironment().text(), " padded ");
  EXPECT_STREQ(loaded.getSystemName().text(), "\"quoted\"");
  EXPECT_EQ(loaded.getDefaultView(), 7);
  EXPECT_STREQ(loaded.getOtherViewCmd().text(), "/opt/prog --flag");
  EXPECT_STREQ(loaded.getOtherViewMenu().text(), "");
  EXPECT_STREQ(loaded.getEmulatorProfile().text(), "ws.ws");
}

}  // namespace
