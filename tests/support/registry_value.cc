/*
 * Changes one registry value and undoes the change at destruction, from a copy of the value's
 * presence, type and data taken at construction. Guards on the same value must end in reverse
 * order of their creation, or an outer value comes back too early.
 */
#include "tests/support/registry_value.h"

namespace testsupport {

ScopedRegistryValue::ScopedRegistryValue(RegistryRoot root, const std::string& keyPath, const char* valueName,
                                         const std::string& data, uint32_t type)
    : root_(root),
      keyPath_(keyPath),
      hasName_(valueName != nullptr),
      valueName_(valueName ? valueName : ""),
      previous_(registryValue(root, keyPath, valueName)) {
  // The initialiser list has already read previous_, so it holds the state from before this write.
  setRegistryValue(root, keyPath, valueName, data, type);
}

ScopedRegistryValue::ScopedRegistryValue(RegistryRoot root, const std::string& keyPath, const char* valueName)
    : root_(root),
      keyPath_(keyPath),
      hasName_(valueName != nullptr),
      valueName_(valueName ? valueName : ""),
      previous_(registryValue(root, keyPath, valueName)) {
  removeRegistryValue(root, keyPath, valueName);
}

ScopedRegistryValue::~ScopedRegistryValue() {
  // Null, the key's default value, is kept apart from a named value by hasName_.
  const char* name = hasName_ ? valueName_.c_str() : nullptr;
  if (previous_.present)
    setRegistryValue(root_, keyPath_, name, previous_.data, previous_.type);
  else
    removeRegistryValue(root_, keyPath_, name);
}

}  // namespace testsupport
