/*
 * Builds a profile's path in a local string and hands it out only once it is known to fit.
 */
#include "emulator/profile_name.h"

#include <cstdio>

#include "common/file_name.h"
#include "suite/emulator_product.h"

namespace tmquivw {

bool numberedProfileName(const char* directory, const char* systemName, unsigned number, std::string* name,
                         char separator, bool deviceNamesReserved) {
  if (directory == nullptr || *directory == '\0' || !isPlainFileName(systemName, deviceNamesReserved)) return false;
  std::string composed = std::string(directory) + separator + systemName;
  if (number >= 2) {
    // The longest suffix of a 32-bit number, " (4294967295)", takes 13 characters, 14 with its
    // terminator.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, " (%u)", number);
    composed += suffix;
  }
  composed += emulator::kProfileExtension;
  if (composed.size() + 1 > kProfilePathSize) return false;
  *name = composed;
  return true;
}

}  // namespace tmquivw
