/*
 * Parses the bytes of a PE file without loading it, going from the DOS header through the NT
 * headers and the section table to the exports and imports. Structures are copied out by
 * Image::read, and when one does not fit in the file, readPeTables returns what it has so far with
 * valid still false.
 */
#include "tests/support/pe_image.h"

#include <cstring>

#include <windows.h>

#include "tests/support/test_files.h"

namespace testsupport {
namespace {

class Image {
 public:
  // The added zero byte stops textAt at the end of the file when a text there has no terminator.
  explicit Image(const std::string& bytes) : bytes_(bytes.begin(), bytes.end()) { bytes_.push_back('\0'); }

  template <typename T>
  bool read(uint32_t offset, T* value) const {
    // The subtraction cannot wrap after the first test, whereas offset + sizeof(T) could wrap in
    // 32 bits.
    if (offset >= bytes_.size() || bytes_.size() - offset < sizeof(T)) return false;
    std::memcpy(value, bytes_.data() + offset, sizeof(T));
    return true;
  }

  std::string textAt(uint32_t offset) const {
    if (offset >= bytes_.size()) return std::string();
    return std::string(bytes_.data() + offset);
  }

 private:
  std::vector<char> bytes_;  // the file, with a zero byte after it
};

}  // namespace

PeTables readPeTables(const std::string& path) {
  PeTables tables;
  const Image image(readTextFile(path));
  IMAGE_DOS_HEADER dos;
  IMAGE_NT_HEADERS32 nt;
  if (!image.read(0, &dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return tables;
  if (!image.read(dos.e_lfanew, &nt) || nt.Signature != IMAGE_NT_SIGNATURE) return tables;

  std::vector<IMAGE_SECTION_HEADER> sections(nt.FileHeader.NumberOfSections);
  // The section table follows the optional header, whose size is taken from the file header.
  const uint32_t sectionTable =
      dos.e_lfanew + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
  for (size_t i = 0; i < sections.size(); ++i)
    if (!image.read(sectionTable + i * sizeof(IMAGE_SECTION_HEADER), &sections[i])) return tables;
  // Turns an address relative to the loaded image into a file offset: with a section at 0x2000
  // whose data starts at 0x600 in the file, 0x2010 gives 0x610. An address outside the sections
  // gives UINT32_MAX, which lies past the end, so that read fails and textAt gives an empty text.
  auto fileOffset = [&](uint32_t rva) -> uint32_t {
    for (const IMAGE_SECTION_HEADER& section : sections)
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.Misc.VirtualSize)
        return rva - section.VirtualAddress + section.PointerToRawData;
    return UINT32_MAX;
  };
  auto isCode = [&](uint32_t rva) {
    for (const IMAGE_SECTION_HEADER& section : sections)
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.Misc.VirtualSize)
        return (section.Characteristics & IMAGE_SCN_MEM_EXECUTE) != 0;
    return false;
  };

  const IMAGE_DATA_DIRECTORY& exportDirectory = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (exportDirectory.VirtualAddress != 0) {
    IMAGE_EXPORT_DIRECTORY exports;
    if (!image.read(fileOffset(exportDirectory.VirtualAddress), &exports)) return tables;
    tables.exportedName = image.textAt(fileOffset(exports.Name));
    tables.ordinalBase = exports.Base;
    tables.nameCount = exports.NumberOfNames;
    for (uint32_t i = 0; i < exports.NumberOfFunctions; ++i) {
      uint32_t address = 0;
      if (!image.read(fileOffset(exports.AddressOfFunctions) + i * 4, &address)) return tables;
      // Empty slots are kept as 0, so that index i stays the entry of ordinalBase + i.
      tables.exportAddresses.push_back(address);
      tables.exportIsCode.push_back(isCode(address));
    }
  }

  const IMAGE_DATA_DIRECTORY& importDirectory = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (uint32_t offset = fileOffset(importDirectory.VirtualAddress);; offset += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    IMAGE_IMPORT_DESCRIPTOR descriptor;
    if (!image.read(offset, &descriptor)) return tables;
    // The import list carries no count; a descriptor without a name ends it.
    if (descriptor.Name == 0) break;
    tables.importedLibraries.push_back(image.textAt(fileOffset(descriptor.Name)));
  }
  tables.valid = true;
  return tables;
}

}  // namespace testsupport
