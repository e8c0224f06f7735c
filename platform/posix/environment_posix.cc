#include "platform/environment.h"

#include <cstdlib>
#include <string_view>

#include "platform/limits.h"

namespace platform {

std::string expandEnvironmentText(const char* text) {
  if (text == nullptr) return std::string();
  std::string_view rest = text;
  std::string expanded;
  while (!rest.empty()) {
    const size_t opening = rest.find('%');
    const size_t closing = opening == std::string_view::npos ? opening : rest.find('%', opening + 1);
    if (closing == std::string_view::npos) {
      expanded.append(rest);
      break;
    }
    expanded.append(rest.substr(0, opening));
    const std::string name(rest.substr(opening + 1, closing - opening - 1));
    const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
    // An unknown name stays with both its signs, and the text goes on behind them.
    if (value != nullptr)
      expanded.append(value);
    else
      expanded.append(rest.substr(opening, closing - opening + 1));
    rest.remove_prefix(closing + 1);
  }
  // ExpandEnvironmentStringsA fails on a result beyond its limit.
  if (expanded.size() + 1 > kMaxCommandLine) return std::string();
  return expanded;
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : std::string();
}

}  // namespace platform
