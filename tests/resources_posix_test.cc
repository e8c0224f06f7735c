// The message module's strings read from the file's bytes (platform/posix/string_resources.h and the
// POSIX backend of platform/resources.h): UTF-8 cut as LoadStringA cuts, never inside a
// character; a truncated file or hostile offsets give no string and no read outside the file.
// Images sit right before an inaccessible page, so a read past their end faults.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/string_resources.h"
#include "platform/resources.h"
#include "tests/support/test_files.h"

namespace {

// Bytes placed so that their last one is followed by a page that faults when touched.
class GuardedBytes {
 public:
  // The data takes the pages its size needs plus one, and one inaccessible page follows. With
  // 4096-byte pages, 5000 bytes round up to 2, so 3 data pages and a mapping of 4, with the bytes
  // starting at 3 * 4096 - 5000 = 7288. Empty input still gets a data page, and its view starts at
  // the inaccessible one.
  explicit GuardedBytes(const std::string& bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t dataPages = (bytes.size() + page - 1) / page + 1;
    length_ = (dataPages + 1) * page;
    void* mapped = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("mmap");
    base_ = static_cast<char*>(mapped);
    mprotect(base_ + dataPages * page, page, PROT_NONE);
    start_ = base_ + dataPages * page - bytes.size();
    std::memcpy(start_, bytes.data(), bytes.size());
    size_ = bytes.size();
  }
  // length_ counts the inaccessible page too, so this unmaps the whole mapping. Views from view()
  // end with the object.
  ~GuardedBytes() { munmap(base_, length_); }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  std::string_view view() const { return {start_, size_}; }

