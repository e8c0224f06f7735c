// Registry values for the life of a test. On Windows they are the real registry's; on POSIX they
// live in a registry file of the test program's own, in the registry editor's export format,
// which TMQ_REGISTRY_FILE names for the module (set when the first value is).
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

enum class RegistryRoot { kCurrentUser, kLocalMachine };

// Value types, as the platform numbers them.
constexpr uint32_t kRegistryNone = 0;
constexpr uint32_t kRegistryText = 1;
constexpr uint32_t kRegistryExpandableText = 2;
constexpr uint32_t kRegistryBinary = 3;
constexpr uint32_t kRegistryNumber = 4;

// A text's bytes with its terminator, as a text value stores it.
inline std::string registryText(const std::string& value) { return std::string(value.c_str(), value.size() + 1); }

// Sets `valueName` (null: the key's default value) of `keyPath`, creating the key when it is
// missing, to `data` bytes of `type`.
void setRegistryValue(RegistryRoot root, const std::string& keyPath, const char* valueName, const std::string& data,
                      uint32_t type = kRegistryText);
void removeRegistryValue(RegistryRoot root, const std::string& keyPath, const char* valueName);
// Creates the key (with no values of its own) when it is missing.
void createRegistryKey(RegistryRoot root, const std::string& keyPath);
// Deletes the key, with its values and subkeys.
void removeRegistryKey(RegistryRoot root, const std::string& keyPath);

struct RegistryValue {
  bool present = false;
  uint32_t type = kRegistryNone;
  std::string data;
};
RegistryValue registryValue(RegistryRoot root, const std::string& keyPath, const char* valueName);

// A value set (or removed) for the life of the object, then put back as it was.
class ScopedRegistryValue {
 public:
  ScopedRegistryValue(RegistryRoot root, const std::string& keyPath, const char* valueName, const std::string& data,
                      uint32_t type = kRegistryText);
  // Removes the value for the life of the object.
  ScopedRegistryValue(RegistryRoot root, const std::string& keyPath, const char* valueName);
  ~ScopedRegistryValue();
  ScopedRegistryValue(const ScopedRegistryValue&) = delete;
  ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

 private:
  RegistryRoot root_;
  std::string keyPath_;
  bool hasName_;
  std::string valueName_;
  RegistryValue previous_;
};

}  // namespace testsupport
