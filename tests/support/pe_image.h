// Reads the export and import tables of a built PE file, as a loader would see them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PeTables {
  bool valid = false;
  std::string exportedName;  // the DLL name that the export table records
  uint32_t ordinalBase = 0;
  std::vector<uint32_t> exportAddresses;  // one per slot from the base on; 0 is an empty slot
  std::vector<bool> exportIsCode;         // per slot: the address lies in an executable section
  uint32_t nameCount = 0;                 // entries of the name table
  std::vector<std::string> importedLibraries;
};

PeTables readPeTables(const std::string& path);

}  // namespace testsupport
