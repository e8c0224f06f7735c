/*
 * Reads the current user's Desktop folder setting into the caller's buffer and reduces its
 * registry type to a kind, from which the caller learns whether the text still needs expanding.
 */
#include "platform/desktop.h"

#include "platform/registry.h"

namespace platform {

DesktopValueKind readDesktopFolderValue(char* buffer, uint32_t size) {
  const RegistryRead read = readRegistryValue(RegistryRoot::CurrentUser,
                                              "Software\\Microsoft\\Windows\\CurrentVersion\\"
                                              "Explorer\\Shell Folders",
                                              "Desktop", kRegistryQueryValue, buffer, size);
  // A value too long for the buffer ends here too.
  if (!read.valueRead) return DesktopValueKind::kNone;
  if (read.type == kRegistryText) return DesktopValueKind::kText;
  if (read.type == kRegistryExpandableText) return DesktopValueKind::kExpandableText;
  return DesktopValueKind::kOther;
}

}  // namespace platform
