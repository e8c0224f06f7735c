// Loads strings of a message module through platform/resources.h and prints every count and
// buffer. Built by both presets from this one file: on Windows LoadStringA answers (the module
// loaded as a data file), on Linux the module's own reader of the file's bytes does.
//
//   message_strings_runner MODULE OUTPUT [THEIRS]
//
// writes this platform's results to OUTPUT; with THEIRS (the other platform's OUTPUT) it then
// compares the two line by line and exits 1 on any difference.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "tests/support/test_files.h"

namespace {

constexpr char kPattern = '\xAA';

// Each byte as it stands when printable, else as \xNN; the pattern left at the end is counted.
std::string bufferText(const std::vector<char>& buffer) {
  size_t used = buffer.size();
  while (used > 0 && buffer[used - 1] == kPattern) --used;
  std::string text = "\"";
  for (size_t i = 0; i < used; ++i) {
    const unsigned char byte = static_cast<unsigned char>(buffer[i]);
    if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '"') {
      text += static_cast<char>(byte);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      text += hex;
    }
  }
  text += "\"";
  if (used < buffer.size()) text += " +" + std::to_string(buffer.size() - used) + " untouched";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: message_strings_runner MODULE OUTPUT [THEIRS]\n";
    return 2;
  }
  platform::ResourceModule module = platform::loadResourceModule(argv[1]);
  if (module == nullptr) {
    std::cerr << "cannot load the message module " << argv[1] << "\n";
    return 1;
  }
  // The strings the module uses, the missing ones around them, another block, and an id beyond
  // 16 bits (the platform takes its low 16 bits).
  const uint32_t ids[] = {0, 1299, 1300, 1301, 1302, 1303, 1304, 1305, 1315, 0x10000 + 1300};
  const int sizes[] = {1, 2, 7, 256};
  std::vector<std::string> lines;
  for (const uint32_t id : ids) {
    for (const int size : sizes) {
      std::vector<char> buffer(size, kPattern);
      const int count = platform::loadString(module, id, buffer.data(), size);
      lines.push_back("string " + std::to_string(id) + " size " + std::to_string(size) + " -> " +
                      std::to_string(count) + " " + bufferText(buffer));
    }
  }
  platform::freeResourceModule(module);

  std::ofstream output(argv[2], std::ios::binary);
  for (const std::string& line : lines) output << line << "\n";
  output.close();
  if (argc == 3) return 0;
  if (!std::ifstream(argv[3])) {
    // ctest counts this exit as skipped (SKIP_RETURN_CODE): a build without the product build.
    std::cout << "no results of the product build's test message_strings_windows at " << argv[3] << ": skipped\n";
    return 77;
  }

  const std::vector<std::string> theirs = testsupport::readLines(argv[3]);
  if (theirs.empty()) {
    std::cerr << "cannot read the other platform's results " << argv[3]
              << " (the product build's test message_strings_windows writes them; ./x test runs it first)\n";
    return 1;
  }
  size_t differences = 0;
  for (size_t i = 0; i < lines.size() || i < theirs.size(); ++i) {
    const std::string ours = i < lines.size() ? lines[i] : "(none)";
    const std::string other = i < theirs.size() ? theirs[i] : "(none)";
    if (ours == other) continue;
    std::cout << "differs:\n  this  : " << ours << "\n  other : " << other << "\n";
    ++differences;
  }
  std::cout << lines.size() << " loads, " << differences << " differences\n";
  return differences == 0 ? 0 : 1;
}
