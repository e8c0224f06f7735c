// The shortcut name check and the desktop shortcut's candidates, for an arbitrary name and desktop
// folder, against the rules stated on their own (fuzz/path_rules.h): an accepted name is one
// plain file name, and every candidate that composeShortcutCandidates makes of it ("NAME.KVL",
// "NAME (n).KVL" for n of 2 to 99) lies directly in the folder and fits a path; a refused one
// gives 123, no folder 2, a folder too long for the last candidate 206, and no candidates.
// The module's function links no file operation: a refusal cannot have touched a file.
#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "common/file_name.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/path_rules.h"
#include "shortcut/shortcut_candidates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const char separator = input.ConsumeBool() ? '\\' : '/';
  const bool nullName = input.ConsumeBool();
  const bool deviceNamesReserved = input.ConsumeBool();
  const std::string folder = fuzz::asCallerText(input.ConsumeRandomLengthString());
  // A terminated text ends at its first zero byte: that is the name the check sees.
  const std::string name = fuzz::asCallerText(input.ConsumeRemainingBytesAsString());
  const char* nameArgument = nullName ? nullptr : name.c_str();

  const bool plain = !nullName && fuzz::isPlainByTheRules(name, deviceNamesReserved);
  FUZZ_REQUIRE(isPlainFileName(nameArgument, deviceNamesReserved) == plain);

  const tmquivw::ShortcutCandidates candidates =
      tmquivw::composeShortcutCandidates(nameArgument, folder, separator, deviceNamesReserved);
  const std::string joined = folder.empty() || folder.back() == separator ? folder : folder + separator;
  const bool fits = joined.size() + name.size() + std::string(" (99).KVL").size() + 1 <= 260;
  const uint32_t expected = !plain ? 123 : folder.empty() ? 2 : !fits ? 206 : 0;
  FUZZ_REQUIRE(candidates.refusal == expected);
  if (candidates.refusal != 0) {
    FUZZ_REQUIRE(candidates.name.empty() && candidates.folder.empty());
    return 0;
  }
  // The suffixes' forms: none, one digit, two digits, the last.
  for (int n : {1, 2, 9, 10, tmquivw::kLastShortcutCandidate}) {
    const std::string chosen = candidates.nameOf(n);
    FUZZ_REQUIRE(chosen == (n == 1 ? name : name + " (" + std::to_string(n) + ")"));
    const std::string path = candidates.pathOf(n);
    FUZZ_REQUIRE(path.size() + 1 <= 260);
    fuzz::requireDirectlyInFolder(folder, separator, path, chosen + ".KVL", deviceNamesReserved);
  }
  return 0;
}
