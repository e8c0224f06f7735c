// What a tmqview command prints: `key: value` lines in the order the command adds them, or, with
// --json, the same keys and values as one JSON object on one line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tmqview {

class Report {
 public:
  explicit Report(bool json) : json_(json) {}

  // A text from outside (a file, the registry, the module): its control characters are shown
  // as \xNN in the lines, and escaped as JSON asks in the object.
  void text(const std::string& key, const std::string& value);
  void number(const std::string& key, int64_t value);
  // A value that is not there: "(none)" in the lines, null in the object.
  void none(const std::string& key);

  // Writes the report to standard output.
  void print() const;

 private:
  enum class Kind { kText, kNumber, kNone };
  struct Field {
    std::string key;
    std::string value;
    Kind kind;
  };
  bool json_;
  std::vector<Field> fields_;
};

// `text` with its control characters (below 0x20, and 0x7f) as \xNN.
std::string printable(const std::string& text);

// `text` as one argument of a command line that tmqview reads back as exactly `text`: in double
// quotes, with the backslashes and quotes inside escaped as the runtime's argument split wants.
std::string quotedArgument(const std::string& text);

// A text argument of a call as a launch report shows it: quoted as above, or NULL.
std::string callArgument(const char* text);

// The report after a launch. The launch exports give 0 whatever happens, so it says what was
// asked for (`call`, one line) and where the outcome can be read.
void printLaunch(bool json, const std::string& call);

// `text` (in the platform's code page) as a JSON string, quotes included.
std::string jsonString(const std::string& text);

}  // namespace tmqview
