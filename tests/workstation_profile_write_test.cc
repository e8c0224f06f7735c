// writeWorkstationProfile itself, built from the module's sources: a launch only writes a profile
// where none opens, so writing into a file that already holds keys of its own is reached here.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emulator/workstation_profile.h"
#include "tests/support/emulator_fixture.h"
#include "tests/support/registry_value.h"
#include "tests/support/standin_fixture.h"

namespace {

using testsupport::RegistryRoot;

class WorkstationProfileWrite : public testsupport::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    testsupport::setRegistryValue(RegistryRoot::kLocalMachine, testsupport::kVersionNumberKey, nullptr,
                                  testsupport::registryText("57"));
  }
  void TearDown() override {
    testsupport::removeRegistryKey(RegistryRoot::kLocalMachine, testsupport::kVersionNumberKey);
    StandInTest::TearDown();
  }
};

TEST_F(WorkstationProfileWrite, AnExistingProfileKeepsItsOtherKeysAndTakesTheListedValues) {
  const std::string profile = temp().file("ABC.ws");
  // Keys of the profile's own in its sections and in one of its own, and listed keys with other
  // values, in another case, and one of them with a value it already has.
  testsupport::writeTextFile(profile,
                             "; kept comment\r\n"
                             "[Own]\r\nKey=1\r\n"
                             "[profile]\r\nid=OLD\r\nVersion=3\r\nColour=blue\r\n"
                             "[Communication]\r\nLink=other\r\nAutoConnect=Y\r\nTimeout=30\r\n"
                             "[TelnetT7K]\r\nHOSTNAME=OTHERHOST\r\nPort=23\r\n");
  tmquivw::writeWorkstationProfile(profile.c_str(), "ABC");

  const std::vector<std::string> expected = {"; kept comment",
                                             "[Own]",
                                             "Key=1",
                                             "[profile]",
                                             "id=WS",
                                             "Version=7",
                                             "Colour=blue",
                                             "Description=",
                                             "[Communication]",
                                             "Link=telnetT7K",
                                             "AutoConnect=Y",
                                             "Timeout=30",
                                             "Session=T7K",
                                             "[TelnetT7K]",
                                             "HOSTNAME=ABC",
                                             "Port=23",
                                             "Security=QRDAL",
                                             "[Translation]",
                                             "ZyntorDefaultView=Y",
                                             "DefaultView=",
                                             "ZyntorDefaultDBCS=Y",
                                             "DefaultDBCS="};
  std::vector<std::string> lines;
  for (const std::string& line : testsupport::readLines(profile))
    if (!line.empty()) lines.push_back(line);
  EXPECT_EQ(lines, expected);
}

}  // namespace
