// composeIniFile and the INI engine together: entries with arbitrary names and values, as far as
// the format can hold them, composed into a file; a read of each key through the engine gives its
// value back as the trimming rules say.
#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <string>
#include <vector>

#include "common/ini_text.h"
#include "fuzz/fuzz_support.h"
#include "platform/profile.h"

namespace {

// No line break anywhere. A name keeps no blanks around it and is not empty: the engine trims
// names, and "[]" names the part before the first header. A section name holds no "]", a key no
// "=" and does not open with "[" (such a line reads as a header).
std::string nameFrom(std::string text, const char* refused) {
  text = fuzz::trimmed(fuzz::without(fuzz::asCallerText(text), refused));
  return text;
}

bool keyTaken(const std::vector<IniEntry>& entries, const IniEntry& entry) {
  for (const IniEntry& other : entries)
    if (fuzz::sameIgnoringAsciiCase(other.section, entry.section) && fuzz::sameIgnoringAsciiCase(other.key, entry.key))
      return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::PrivateFolder folder;
  const std::string file = folder.path() + "/composed.ini";
  FuzzedDataProvider input(data, size);

  std::vector<IniEntry> entries;
  std::vector<uint32_t> bufferSizes;
  while (input.remaining_bytes() > 0 && entries.size() < 32) {
    IniEntry entry;
    // Often a section already used, in another letter case now and then.
    if (!entries.empty() && input.ConsumeBool()) {
      entry.section = entries[input.ConsumeIntegralInRange<size_t>(0, entries.size() - 1)].section;
      if (input.ConsumeBool())
        for (char& c : entry.section)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else {
      entry.section = nameFrom(input.ConsumeRandomLengthString(32), "\r\n]");
    }
    entry.key = nameFrom(input.ConsumeRandomLengthString(32), "\r\n=");
    entry.value = fuzz::without(fuzz::asCallerText(input.ConsumeRandomLengthString(600)), "\r\n");
    const uint32_t bufferSize = input.ConsumeIntegralInRange<uint32_t>(1, 600);
    if (entry.section.empty() || entry.key.empty() || entry.key[0] == '[' || keyTaken(entries, entry)) continue;
    entries.push_back(entry);
    bufferSizes.push_back(bufferSize);
  }

  fuzz::writeFileBytes(file, composeIniFile(entries));
  for (size_t i = 0; i < entries.size(); ++i) {
    const IniEntry& entry = entries[i];
    std::unique_ptr<char[]> buffer(new char[bufferSizes[i]]);
    const uint32_t count = platform::readProfileString(entry.section.c_str(), entry.key.c_str(), "\x01missing",
                                                       buffer.get(), bufferSizes[i], file.c_str());
    FUZZ_REQUIRE(count < bufferSizes[i] && buffer[count] == '\0');
    FUZZ_REQUIRE(std::string(buffer.get(), count) == fuzz::valueAsRead(entry.value, bufferSizes[i]));
  }
  return 0;
}
