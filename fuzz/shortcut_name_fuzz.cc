// The shortcut name check on an arbitrary name, against the rules stated on their own: an accepted
// name is one plain file name, and every candidate that the desktop shortcut makes of it
// ("NAME.KVL", "NAME (n).KVL" for n of 2 to 99, joined to a folder) lies directly in that folder.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/file_name.h"
#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::string> listDeviceNames() {
  std::vector<std::string> devices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* port : {"COM", "LPT"}) {
    for (char digit = '1'; digit <= '9'; ++digit) devices.push_back(std::string(port) + digit);
    // The superscript one, two and three of the ANSI code page.
    for (const char* superscript : {"\xb9", "\xb2", "\xb3"}) devices.push_back(std::string(port) + superscript);
  }
  return devices;
}

std::string upperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A device name in any case, followed by nothing, or by blanks and then nothing or an extension.
bool namesDevice(const std::string& name) {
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

bool refusedCharacter(unsigned char c) { return c < 0x20 || c == 0x7f || std::strchr("<>:\"/\\|?*", c) != nullptr; }

bool isPlainByTheRules(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (refusedCharacter(static_cast<unsigned char>(c))) return false;
  return !namesDevice(name);
}

// The path's parts, split at either separator, as Windows splits them.
std::vector<std::string> partsOf(const std::string& path) {
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (c == '/' || c == '\\') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

void requireDirectlyInFolder(const std::string& folder, const std::string& candidate) {
  const std::vector<std::string> folderParts = partsOf(folder), parts = partsOf(folder + "/" + candidate);
  FUZZ_REQUIRE(parts.size() == folderParts.size() + 1);
  const std::string& last = parts.back();
  FUZZ_REQUIRE(last == candidate && last != "." && last != "..");
  FUZZ_REQUIRE(last.find(':') == std::string::npos);  // no drive or stream
  FUZZ_REQUIRE(!namesDevice(last));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A terminated text ends at its first zero byte: that is the name the check sees.
  const std::string name = fuzz::asCallerText(std::string(reinterpret_cast<const char*>(data), size));
  const bool accepted = isPlainFileName(name.c_str());
  FUZZ_REQUIRE(accepted == isPlainByTheRules(name));
  if (!accepted) return 0;
  const std::string folder = "/home/user/Desktop";
  // The suffixes' forms: none, one digit, two digits.
  for (int n : {1, 2, 9, 10, 99}) {
    const std::string suffix = n >= 2 ? " (" + std::to_string(n) + ")" : "";
    requireDirectlyInFolder(folder, name + suffix + ".KVL");
  }
  return 0;
}
