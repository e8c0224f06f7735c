// The text of a new INI file, composed in memory so that it can be written in one go.
#pragma once

#include <string>
#include <vector>

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};

// The bytes that the platform's private-profile writes leave in a file that did not exist, when
// they are given `entries` one after the other: each section opened once, where its first key
// comes (section names compared without regard to ASCII case), then its keys in their order as
// "key=value" lines; every line ends in CR LF and no blank line stands between sections. Keys
// are taken to be distinct within their section.
std::string composeIniFile(const std::vector<IniEntry>& entries);
