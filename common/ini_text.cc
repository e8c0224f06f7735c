/*
 * Builds INI text in two passes: the first collects the distinct sections, the second rescans the
 * entries for each.
 */
#include "common/ini_text.h"

#include "common/ascii_case.h"

std::string composeIniFile(const std::vector<IniEntry>& entries) {
  // Pointers into `entries`, which stays unchanged here; the first spelling of a section becomes
  // its heading.
  std::vector<const std::string*> sections;
  for (const IniEntry& entry : entries) {
    bool known = false;
    for (const std::string* section : sections) known = known || sameIgnoringAsciiCase(*section, entry.section);
    if (!known) sections.push_back(&entry.section);
  }
  std::string text;
  for (const std::string* section : sections) {
    text += "[" + *section + "]\r\n";
    for (const IniEntry& entry : entries)
      if (sameIgnoringAsciiCase(entry.section, *section)) text += entry.key + "=" + entry.value + "\r\n";
  }
  return text;
}
