#include "standins/common/standin_support.h"

#include <cstdlib>
#include <vector>

#include "platform/paths.h"
#include "platform/profile.h"

namespace standin {

std::string findConfigFile(const char* variable, const std::string& folder, const char* fileName) {
  std::string file = environmentValue(variable);
  if (!file.empty()) return file;
  if (folder.empty()) return std::string();
  file = pathIn(folder, fileName);
  return pathExists(file) ? file : std::string();
}

void createFolders(const std::string& path) {
  for (std::string::size_type at = path.find_first_of("\\/", 1); at != std::string::npos;
       at = path.find_first_of("\\/", at + 1))
    createFolder(path.substr(0, at));
  createFolder(path);
}

std::string pathIn(const std::string& folder, const char* fileName) {
  return folder + platform::kPathSeparator + fileName;
}

bool readKey(const std::string& file, const char* section, const char* key, std::string* value) {
  if (file.empty()) return false;
  static const char kMissing[] = "\x01<missing>";
  std::vector<char> buffer(32768);
  platform::readProfileString(section, key, kMissing, buffer.data(), static_cast<uint32_t>(buffer.size()),
                              file.c_str());
  // Getting the marker back means the key is missing, so a key that is present but empty still
  // gives true and "".
  if (std::string(buffer.data()) == kMissing) return false;
  *value = buffer.data();
  return true;
}

int32_t readIntKey(const std::string& file, const char* section, const char* key, int32_t fallback) {
  std::string value;
  if (!readKey(file, section, key, &value)) return fallback;
  // Text that is no number gives 0, not the fallback; "12x" gives 12.
  return static_cast<int32_t>(std::strtol(value.c_str(), nullptr, 10));
}

bool writeKey(const std::string& file, const char* section, const char* key, const char* value) {
  return platform::writeProfileString(section, key, value, file.c_str());
}

std::string field(const char* text) { return text ? field(std::string(text)) : std::string("NULL"); }

std::string field(const std::string& text) {
  std::string clean(text);
  for (char& c : clean)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return clean;
}

std::string number(int64_t value) { return std::to_string(value); }

void logCall(const char* library, int ordinal, std::initializer_list<std::string> fields) {
  std::string line = std::string(library) + "\t" + std::to_string(ordinal);
  for (const std::string& item : fields) line += "\t" + item;
  appendLine(environmentValue("TMQ_CALL_LOG"), line);
}

}  // namespace standin
