// The stand-in fixture with an install directory of the test's own: the empty folder `suite`,
// which the core stand-in gives as the suite's install directory.
#pragma once

#include <string>

#include "tests/support/standin_fixture.h"

namespace testsupport {

class InstallDirectoryTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    installDirectory_ = temp().file("suite");
    makeFolder(installDirectory_);
    setCore("Directories", "Install", installDirectory_.c_str());
  }

  std::string installDirectory_;
};

}  // namespace testsupport
