#include "common/ini_text.h"

namespace {

bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::string::size_type i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string composeIniFile(const std::vector<IniEntry>& entries) {
  std::vector<const std::string*> sections;
  for (const IniEntry& entry : entries) {
    bool known = false;
    for (const std::string* section : sections) known = known || sameName(*section, entry.section);
    if (!known) sections.push_back(&entry.section);
  }
  std::string text;
  for (const std::string* section : sections) {
    text += "[" + *section + "]\r\n";
    for (const IniEntry& entry : entries)
      if (sameName(entry.section, *section)) text += entry.key + "=" + entry.value + "\r\n";
  }
  return text;
}
