// The shortcut file of the file-growth rows, the same on every platform: `otherLines` keys of a
// section of their own before the system's section.
#pragma once

#include <string>

namespace bench {

inline std::string shortcutWithOtherLines(int otherLines) {
  std::string text = "[Other]\r\n";
  for (int i = 0; i < otherLines; ++i) text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
  return text +
         "[QRDALSYSTEM]\r\nQRDALENV=E\r\nSystemName=SYS1\r\nDefaultView=3\r\nOtherViewCmd=\r\nOtherViewMenu=\r\n"
         "T7KProfile=\r\n";
}

}  // namespace bench
