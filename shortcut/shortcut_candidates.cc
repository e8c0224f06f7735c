#include "shortcut/shortcut_candidates.h"

#include <cstring>

#include "common/file_name.h"
#include "platform/errors.h"
#include "platform/limits.h"

namespace tmquivw {
namespace {

constexpr uint32_t kNoDesktop = 2;
constexpr char kLongestSuffix[] = " (99)";
constexpr char kExtension[] = ".KVL";

}  // namespace

std::string ShortcutCandidates::nameOf(int n) const { return n >= 2 ? name + " (" + std::to_string(n) + ")" : name; }

std::string ShortcutCandidates::pathOf(int n) const { return folder + nameOf(n) + kExtension; }

ShortcutCandidates composeShortcutCandidates(const char* name, const std::string& desktopFolder, char separator,
                                             bool deviceNamesReserved) {
  ShortcutCandidates candidates;
  if (!isPlainFileName(name, deviceNamesReserved)) {
    candidates.refusal = platform::kErrorInvalidName;
    return candidates;
  }
  if (desktopFolder.empty()) {
    candidates.refusal = kNoDesktop;
    return candidates;
  }
  candidates.name = name;
  candidates.folder = desktopFolder.back() == separator ? desktopFolder : desktopFolder + separator;
  if (candidates.folder.size() + candidates.name.size() + std::strlen(kLongestSuffix) + std::strlen(kExtension) + 1 >
      platform::kMaxPath) {
    candidates = ShortcutCandidates();
    candidates.refusal = platform::kErrorFilenameExceedsRange;
  }
  return candidates;
}

}  // namespace tmquivw
