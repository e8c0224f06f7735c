// The shortcut files of the file-growth rows, the same on every platform: `otherLines` lines of
// other sections before the system's section.
#pragma once

#include <string>

namespace bench {

inline std::string systemSection() {
  return "[QRDALSYSTEM]\r\nQRDALENV=E\r\nSystemName=SYS1\r\nDefaultView=3\r\nOtherViewCmd=\r\nOtherViewMenu=\r\n"
         "T7KProfile=\r\n";
}

// One other section of `otherLines` keys.
inline std::string shortcutWithOtherLines(int otherLines) {
  std::string text = "[Other]\r\n";
  for (int i = 0; i < otherLines; ++i) text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
  return text + systemSection();
}

// Other sections of seven keys each: a header every eight of the `otherLines` lines.
inline std::string shortcutWithSections(int otherLines) {
  std::string text;
  for (int i = 0; i < otherLines; ++i) {
    text += i % 8 == 0 ? "[Section" + std::to_string(i / 8) + "]\r\n"
                       : "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
  }
  return text + systemSection();
}

}  // namespace bench
