#include "platform/environment.h"

#include <vector>

#include "platform/win/windows_support.h"

namespace platform {

std::string expandEnvironmentText(const char* text) {
  const DWORD size = ExpandEnvironmentStringsA(text, nullptr, 0);
  if (size == 0) return std::string();
  std::vector<char> expanded(size);
  const DWORD written = ExpandEnvironmentStringsA(text, expanded.data(), size);
  // A count above size means the expansion grew between the calls.
  if (written == 0 || written > size) return std::string();
  return std::string(expanded.data());
}

std::string environmentValue(const char* name) {
  const DWORD size = GetEnvironmentVariableA(name, nullptr, 0);
  if (size == 0) return std::string();
  std::vector<char> value(size);
  const DWORD written = GetEnvironmentVariableA(name, value.data(), size);
  if (written == 0 || written >= size) return std::string();
  return std::string(value.data(), written);
}

}  // namespace platform
