// The INI cases of tests/differential/ini_cases.txt (the file describes its format), read once for the
// differential runner on both platforms and for the native test of the batch profile calls.
#pragma once

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace testsupport {

// A case text with its escapes \r, \n, \t, \xHH and \<any> resolved.
inline std::string unescapeCaseText(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    const char code = text[++i];
    if (code == 'r')
      bytes += '\r';
    else if (code == 'n')
      bytes += '\n';
    else if (code == 't')
      bytes += '\t';
    else if (code == 'x' && i + 2 < text.size()) {
      bytes += static_cast<char>(std::strtoul(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else
      bytes += code;
  }
  return bytes;
}

struct IniCaseStep {
  std::string verb;                 // "read" or "write"
  std::string arguments;            // as the case file spells them
  std::vector<std::string> fields;  // the arguments split at '|', each unescaped
};

struct IniCase {
  std::string name;
  enum class Start { kNoFile, kFile, kFolder, kMissingFolder } start = Start::kNoFile;
  std::string content;
  // How a text of the file's lines is stored: bytes, or each byte as one UTF-16 unit.
  enum class Form { kBytes, kUtf16LittleEndian, kUtf16BigEndian } form = Form::kBytes;
  std::vector<IniCaseStep> steps;
  std::set<std::string> differs;  // "read", "write", "file": known differences from Windows
};

// Each byte of `text` as one UTF-16 unit in `form`, or the bytes themselves.
inline std::string inForm(const std::string& text, IniCase::Form form) {
  if (form == IniCase::Form::kBytes) return text;
  std::string bytes;
  for (const char c : text) {
    if (form == IniCase::Form::kUtf16LittleEndian)
      bytes.append({c, '\0'});
    else
      bytes.append({'\0', c});
  }
  return bytes;
}

// False, with `error` saying why, for a file that cannot be read or a line it does not know.
inline bool loadIniCases(const std::string& path, std::vector<IniCase>* cases, std::string* error) {
  std::ifstream input(path, std::ios::binary);
  if (!input) {
    *error = "cannot read the cases " + path;
    return false;
  }
  std::string line;
  while (std::getline(input, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    const std::string verb = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (verb == "case") {
      cases->push_back(IniCase{});
      cases->back().name = rest;
      continue;
    }
    if (cases->empty()) {
      *error = "a line before the first case: " + line;
      return false;
    }
    IniCase& current = cases->back();
    if (verb == "file") {
      current.start = IniCase::Start::kFile;
      current.content += unescapeCaseText(rest);
    } else if (verb == "utf16-file" || verb == "utf16be-file") {
      // A byte-order mark, then each byte of the text as one UTF-16 unit.
      const bool big = verb == "utf16be-file";
      if (current.start != IniCase::Start::kFile) current.content = big ? "\xFE\xFF" : "\xFF\xFE";
      current.start = IniCase::Start::kFile;
      current.form = big ? IniCase::Form::kUtf16BigEndian : IniCase::Form::kUtf16LittleEndian;
      current.content += inForm(unescapeCaseText(rest), current.form);
    } else if (verb == "repeat") {
      // COUNT TEXT: the text COUNT times, in the file's form.
      const size_t space = rest.find(' ');
      const unsigned long count = std::strtoul(rest.substr(0, space).c_str(), nullptr, 10);
      const std::string text =
          inForm(unescapeCaseText(space == std::string::npos ? "" : rest.substr(space + 1)), current.form);
      current.start = IniCase::Start::kFile;
      for (unsigned long i = 0; i < count; ++i) current.content += text;
    } else if (verb == "folder") {
      current.start = IniCase::Start::kFolder;
    } else if (verb == "missing-folder") {
      current.start = IniCase::Start::kMissingFolder;
    } else if (verb == "read" || verb == "write") {
      IniCaseStep step{verb, rest, {}};
      size_t from = 0;
      for (size_t bar = rest.find('|'); bar != std::string::npos; from = bar + 1, bar = rest.find('|', from))
        step.fields.push_back(unescapeCaseText(rest.substr(from, bar - from)));
      step.fields.push_back(unescapeCaseText(rest.substr(from)));
      current.steps.push_back(step);
    } else if (verb == "differs") {
      current.differs.insert(rest.substr(0, rest.find(' ')));
    } else {
      *error = "unknown line in case " + current.name + ": " + line;
      return false;
    }
  }
  return true;
}

}  // namespace testsupport
