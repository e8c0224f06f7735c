// What a tmqview command prints: `key: value` lines in the order the command adds them, or, with
// --json, the same keys and values as one JSON object on one line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tmqview {

// One argument of a call that a report shows: a text, a null text or a number.
struct CallArgument {
  enum class Kind { kText, kNull, kNumber };
  Kind kind;
  std::string text;
  int64_t number;

  // A text argument; null gives a null one.
  static CallArgument of(const char* text) {
    return text ? CallArgument{Kind::kText, text, 0} : CallArgument{Kind::kNull, "", 0};
  }
  static CallArgument of(int64_t number) { return {Kind::kNumber, "", number}; }
};

// A call of the module's, by its export's name.
struct Call {
  std::string name;
  std::vector<CallArgument> arguments;
};

class Report {
 public:
  explicit Report(bool json) : json_(json) {}

  // A text from outside (a file, the registry, the module): its control characters are shown
  // as printable() shows them in the lines, and as \uNNNN escapes in the object (see
  // jsonText).
  void text(const std::string& key, const std::string& value);
  void number(const std::string& key, int64_t value);
  // A value that is not there: "(none)" in the lines, null in the object.
  void none(const std::string& key);
  // A call: in the lines `asked: name(arguments)`, each text quoted for the platform's shell (as
  // callArgument), in the object `"call": {"name": NAME, "arguments": [...]}` with texts, null
  // and numbers as JSON has them.
  void call(const Call& call);

  // Writes the report to standard output.
  void print() const;

 private:
  enum class Kind { kText, kNumber, kNone, kCall };
  struct Field {
    std::string key;
    std::string value;
    Kind kind;
    Call call;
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

// The report after a launch: what was asked for (`call`), its outcome as far as tmqview can
// tell (`outcome`), and the stand-in programs' launch log.
void printLaunch(bool json, const Call& call, const std::string& outcome);

// `text` (in the platform's code page) as a JSON string, quotes included, with the control
// characters that printable() escapes as \uNNNN (or the short JSON escapes). Written here, not
// with a JSON library: nlohmann-json's dump passes DEL, C1 and bidirectional controls raw, or
// escapes every character beyond ASCII.
std::string jsonString(const std::string& text);

// `text` as a JSON value that gives its bytes back: jsonString when the code page reads every
// byte of it as a character (platform::codePageKeepsAll), else {"text": jsonString, "base64":
// its bytes in base64 (RFC 4648)}, the string showing U+FFFD for what did not read.
std::string jsonText(const std::string& text);

}  // namespace tmqview
