/*
 * Keeps a small registry in memory and mirrors it into a text file in the registry editor's export
 * format. Setting, removing and creating go through one RegistryFile, which changes its map of
 * keys and then rewrites the whole file; reads are answered from the map and never parse the file.
 * The first call of any of these functions creates the file and publishes its path in
 * TMQ_REGISTRY_FILE, so code that looks at that variable must run after it. Nothing here locks the
 * shared map.
 */
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <map>

#include "tests/support/registry_value.h"
#include "tests/support/test_files.h"

namespace testsupport {
namespace {

std::string lowerCase(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The map key beside it holds the lower-case name used for lookup, while the spelling here is the
// one written to the file.
struct StoredValue {
  std::string name;  // as first set; "" for the default value
  uint32_t type;
  std::string data;
};

struct StoredKey {
  std::string path;                           // as first created
  std::map<std::string, StoredValue> values;  // by lower-case name
};

// The process's registry, written whole into its file after every change, keys in order of their
// lower-case path so that a parent comes before its subkeys. Names compare without regard to
// ASCII case, as the registry's do.
class RegistryFile {
 public:
  // Built on first use, so a test program that touches no registry value gets neither the file nor
  // the environment variable.
  static RegistryFile& instance() {
    static RegistryFile file;
    return file;
  }

  // Creates a missing key as a side effect; findKey is the lookup that leaves the map unchanged.
  StoredKey& key(RegistryRoot root, const std::string& keyPath) {
    StoredKey& key = keys_[{root, lowerCase(keyPath)}];
    if (key.path.empty()) key.path = keyPath;
    return key;
  }
  StoredKey* findKey(RegistryRoot root, const std::string& keyPath) {
    const auto found = keys_.find({root, lowerCase(keyPath)});
    return found == keys_.end() ? nullptr : &found->second;
  }
  void removeKey(RegistryRoot root, const std::string& keyPath) {
    const std::string lower = lowerCase(keyPath);
    for (auto it = keys_.begin(); it != keys_.end();) {
      // The separator is part of the compared prefix, so removing software\a takes software\a and
      // software\a\b but leaves software\ab.
      const bool below = it->first.first == root && (it->first.second == lower ||
                                                     it->first.second.compare(0, lower.size() + 1, lower + "\\") == 0);
      it = below ? keys_.erase(it) : std::next(it);
    }
  }

  void save() const {
    std::string text = "REGEDIT4\r\n";
    for (const auto& [id, key] : keys_) {
      text += std::string("\r\n[") +
              (id.first == RegistryRoot::kCurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE") + "\\" + key.path +
              "]\r\n";
      for (const auto& [lower, value] : key.values) text += valueLine(value);
    }
    // The text goes to a second file that then replaces the real one by rename, so a reader
    // opening the path sees either the old or the new content, not half of it.
    const std::string partial = path_ + ".new";
    writeTextFile(partial, text);
    std::rename(partial.c_str(), path_.c_str());
  }

 private:
  RegistryFile() : path_(folder_.file("registry.reg")) {
    // The file is written before the variable names it, so whoever follows the variable finds a
    // valid file, if one without keys.
    save();
    setEnvironmentValue("TMQ_REGISTRY_FILE", path_.c_str());
  }

  static std::string valueLine(const StoredValue& value) {
    std::string line;
    if (value.name.empty()) {
      line = "@";
    } else {
      line = "\"";
      for (char c : value.name) {
        // Backslash and quote are the characters with a meaning inside a quoted name: a\b is
        // written as "a\\b".
        if (c == '\\' || c == '"') line += '\\';
        line += c;
      }
      line += "\"";
    }
    char type[32];
    // Every type is written as hex bytes with its number, which spares a syntax for each type. The
    // text "a" with its terminator, type 1, gives =hex(1):61,00.
    std::snprintf(type, sizeof type, "=hex(%x):", static_cast<unsigned>(value.type));
    line += type;
    for (size_t i = 0; i < value.data.size(); ++i) {
      char byte[4];
      std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : ",%02x", static_cast<unsigned char>(value.data[i]));
      line += byte;
    }
    return line + "\r\n";
  }

  // Must stay declared before path_, which the constructor builds from it.
  TempDir folder_;
  std::string path_;
  std::map<std::pair<RegistryRoot, std::string>, StoredKey> keys_;
};

// The parents of a key exist once the key does, as in the registry.
void createWithParents(RegistryFile& file, RegistryRoot root, const std::string& keyPath) {
  // For Software\A\B this creates Software, then Software\A, and the last call below adds the full
  // path.
  for (size_t separator = keyPath.find('\\'); separator != std::string::npos;
       separator = keyPath.find('\\', separator + 1))
    file.key(root, keyPath.substr(0, separator));
  file.key(root, keyPath);
}

}  // namespace

void setRegistryValue(RegistryRoot root, const std::string& keyPath, const char* valueName, const std::string& data,
                      uint32_t type) {
  RegistryFile& file = RegistryFile::instance();
  createWithParents(file, root, keyPath);
  const std::string name = valueName == nullptr ? "" : valueName;
  StoredKey& key = file.key(root, keyPath);
  const auto existing = key.values.find(lowerCase(name));
  // Setting a value again replaces its type and data but keeps the first spelling of its name:
  // after Abc, setting ABC still writes Abc.
  key.values[lowerCase(name)] = StoredValue{existing == key.values.end() ? name : existing->second.name, type, data};
  file.save();
}

void removeRegistryValue(RegistryRoot root, const std::string& keyPath, const char* valueName) {
  RegistryFile& file = RegistryFile::instance();
  // A missing key is left missing, since findKey does not create it.
  if (StoredKey* key = file.findKey(root, keyPath)) key->values.erase(lowerCase(valueName == nullptr ? "" : valueName));
  file.save();
}

void createRegistryKey(RegistryRoot root, const std::string& keyPath) {
  RegistryFile& file = RegistryFile::instance();
  createWithParents(file, root, keyPath);
  file.save();
}

void removeRegistryKey(RegistryRoot root, const std::string& keyPath) {
  RegistryFile& file = RegistryFile::instance();
  file.removeKey(root, keyPath);
  file.save();
}

// Gives a copy, with present false when the key or the value is missing, so a later change does
// not alter what a caller has saved.
RegistryValue registryValue(RegistryRoot root, const std::string& keyPath, const char* valueName) {
  RegistryValue value;
  StoredKey* key = RegistryFile::instance().findKey(root, keyPath);
  if (key == nullptr) return value;
  const auto found = key->values.find(lowerCase(valueName == nullptr ? "" : valueName));
  if (found == key->values.end()) return value;
  value.present = true;
  value.type = found->second.type;
  value.data = found->second.data;
  return value;
}

}  // namespace testsupport
