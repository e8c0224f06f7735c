// The system's own workstation-profile names, for an arbitrary system name and profile folder,
// against the rules stated on their own (fuzz/path_rules.h): a numbered name is made exactly
// when the system name is one plain file name, the folder is given and the name fits a path
// (otherwise the launch names no new profile); every name made lies directly in the folder and
// fits a path, and one not made leaves the output alone.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "emulator/profile_name.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/path_rules.h"

namespace {

const char kUntouched[] = "<untouched>";

std::string expectedLeaf(const std::string& systemName, unsigned number) {
  return systemName + (number >= 2 ? " (" + std::to_string(number) + ")" : "") + ".ws";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const char separator = input.ConsumeBool() ? '\\' : '/';
  const bool nullFolder = input.ConsumeBool();
  const bool deviceNamesReserved = input.ConsumeBool();
  const unsigned anyNumber = input.ConsumeIntegral<unsigned>();
  const std::string folder = fuzz::asCallerText(input.ConsumeRandomLengthString());
  const std::string systemName = fuzz::asCallerText(input.ConsumeRemainingBytesAsString());
  const char* folderArgument = nullFolder ? nullptr : folder.c_str();
  const std::string given = nullFolder ? std::string() : folder;

  const bool plain = fuzz::isPlainByTheRules(systemName, deviceNamesReserved);
  const auto fitsAPath = [&](unsigned number) {
    return given.size() + 1 + expectedLeaf(systemName, number).size() + 1 <= 260;
  };
  // The bounds of both loops that take these names (new profiles up to 99, copies up to 999).
  for (unsigned number : {1u, 2u, 9u, 10u, 99u, 100u, 999u, anyNumber}) {
    std::string name = kUntouched;
    const bool made =
        tmquivw::numberedProfileName(folderArgument, systemName.c_str(), number, &name, separator, deviceNamesReserved);
    FUZZ_REQUIRE(made == (plain && !given.empty() && fitsAPath(number)));
    if (!made) {
      FUZZ_REQUIRE(name == kUntouched);
      continue;
    }
    FUZZ_REQUIRE(name.size() + 1 <= 260);
    // Joined with the separator even after one: a doubled separator still names the same folder.
    fuzz::requireDirectlyInFolder(given + separator, separator, name, expectedLeaf(systemName, number),
                                  deviceNamesReserved);
  }
  return 0;
}
