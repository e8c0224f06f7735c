/*
 * Turns the headers into an Image, then walks the resource directory's three levels (type, block,
 * language) to the block of strings and steps through it to the entry wanted. Addresses found on
 * the way are relative to the loaded image, not to the file, so bytesAt translates them through
 * the section list. The headers are parsed afresh on each call and nothing is kept between calls.
 */
#include "platform/posix/string_resources.h"

#include <cstring>
#include <vector>

#include "platform/posix/utf16_text.h"

namespace platform {

namespace {

constexpr uint32_t kStringResourceType = 6;  // RT_STRING
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kSubdirectoryFlag = 0x80000000;
constexpr uint32_t kNamedEntryFlag = 0x80000000;

// Little-endian reads that refuse anything not wholly inside `bytes`.
bool read16(std::string_view bytes, uint64_t offset, uint32_t& value) {
  // The offset is compared first so that the subtraction cannot wrap; with 10 bytes, offset 9
  // leaves 1 and is refused.
  if (offset > bytes.size() || bytes.size() - offset < 2) return false;
  value = static_cast<unsigned char>(bytes[offset]) | static_cast<unsigned char>(bytes[offset + 1]) << 8;
  return true;
}

bool read32(std::string_view bytes, uint64_t offset, uint32_t& value) {
  uint32_t low = 0;
  uint32_t high = 0;
  // `value` is assigned only when both halves are there, so a failed read leaves it as it was;
  // readHeaders counts on this to keep resourceDirectory at 0.
  if (!read16(bytes, offset, low) || !read16(bytes, offset + 2, high)) return false;
  value = low | high << 16;
  return true;
}

struct Section {
  uint32_t virtualAddress = 0;
  uint32_t size = 0;  // the bytes the file holds for it
  uint32_t fileOffset = 0;
};

// `bytes` is a view of the caller's data, as are the pieces that bytesAt cuts from it, so none may
// outlive that data.
struct Image {
  std::string_view bytes;
  std::vector<Section> sections;
  uint32_t resourceDirectory = 0;  // its address; 0 when there is none
};

std::optional<Image> readHeaders(std::string_view bytes) {
  uint32_t signature = 0;
  uint32_t headerOffset = 0;
  if (!read16(bytes, 0, signature) || signature != 0x5A4D) return std::nullopt;  // "MZ"
  if (!read32(bytes, 0x3C, headerOffset)) return std::nullopt;
  if (!read32(bytes, headerOffset, signature) || signature != 0x00004550) return std::nullopt;  // "PE\0\0"
  // The 20-byte file header follows the 4-byte signature. The sums are 64-bit, so a headerOffset
  // near 4 GiB does not wrap back into the file.
  const uint64_t fileHeader = uint64_t{headerOffset} + 4;
  uint32_t sectionCount = 0;
  uint32_t optionalHeaderSize = 0;
  uint32_t magic = 0;
  if (!read16(bytes, fileHeader + 2, sectionCount) || !read16(bytes, fileHeader + 16, optionalHeaderSize))
    return std::nullopt;
  const uint64_t optionalHeader = fileHeader + 20;
  if (!read16(bytes, optionalHeader, magic)) return std::nullopt;
  uint64_t directoryCountOffset = 0;
  if (magic == 0x10B)
    directoryCountOffset = 92;  // PE32
  else if (magic == 0x20B)
    directoryCountOffset = 108;  // PE32+
  else
    return std::nullopt;

  Image image;
  image.bytes = bytes;
  uint32_t directoryCount = 0;
  // The directory count is followed by entries of 8 bytes, address then size: entry 2 lies at 92 +
  // 4 + 16 = 112 in PE32 and at 108 + 4 + 16 = 128 in PE32+.
  const uint64_t resourceEntry = directoryCountOffset + 4 + 8 * uint64_t{kResourceDirectoryIndex};
  // An entry beyond the declared count or the optional header's size would be other data read as
  // an address. The image stays valid without one; it just holds no strings.
  if (read32(bytes, optionalHeader + directoryCountOffset, directoryCount) &&
      directoryCount > kResourceDirectoryIndex && resourceEntry + 8 <= optionalHeaderSize)
    read32(bytes, optionalHeader + resourceEntry, image.resourceDirectory);

  // The table starts where the declared header size ends, whatever the magic, with 40 bytes to a
  // section. One section header cut off by the end of the file rejects the whole image.
  const uint64_t sectionTable = optionalHeader + optionalHeaderSize;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const uint64_t header = sectionTable + 40 * uint64_t{i};
    Section section;
    uint32_t virtualSize = 0;
    if (!read32(bytes, header + 8, virtualSize) || !read32(bytes, header + 12, section.virtualAddress) ||
        !read32(bytes, header + 16, section.size) || !read32(bytes, header + 20, section.fileOffset))
      return std::nullopt;
    // What lies beyond the section's size in memory is not its data, even when the file has it.
    if (virtualSize != 0 && virtualSize < section.size) section.size = virtualSize;
    image.sections.push_back(section);
  }
  return image;
}

// The file bytes of [address, address + length) when one section holds them all.
std::optional<std::string_view> bytesAt(const Image& image, uint64_t address, uint64_t length) {
  for (const Section& section : image.sections) {
    if (address < section.virtualAddress) continue;
    const uint64_t within = address - section.virtualAddress;
    // The range must end inside the same section; one running on into the next is not pieced
    // together. For a section at 0x2000 stored at 0x600, address 0x2010 is file offset 0x610.
    if (within > section.size || section.size - within < length) continue;
    const uint64_t offset = section.fileOffset + within;
    // A section header may claim more bytes than the file has, so the file's own size is checked
    // as well.
    if (offset > image.bytes.size() || image.bytes.size() - offset < length) return std::nullopt;
    return image.bytes.substr(offset, length);
  }
  return std::nullopt;
}

// The offset word of entry `wanted` (an id, or the first entry when nothing is wanted) in the
// resource directory at `directory` (an offset from the resource directory's start).
std::optional<uint32_t> findEntry(const Image& image, uint32_t directory, std::optional<uint32_t> wanted) {
  const uint64_t address = uint64_t{image.resourceDirectory} + directory;
  const std::optional<std::string_view> header = bytesAt(image, address, 16);
  if (!header) return std::nullopt;
  uint32_t namedCount = 0;
  uint32_t idCount = 0;
  // These reads need no check: bytesAt gave exactly 16 bytes here, and exactly 8 for each entry
  // below.
  read16(*header, 12, namedCount);
  read16(*header, 14, idCount);
  const std::optional<std::string_view> entries = bytesAt(image, address + 16, 8 * (uint64_t{namedCount} + idCount));
  if (!entries) return std::nullopt;
  // Named entries come before those with ids, so the loop runs over both counts. It compares one
  // by one and does not depend on the entries being sorted.
  for (uint32_t i = 0; i < namedCount + idCount; ++i) {
    uint32_t name = 0;
    uint32_t offset = 0;
    read32(*entries, 8 * uint64_t{i}, name);
    read32(*entries, 8 * uint64_t{i} + 4, offset);
    if (!wanted || ((name & kNamedEntryFlag) == 0 && name == *wanted)) return offset;
  }
  return std::nullopt;
}

// The result has its flag bit removed, so it can be passed straight back as `directory`. An entry
// that leads to data instead of a directory gives nothing.
std::optional<uint32_t> findSubdirectory(const Image& image, uint32_t directory, std::optional<uint32_t> wanted) {
  const std::optional<uint32_t> offset = findEntry(image, directory, wanted);
  if (!offset || (*offset & kSubdirectoryFlag) == 0) return std::nullopt;
  return *offset & ~kSubdirectoryFlag;
}

// The block of 16 strings that holds `id`: the data of its first language.
std::optional<std::string_view> findStringBlock(const Image& image, uint32_t id) {
  if (image.resourceDirectory == 0) return std::nullopt;
  const std::optional<uint32_t> types = findSubdirectory(image, 0, kStringResourceType);
  if (!types) return std::nullopt;
  // Blocks are numbered from 1: id 1000 gives 1000 >> 4 = 62, so block 63, which holds ids 992 to
  // 1007.
  const std::optional<uint32_t> languages = findSubdirectory(image, *types, (id >> 4) + 1);
  if (!languages) return std::nullopt;
  const std::optional<uint32_t> leaf = findEntry(image, *languages, std::nullopt);
  if (!leaf || (*leaf & kSubdirectoryFlag) != 0) return std::nullopt;
  // The leaf is an offset from the resource directory's start, but the data address read from it
  // is relative to the image, so the directory's address is added here and not in the last call.
  const std::optional<std::string_view> dataEntry = bytesAt(image, uint64_t{image.resourceDirectory} + *leaf, 16);
  if (!dataEntry) return std::nullopt;
  uint32_t dataAddress = 0;
  uint32_t dataSize = 0;
  read32(*dataEntry, 0, dataAddress);
  read32(*dataEntry, 4, dataSize);
  return bytesAt(image, dataAddress, dataSize);
}

}  // namespace

