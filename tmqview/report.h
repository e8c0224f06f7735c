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
  // as printable() shows them in the lines, and as \uNNNN escapes in the object.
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

// `text`, in the platform's narrow code page, with each byte of a character that a terminal acts
// on as \xNN, as platform::narrowCharacterAt (tmqview/code_page.h) tells them: the C0 controls and
// DEL, the C1 controls and the bidirectional overrides and isolates, and the bytes that read as
// no character there.
std::string printable(const std::string& text);

// `text` as one argument of a Windows command line that tmqview reads back as exactly `text`: in
// double quotes, with the backslashes and quotes inside escaped as the runtime's argument split
// wants.
std::string windowsQuoted(const std::string& text);

// `text` as one word that a POSIX shell reads back as exactly `text`, written on one line: in
// single quotes, a single quote as '\'', a newline as "${IFS#??}" (the newline that the shell's
// IFS ends with) and any other control character as "$(printf '\ooo')".
std::string posixShellQuoted(const std::string& text);

// A text argument of a call as a launch report shows it: quoted for the platform's shell
// (system.h), or NULL.
std::string callArgument(const char* text);

// The report after a launch: what was asked for (`call`, one line), its outcome as far as
// tmqview can tell (`outcome`), and the stand-in programs' launch log.
void printLaunch(bool json, const std::string& call, const std::string& outcome);

// `text` (in the platform's code page) as a JSON string, quotes included, with the control
// characters that printable() escapes as \uNNNN (or the short JSON escapes). Written here, not
// with a JSON library: nlohmann-json's dump passes DEL, C1 and bidirectional controls raw, or
// escapes every character beyond ASCII.
std::string jsonString(const std::string& text);

}  // namespace tmqview
