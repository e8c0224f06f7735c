// Splits each command line of tests/differential/command_line_cases.txt with CommandLineToArgvW and
// prints the arguments, one case a line, for the linux build's command_line_posix_test to compare
// with platform::splitCommandLine.
//
//   command_line_runner_win CASES OUTPUT
#include <windows.h>

#include <shellapi.h>

#include <fstream>
#include <iostream>
#include <string>

namespace {

// One wide unit per UTF-8 byte plus one for the NUL is enough room, since no sequence yields more
// units than it has bytes. With length -1 the count includes the NUL, which the resize drops: a
// two-byte letter gets three units, count 2, final length 1. A failed conversion gives an empty
// string.
std::wstring wideFromUtf8(const std::string& text) {
  std::wstring wide(text.size() + 1, L'\0');
  const int count = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  wide.resize(count > 0 ? count - 1 : 0);
  return wide;
}

std::string utf8FromWide(const wchar_t* wide) {
  const int count = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  std::string text(count > 0 ? count : 1, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), count, nullptr, nullptr);
  text.resize(count > 0 ? count - 1 : 0);
  return text;
}

std::string caseText(std::string line) {
  // The search resumes just past the tab put in, so two marks in a row are both replaced.
  for (size_t tab = line.find("<TAB>"); tab != std::string::npos; tab = line.find("<TAB>", tab + 1))
    line.replace(tab, 5, "\t");
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: command_line_runner_win CASES OUTPUT\n";
    return 2;
  }
  std::ifstream cases(argv[1], std::ios::binary);
  std::ofstream output(argv[2], std::ios::binary);
  if (!cases || !output) {
    std::cerr << "cannot read " << argv[1] << " or write " << argv[2] << "\n";
    return 2;
  }
  std::string line;
  while (std::getline(cases, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // An empty line must not go further: CommandLineToArgvW answers an empty command line with the
    // running program's own path.
    if (line.empty() || line[0] == '#') continue;
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(wideFromUtf8(caseText(line)).c_str(), &count);
    if (arguments == nullptr) {
      std::cerr << "CommandLineToArgvW failed for " << line << "\n";
      return 1;
    }
    output << line << " ->";
    for (int i = 0; i < count; ++i) output << " [" << utf8FromWide(arguments[i]) << "]";
    output << "\n";
    // The pointers and their strings share one block, so this single call frees them all.
    LocalFree(arguments);
  }
  return 0;
}