bool isPortableExecutable(std::string_view image) { return readHeaders(image).has_value(); }

std::optional<std::string> findStringResource(std::string_view bytes, uint32_t id) {
  const std::optional<Image> image = readHeaders(bytes);
  if (!image) return std::nullopt;
  const uint32_t resourceId = id & 0xFFFF;
  const std::optional<std::string_view> block = findStringBlock(*image, resourceId);
  if (!block) return std::nullopt;
  uint64_t position = 0;
  // The block has no index: each entry is a count of UTF-16 units and then the units, so those
  // before must be stepped over. An unused entry still takes its 2 bytes. The loop ends by entry
  // 15 at the latest, since only the id's low four bits are compared; id 1000 is entry 8.
  for (uint32_t entry = 0;; ++entry) {
    uint32_t length = 0;
    if (!read16(*block, position, length)) return std::nullopt;
    position += 2;
    if (position > block->size() || block->size() - position < 2 * uint64_t{length}) return std::nullopt;
    if (entry == (resourceId & 0xF)) return utf8FromUtf16Bytes(block->substr(position, 2 * uint64_t{length}));
    position += 2 * uint64_t{length};
  }
}

int loadStringResource(std::string_view image, uint32_t id, char* buffer, int size) {
  // This also keeps size - 1 below from going negative and leaves room for the terminator.
  if (buffer == nullptr || size < 1) return 0;
  // A missing string and an empty one look the same from here on; findStringResource tells them
  // apart.
  const std::string text = findStringResource(image, id).value_or(std::string());
  const size_t count = utf8CutPoint(text, static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return static_cast<int>(count);
}

}  // namespace platform
