#include "tests/support/standin_fixture.h"

namespace testsupport {

void StandInTest::SetUp() {
  environment_.push_back(std::make_unique<ScopedEnvironment>("TMQCORE_INI", coreIni()));
  environment_.push_back(std::make_unique<ScopedEnvironment>("TMQ_CALL_LOG", callLog()));
  environment_.push_back(std::make_unique<ScopedEnvironment>("TMQ_LAUNCH_LOG", launchLog()));
  setCore("Settings", "17", "1");
  setCore("Settings", "7", "0");
  setCore("Directories", "Install", executableFolder().c_str());
  setCore("Directories", "MessageModule", executableFolder().c_str());
  setCore("Trace", "File", traceFile().c_str());
  setCore("MessageBox", "Show", "0");
}

void StandInTest::setCore(const std::string& section, const std::string& key, const char* value) {
  setProfileValue(coreIni(), section, key.c_str(), value);
}

std::vector<std::string> StandInTest::calls(const std::string& library) const {
  std::vector<std::string> selected;
  // The tab belongs to the comparison, so tmqad1 does not also select lines of a library named
  // tmqad10.
  for (const std::string& line : readLines(callLog()))
    if (line.compare(0, library.size() + 1, library + "\t") == 0) selected.push_back(line);
  return selected;
}

std::vector<std::vector<std::string>> StandInTest::waitForLaunches(size_t count) const {
  std::vector<std::vector<std::string>> launches;
  // On a timeout fewer than count entries come back, so the caller has to check the size.
  for (const std::string& line : waitForLines(launchLog(), count)) launches.push_back(splitFields(line));
  return launches;
}

}  // namespace testsupport
