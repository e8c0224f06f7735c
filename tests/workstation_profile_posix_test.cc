// startLmrTerm's copy of a workstation-profile template where only POSIX can show it: Wine's
// private-profile writes report success on a full disk, so a host name that cannot be written
// into the copy is seen by the POSIX engine alone.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/emulator_fixture.h"
#include "tests/support/full_disk.h"
#include "tmquivw/tmquivw.h"

namespace {

class WorkstationProfilePosix : public testsupport::EmulatorTest {};

// The profile folder on a full disk that still takes an empty file: the copy of an empty
// template is made, its host name cannot be written, and the copy goes again; the launch is
// given up with nothing recorded, as it would start the template's host.
TEST_F(WorkstationProfilePosix, ACopyWhoseHostNameCannotBeWrittenIsRemovedAndStartsNothing) {
  const testsupport::ScopedFullDisk disk("copies");
  if (!disk.mounted()) GTEST_SKIP() << "could not mount a small tmpfs (needs root)";
  const std::string templateFile = temp().file("template.ws");
  testsupport::writeTextFile(templateFile, "");
  setAdmin("Defaults", "ProfileType", "2");
  setAdmin("Defaults", "ProfileFile", templateFile.c_str());
  setAdmin("Defaults", "ProfileDirectory", disk.folder().c_str());
  startLmrTerm("ABC", nullptr, 1);
  EXPECT_FALSE(testsupport::fileExists(testsupport::joinPath(disk.folder(), "ABC.ws"))) << "the copy is removed";
  EXPECT_EQ(ordinalsOf("tmqad1"), (std::vector<int>{10, 20, 27, 23, 22})) << "nothing recorded";
  EXPECT_TRUE(ordinalsOf("tmqcore", {17}).empty()) << "the launch went on after the copy";
  EXPECT_TRUE(launchesBeforeSentinel().empty());
}

}  // namespace