 private:
  char* base_ = nullptr;
  char* start_ = nullptr;
  size_t size_ = 0;
  size_t length_ = 0;
};

// Loads `id` into a pattern-filled buffer of `size` bytes; checks the count against the
// terminator and that nothing past it was written, and gives the text.
std::string load(std::string_view image, uint32_t id, int size = 256) {
  // The copy puts the image's own end against the inaccessible page, which the caller's string
  // would not do.
  const GuardedBytes guarded{std::string(image)};
  std::string buffer(size, '\xAA');
  const int count = platform::loadStringResource(guarded.view(), id, buffer.data(), size);
  EXPECT_GE(count, 0);
  EXPECT_LT(count, size);
  EXPECT_EQ(buffer[count], '\0') << "no terminator behind the count " << count;
  // The search starts behind the terminator; when the text fills the buffer, count + 1 equals size
  // and there is nothing left to look at.
  EXPECT_EQ(buffer.find_first_not_of('\xAA', count + 1), std::string::npos) << "written past the terminator";
  return buffer.substr(0, count);
}

// Overwrites two bytes in place, low byte first; the string must already reach offset + 2. Higher
// bits of the value are dropped.
void put16(std::string& bytes, size_t offset, uint32_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, so 0x80000018 is stored as 18 00 00 80.
void put32(std::string& bytes, size_t offset, uint32_t value) {
  put16(bytes, offset, value & 0xFFFF);
  put16(bytes, offset + 2, value >> 16);
}

// Where the fields that a hostile file would bend lie in a built image.
struct Fields {
  // File offsets that follow from buildImage's layout: PE signature at 0x40, file header at 0x44,
  // optional header at 0x58, section header at 0x58 + 0xE0 = 0x138. The constants and buildImage
  // must change together.
  static constexpr size_t kHeaderOffset = 0x3C;
  static constexpr size_t kSectionCount = 0x46;
  static constexpr size_t kOptionalHeaderSize = 0x54;
  static constexpr size_t kDirectoryCount = 0xB4;
  static constexpr size_t kResourceAddress = 0xC8;
  static constexpr size_t kSectionVirtualSize = 0x140;
  static constexpr size_t kSectionRawSize = 0x148;
  static constexpr size_t kSectionRawOffset = 0x14C;
  static constexpr size_t kResources = 0x200;
  // The root directory's header takes 16 bytes, so its one entry starts at 0x10 and that entry's
  // offset half at 0x14. The type directory follows at 0x18.
  static constexpr size_t kTypeEntryOffset = kResources + 0x14;
  static constexpr size_t kTypeDirectoryIdCount = kResources + 0x18 + 14;
  size_t languageEntryOffset = 0;  // of the first block
  size_t dataAddress = 0;          // of the first block's data entry
  size_t dataSize = 0;
  size_t firstStringLength = 0;  // the length word of the first block's entry 0
};

// A minimal 32-bit image with one resource section that holds `strings` (UTF-16) in their
// blocks of 16, language 0x409.
std::string buildImage(const std::map<uint32_t, std::u16string>& strings, Fields* fields = nullptr) {
  std::map<uint32_t, std::map<uint32_t, std::u16string>> blocks;
  // Id 1300 is 81 * 16 + 4, so it goes to block 82 as entry 4; id 15 is the last entry of block 1
  // and id 16 the first of block 2.
  for (const auto& [id, text] : strings) blocks[(id >> 4) + 1][id & 0xF] = text;
  constexpr uint32_t kSectionAddress = 0x1000;

  // Root header and entry (0x18 bytes), then the type directory's header and one 8-byte entry per
  // block. The room for all entries is set aside now, because the loop appends behind it.
  std::string resources(0x18 + 16 + 8 * blocks.size(), '\0');
  put16(resources, 14, 1);
  put32(resources, 0x10, 6);
  // The top bit marks the offset as that of a subdirectory; without it the offset leads to a data
  // entry, as at the language level below. Both count from the start of the section.
  put32(resources, 0x14, 0x80000000 | 0x18);
  put16(resources, 0x18 + 14, static_cast<uint32_t>(blocks.size()));
  Fields found;
  size_t entry = 0x18 + 16;
  for (const auto& [blockId, texts] : blocks) {
    const size_t languages = resources.size();
    // Room for the language directory's header, its single entry and the data entry. With one
    // block they start at 48, the data entry is at 72 and the strings at 88.
    resources.resize(languages + 16 + 8 + 16);
    put32(resources, entry, blockId);
    put32(resources, entry + 4, 0x80000000 | static_cast<uint32_t>(languages));
    put16(resources, languages + 14, 1);
    put32(resources, languages + 16, 0x409);
    put32(resources, languages + 20, static_cast<uint32_t>(languages + 24));
    std::string data;
    for (uint32_t index = 0; index < 16; ++index) {
      const auto text = texts.find(index);
      const std::u16string units = text == texts.end() ? u"" : text->second;
      // Each entry is a length word in UTF-16 units and then the units, without a terminator. A
      // missing entry still takes its zero word, since entries are found only by walking the ones
      // before. A block with just the 9 units of "All files" takes 16 * 2 + 18 = 50 bytes.
      data.resize(data.size() + 2 + 2 * units.size());
      put16(data, data.size() - 2 - 2 * units.size(), static_cast<uint32_t>(units.size()));
      for (size_t i = 0; i < units.size(); ++i) put16(data, data.size() - 2 * units.size() + 2 * i, units[i]);
    }
    // The map is sorted, so the first block is the one with the lowest id. Its strings are not
    // appended yet, so resources.size() is where entry 0's length word will lie.
    if (entry == 0x18 + 16) {
      found.languageEntryOffset = Fields::kResources + languages + 20;
      found.dataAddress = Fields::kResources + languages + 24;
      found.dataSize = found.dataAddress + 4;
      found.firstStringLength = Fields::kResources + resources.size();
    }
    // Unlike the directory offsets, this is an address in the loaded image: strings at section
    // offset 88 give 0x1000 + 88 = 0x1058, while in the file they lie at 0x200 + 88 = 0x258.
    put32(resources, languages + 24, kSectionAddress + static_cast<uint32_t>(resources.size()));
    put32(resources, languages + 28, static_cast<uint32_t>(data.size()));
    resources += data;
    entry += 8;
  }

  std::string image(Fields::kResources, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  put32(image, Fields::kHeaderOffset, 0x40);
  // The explicit length keeps the two zero bytes. A plain literal would end at the first, and
  // replacing four bytes with two would shift every later field.
  image.replace(0x40, 4, std::string("PE\0\0", 4));
  put16(image, 0x44, 0x14C);
  put16(image, Fields::kSectionCount, 1);
  put16(image, Fields::kOptionalHeaderSize, 0xE0);
  put16(image, 0x58, 0x10B);
  put32(image, Fields::kDirectoryCount, 16);
  put32(image, Fields::kResourceAddress, kSectionAddress);
  put32(image, Fields::kResourceAddress + 4, static_cast<uint32_t>(resources.size()));
  image.replace(0x138, 5, ".rsrc");
  put32(image, Fields::kSectionVirtualSize, static_cast<uint32_t>(resources.size()));
  put32(image, 0x144, kSectionAddress);
  // The size is not rounded up, so the last string's bytes are the last of the file and a read
  // past them leaves the image.
  put32(image, Fields::kSectionRawSize, static_cast<uint32_t>(resources.size()));
  put32(image, Fields::kSectionRawOffset, Fields::kResources);
  if (fields) *fields = found;
  return image + resources;
}

// The ids cover both sides of a block boundary (15 and 16), several entries in one block (1300,
// 1303, 1310) and a block that was not built (1320 belongs to block 83).
TEST(StringResources, FindsEachStringOfSeveralBlocks) {
  const std::string image =
      buildImage({{1300, u"All files"}, {1303, u"First part, "}, {15, u"fifteen"}, {16, u"sixteen"}, {1310, u""}});
  EXPECT_EQ(load(image, 1300), "All files");
  EXPECT_EQ(load(image, 1303), "First part, ");
  EXPECT_EQ(load(image, 15), "fifteen");
  EXPECT_EQ(load(image, 16), "sixteen");
  EXPECT_EQ(load(image, 0x10000 + 1300), "All files") << "the platform takes the id's low 16 bits";
  // Asked through findStringResource because load gives "" both for an empty entry and for a
  // missing string; only the optional tells them apart.
  EXPECT_EQ(platform::findStringResource(image, 1310), std::string()) << "an empty entry is there, and empty";
  EXPECT_EQ(platform::findStringResource(image, 1301), std::string()) << "a block's other entries are empty";
  EXPECT_EQ(platform::findStringResource(image, 1320), std::nullopt) << "a block that is not there";
  EXPECT_EQ(load(image, 1320), "");
}

// é is 2 bytes, € 3, the clef 4 (a surrogate pair); a lone surrogate becomes U+FFFD (3 bytes).
TEST(StringResources, CutsToTheBufferNeverInsideACharacter) {
  // The lone surrogate is built from a number because a universal character name cannot name one.
  // Both ids share block 1.
  const std::string image = buildImage({{1, u"a\u00e9\u20ac\U0001D11Ez"}, {2, std::u16string(1, u'\xD800') + u"b"}});
  // The size includes the terminator. The characters of id 1 end at bytes 1, 3, 6, 10 and 11, so
  // size 10 has room for 9 bytes but stops after the euro sign at 6, and size 11 is the first to
  // take the clef.
  const struct {
    uint32_t id;
    int size;
    const char* text;
  } cases[] = {
      {1, 1, ""},
      {1, 2, "a"},
      {1, 3, "a"},
      {1, 4, "a\u00e9"},
      {1, 6, "a\u00e9"},
      {1, 7, "a\u00e9\u20ac"},
      {1, 10, "a\u00e9\u20ac"},
      {1, 11, "a\u00e9\u20ac\U0001D11E"},
      {1, 12, "a\u00e9\u20ac\U0001D11Ez"},
      {1, 100, "a\u00e9\u20ac\U0001D11Ez"},
      {2, 4, "\uFFFD"},
      {2, 5, "\uFFFDb"},
  };
  for (const auto& c : cases) EXPECT_EQ(load(image, c.id, c.size), c.text) << "id " << c.id << " size " << c.size;
}

// These calls bypass load, whose check that the count is below the size cannot hold for a size of
// 0 or less.
TEST(StringResources, NoBufferOrNoRoomWritesNothing) {
  const std::string image = buildImage({{1300, u"All files"}});
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(platform::loadStringResource(image, 1300, buffer, 0), 0);
  EXPECT_EQ(platform::loadStringResource(image, 1300, buffer, -1), 0);
  EXPECT_EQ(platform::loadStringResource(image, 1300, nullptr, 4), 0);
  EXPECT_EQ(std::string(buffer, 4), "xxxx");
}

TEST(StringResources, HostileOffsetsGiveNoString) {
  Fields fields;
  const std::string image = buildImage({{1300, u"All files"}}, &fields);
  // Shows that the unbent image works, so that an empty result below comes from the one changed
  // field.
  ASSERT_EQ(load(image, 1300), "All files");
  // Each case bends one field. Some stay inside the file: a directory count of 2 leaves out the
  // resource slot, which is the third, and a string block of 6 bytes ends before entry 4, which
  // starts at byte 8 behind four empty entries.
  const struct {
    const char* what;
    size_t offset;
    uint32_t value;
    bool wide;  // a 32-bit field, else 16
  } cases[] = {
      {"PE header far away", Fields::kHeaderOffset, 0xFFFFFFF0, true},
      {"PE header at the end", Fields::kHeaderOffset, static_cast<uint32_t>(image.size() - 2), true},
      {"too many sections", Fields::kSectionCount, 0xFFFF, false},
      {"optional header too long", Fields::kOptionalHeaderSize, 0xFFFF, false},
      {"no resource directory slot", Fields::kDirectoryCount, 2, true},
      {"resource directory far away", Fields::kResourceAddress, 0xFFFFFFF0, true},
      {"section data far away", Fields::kSectionRawOffset, 0xFFFFFF00, true},
      {"section's file data shorter than its resources", Fields::kSectionRawSize, 16, true},
      {"section in memory shorter than its resources", Fields::kSectionVirtualSize, 16, true},
      {"type subdirectory far away", Fields::kTypeEntryOffset, 0xFFFFFFF0, true},
      {"type directory is the root", Fields::kTypeEntryOffset, 0x80000000, true},
      {"too many blocks", Fields::kTypeDirectoryIdCount, 0xFFFF, false},
      {"a subdirectory where the language's data belongs", fields.languageEntryOffset, 0x80000000, true},
      {"language data far away", fields.languageEntryOffset, 0x7FFFFFF0, true},
      {"string data far away", fields.dataAddress, 0xFFFFFFFF, true},
      {"string data longer than the file", fields.dataSize, 0xFFFFFFFF, true},
      {"string data cut before the entry", fields.dataSize, 6, true},
      {"an entry before it longer than the block", fields.firstStringLength, 0xFFFF, false},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps the changes from adding up.
    std::string bent = image;
    if (c.wide)
      put32(bent, c.offset, c.value);
    else
      put16(bent, c.offset, c.value);
    // load runs on a guarded copy, so a read past the end faults; the second check tells a missing
    // string from an empty one.
    EXPECT_EQ(load(bent, 1300), "") << c.what;
    EXPECT_EQ(platform::findStringResource(bent, 1300), std::nullopt) << c.what;
  }
}

const std::string kBuiltModule = TMQ_MESSAGE_MODULE;

// Every start of the built message module: a string is found whole or not at all, and a file
// cut inside its headers does not load.
TEST(StringResources, EveryTruncationOfTheBuiltModule) {
  const std::string full = testsupport::readTextFile(kBuiltModule);
  ASSERT_GT(full.size(), 0u) << "the build makes " << kBuiltModule;
  // The full strings must not be empty, because the loop below takes an empty text to mean that
  // the cut file did not give the string.
  std::map<uint32_t, std::string> whole;
  for (uint32_t id = 1300; id <= 1304; ++id) {
    whole[id] = load(full, id);
    ASSERT_FALSE(whole[id].empty()) << id;
  }
  // Starts at the full size, so the last check fails unless some shorter file gives all five
  // strings.
  size_t shortestWithAll = full.size();
  for (size_t length = 0; length < full.size(); ++length) {
    const GuardedBytes cut(full.substr(0, length));
    bool all = true;
    for (uint32_t id = 1300; id <= 1304; ++id) {
      char buffer[256];
      // Called directly because the bytes are already guarded; load would map another copy for
      // each id.
      const int count = platform::loadStringResource(cut.view(), id, buffer, sizeof buffer);
      const std::string text(buffer, count);
      if (text.empty())
        all = false;
      else
        ASSERT_EQ(text, whole[id]) << "cut to " << length << " bytes";
    }
    if (all && length < shortestWithAll) shortestWithAll = length;
  }
  EXPECT_LT(shortestWithAll, full.size()) << "the strings lie before the version record at the end";
}

TEST(ResourceModule, LoadsOnlyAReadablePortableExecutable) {
  const testsupport::TempDir temporary;
  const char* folder = temporary.path().c_str();
  ASSERT_FALSE(temporary.path().empty());
  const std::string text = std::string(folder) + "/text.DLL";
  // The temporary stream is destroyed at the end of the statement, which closes the file before it
  // is loaded. Its 24 bytes end before offset 0x3C, where the PE header's position would be.
  std::ofstream(text) << "MZ, but nothing after it";
  EXPECT_EQ(platform::loadResourceModule(text.c_str()), nullptr);
  EXPECT_EQ(platform::loadResourceModule((std::string(folder) + "/missing.DLL").c_str()), nullptr);
  EXPECT_EQ(platform::loadResourceModule(folder), nullptr) << "a folder";
  EXPECT_EQ(platform::loadResourceModule(nullptr), nullptr);
  EXPECT_EQ(platform::loadResourceModule(("/tmp/" + std::string(300, 'a')).c_str()), nullptr) << "too long";

  platform::ResourceModule module = platform::loadResourceModule(kBuiltModule.c_str());
  ASSERT_NE(module, nullptr);
  char buffer[64];
  // With no zero byte in the buffer beforehand, the text comparison depends on loadString writing
  // the terminator.
  std::memset(buffer, 0xAA, sizeof buffer);
  // The count leaves out the terminator: 11 + 1 + 7 + 1 + 7 = 27.
  EXPECT_EQ(platform::loadString(module, 1302, buffer, sizeof buffer), 27);
  EXPECT_STREQ(buffer, "Workstation profile missing");
  platform::freeResourceModule(module);
}

}  // namespace
