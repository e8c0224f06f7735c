// The decision of the session launch's way to the system's own profile, with the files it asks
// about: each is asked only where its answer decides, so the launch opens no file it need not.
#include <gtest/gtest.h>

#include <string>

#include "emulator/system_profile_choice.h"

namespace {

using tmquivw::SystemProfileWay;

TEST(SystemProfileChoice, TakesEachWayAskingOnlyTheFilesThatDecide) {
  const struct {
    bool recorded, templateIsDefaultFile, defaultFileOpens, recordedProfileOpens;
    SystemProfileWay way;
    const char* asked;  // d: the default file, r: the recorded profile, in the order asked
  } cases[] = {
      {false, false, true, false, SystemProfileWay::kCopyDefaultFile, "d"},
      {false, true, true, false, SystemProfileWay::kCopyDefaultFile, "d"},
      {false, false, false, true, SystemProfileWay::kWriteNumbered, "d"},
      {false, true, false, true, SystemProfileWay::kWriteNumbered, "d"},
      {true, true, true, true, SystemProfileWay::kCopyDefaultFile, "d"},
      {true, true, false, true, SystemProfileWay::kStartRecorded, "dr"},
      {true, true, false, false, SystemProfileWay::kWriteRecordedAnew, "dr"},
      {true, false, true, true, SystemProfileWay::kStartRecorded, "r"},
      {true, false, true, false, SystemProfileWay::kWriteRecordedAnew, "r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("recorded ") + (c.recorded ? "yes" : "no") + ", template " +
                 (c.templateIsDefaultFile ? "yes" : "no") + ", default opens " + (c.defaultFileOpens ? "yes" : "no") +
                 ", recorded opens " + (c.recordedProfileOpens ? "yes" : "no"));
    std::string asked;
    const SystemProfileWay way = tmquivw::chooseSystemProfileWay(
        c.recorded, c.templateIsDefaultFile,
        [&] {
          asked += 'd';
          return c.defaultFileOpens;
        },
        [&] {
          asked += 'r';
          return c.recordedProfileOpens;
        });
    EXPECT_EQ(way, c.way);
    EXPECT_EQ(asked, c.asked);
  }
}

}  // namespace
