#include "common/file_name.h"

#include <cstring>
#include <string>

#include "common/ascii_case.h"

namespace {

bool isDeviceDigit(char c) {
  // The ANSI code page's superscript one, two and three count as digits in device names too.
  return (c >= '1' && c <= '9') || c == '\xb9' || c == '\xb2' || c == '\xb3';
}

// The platform opens a device, not a file, for these stems, in any case, whatever extension or
// trailing blanks follow.
bool isDeviceName(const char* name) {
  std::string stem(name, std::strcspn(name, "."));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  for (char& c : stem) c = asciiUpper(c);
  static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : kDevices)
    if (stem == device) return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         isDeviceDigit(stem[3]);
}

}  // namespace

bool isPlainFileName(const char* name, bool deviceNamesReserved) {
  if (name == nullptr || *name == '\0') return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c; ++c) {
    const unsigned char character = static_cast<unsigned char>(*c);
    if (character < 0x20 || character == 0x7f || std::strchr("<>:\"/\\|?*", character)) return false;
  }
  return !deviceNamesReserved || !isDeviceName(name);
}

bool namesDevice(const char* path) {
  if (path == nullptr) return false;
  const char* lastPart = path;
  for (const char* c = path; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') lastPart = c + 1;
  return isDeviceName(lastPart);
}
