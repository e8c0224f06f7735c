#include "platform/command_line.h"

namespace platform {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

// The program, by its own rule: from `position` to the next blank or tab, or, when quoted, to
// the next double quote. Leaves `position` behind it.
std::string splitProgram(std::string_view text, size_t& position) {
  std::string program;
  if (text[position] == '"') {
    const size_t closing = text.find('"', position + 1);
    const size_t end = closing == std::string_view::npos ? text.size() : closing;
    program = std::string(text.substr(position + 1, end - position - 1));
    position = closing == std::string_view::npos ? text.size() : closing + 1;
    return program;
  }
  while (position < text.size() && !isSeparator(text[position])) program += text[position++];
  return program;
}

// One later argument starting at `position` (not a separator); leaves `position` behind it.
std::string splitArgument(std::string_view text, size_t& position) {
  std::string argument;
  bool quoted = false;
  while (position < text.size()) {
    const char c = text[position];
    if (c == '\\') {
      size_t backslashes = 0;
      while (position < text.size() && text[position] == '\\') {
        ++backslashes;
        ++position;
      }
      const bool beforeQuote = position < text.size() && text[position] == '"';
      argument.append(beforeQuote ? backslashes / 2 : backslashes, '\\');
      if (beforeQuote && backslashes % 2 == 1) {
        argument += '"';
        ++position;
      }
      continue;
    }
    if (c == '"') {
      ++position;
      if (!quoted) {
        quoted = true;
      } else if (position < text.size() && text[position] == '"') {
        argument += '"';
        ++position;
        quoted = false;
      } else {
        quoted = false;
      }
      continue;
    }
    if (isSeparator(c) && !quoted) break;
    argument += c;
    ++position;
  }
  return argument;
}

bool needsQuotes(const std::string& argument) {
  return argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
}

void appendQuoted(std::string& line, const std::string& argument) {
  line += '"';
  size_t backslashes = 0;
  for (const char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote itself gets one more.
    if (c == '"') {
      line.append(2 * backslashes + 1, '\\');
    } else {
      line.append(backslashes, '\\');
    }
    backslashes = 0;
    line += c;
  }
  // Before the closing quote they are doubled too, so that it still closes.
  line.append(2 * backslashes, '\\');
  line += '"';
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view commandLine) {
  const std::string_view text = commandLine.substr(0, commandLine.find('\0'));
  std::vector<std::string> arguments;
  if (text.empty()) return arguments;
  size_t position = 0;
  arguments.push_back(splitProgram(text, position));
  while (true) {
    while (position < text.size() && isSeparator(text[position])) ++position;
    if (position == text.size()) return arguments;
    arguments.push_back(splitArgument(text, position));
  }
}

std::optional<std::string> joinCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.find('\0') != std::string::npos) return std::nullopt;
    if (i == 0) {
      if (argument.find('"') != std::string::npos) return std::nullopt;
      line += needsQuotes(argument) ? "\"" + argument + "\"" : argument;
      continue;
    }
    line += ' ';
    if (needsQuotes(argument)) {
      appendQuoted(line, argument);
    } else {
      line += argument;
    }
  }
  return line;
}

}  // namespace platform
