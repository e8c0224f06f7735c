// The platform's rules for one part of a path, written out on their own as the path targets'
// oracle: which names a folder can hold as plain files, and whether a path made of a folder and
// one more part lies directly in that folder.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"

namespace fuzz {

inline std::vector<std::string> listDeviceNames() {
  std::vector<std::string> devices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* port : {"COM", "LPT"}) {
    for (char digit = '1'; digit <= '9'; ++digit) devices.push_back(std::string(port) + digit);
    // The superscript one, two and three of the ANSI code page.
    for (const char* superscript : {"\xb9", "\xb2", "\xb3"}) devices.push_back(std::string(port) + superscript);
  }
  return devices;
}

inline std::string upperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A device name in any case, followed by nothing, or by blanks and then nothing or an extension.
inline bool namesDevice(const std::string& name) {
  const std::string upper = upperCase(name);
  static const std::vector<std::string> devices = listDeviceNames();
  for (const std::string& device : devices) {
    if (upper.compare(0, device.size(), device) != 0) continue;
    std::string::size_type rest = device.size();
    while (rest < upper.size() && upper[rest] == ' ') ++rest;
    if (rest == upper.size() || upper[rest] == '.') return true;
  }
  return false;
}

inline bool refusedInFileName(unsigned char c) {
  return c < 0x20 || c == 0x7f || std::strchr("<>:\"/\\|?*", c) != nullptr;
}

// `deviceNamesReserved`: the platform opens a device for a device stem in every folder (Windows).
inline bool isPlainByTheRules(const std::string& name, bool deviceNamesReserved) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (refusedInFileName(static_cast<unsigned char>(c))) return false;
  return !deviceNamesReserved || !namesDevice(name);
}

inline bool isSeparator(char c) { return c == '/' || c == '\\'; }

// `path` is `folder`, the separator unless the folder ends in it, and `leaf`, which is one part:
// no separator of either kind, no drive or stream, not "." or "..", no device stem where the
// platform reserves them.
inline void requireDirectlyInFolder(const std::string& folder, char separator, const std::string& path,
                                    const std::string& leaf, bool deviceNamesReserved) {
  FUZZ_REQUIRE(!folder.empty() && path.compare(0, folder.size(), folder) == 0);
  std::string rest = path.substr(folder.size());
  if (folder.back() != separator) {
    FUZZ_REQUIRE(!rest.empty() && rest[0] == separator);
    rest.erase(0, 1);
  }
  FUZZ_REQUIRE(rest == leaf);
  for (char c : leaf) FUZZ_REQUIRE(!isSeparator(c) && c != ':');
  FUZZ_REQUIRE(leaf != "." && leaf != "..");
  FUZZ_REQUIRE(!deviceNamesReserved || !namesDevice(leaf));
}

}  // namespace fuzz
