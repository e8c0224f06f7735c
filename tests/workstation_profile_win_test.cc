// How the message module of the missing-profile warning is loaded on Windows: as data, so that
// none of its code runs (on POSIX its strings are read from the file's bytes and no code of it
// could run).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/emulator_fixture.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::joinPath;

class WorkstationProfileWin : public testsupport::EmulatorTest {};

TEST_F(WorkstationProfileWin, TheMessageModuleIsLoadedAsDataSoNoCodeOfItRuns) {
  const std::string folder = temp().file("modules");
  testsupport::makeFolder(folder);
  ASSERT_TRUE(testsupport::copyFile(joinPath(testsupport::executableFolder(), "code_message_module.dll"),
                                    joinPath(folder, "TMQCOMSG.DLL")));
  setCore("Directories", "MessageModule", folder.c_str());
  setAdmin("Defaults", "ProfileDirectory", temp().file("no such folder").c_str());
  startLmrTerm("ABC", nullptr, 1);
  std::vector<std::string> messageBoxLines;
  for (const std::string& line : traceLines())
    if (line.rfind("MessageBox\t", 0) == 0) messageBoxLines.push_back(line);
  EXPECT_EQ(messageBoxLines,
            (std::vector<std::string>{"MessageBox\tCaption from code module\tFirst part, second part.\t48"}));
  EXPECT_TRUE(testsupport::readLines(launchLog()).empty()) << "the module's entry point ran";
}

}  // namespace
