// profile_saver FILE START_FILE INDEX SAVES: one of several processes that save into one profile
// file at once. It waits until START_FILE holds a line, then makes SAVES saves through the
// platform layer, each one batch of section "Saves" as a record's save is: its own new key
// P<INDEX>K<n>=v<n>, its count P<INDEX>Count=<n> and the key that every process writes,
// Last=P<INDEX>K<n>. Exit code 0 when every save succeeded; else 1, with the failed save's number
// and error on standard output.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/errors.h"
#include "platform/profile.h"
#include "tests/support/test_files.h"

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string file = argv[1];
  const std::string process = "P" + std::string(argv[3]);
  const std::string countKey = process + "Count";
  const int saves = std::atoi(argv[4]);
  if (testsupport::waitForLines(argv[2], 1, 30000).empty()) return 3;
  for (int n = 0; n < saves; ++n) {
    const std::string key = process + "K" + std::to_string(n);
    const std::string value = "v" + std::to_string(n);
    const std::string count = std::to_string(n);
    const platform::ProfileWrite writes[] = {
        {key.c_str(), value.c_str()}, {countKey.c_str(), count.c_str()}, {"Last", key.c_str()}};
    if (!platform::writeProfileStrings("Saves", writes, 3, file.c_str())) {
      std::printf("save %d failed with %u\n", n, platform::lastErrorCode());
      return 1;
    }
  }
  return 0;
}
