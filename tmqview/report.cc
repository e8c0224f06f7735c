#include "tmqview/report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tmqview/code_page.h"
#include "tmqview/system.h"
#include "tmqview/unicode.h"

namespace tmqview {
namespace {

// Takes an unsigned byte because a byte from 0x80 up, held in a signed char, would be negative and
// pass as less than 0x20.
bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

void appendByteEscape(std::string* shown, unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
  *shown += escaped;
}

}  // namespace

void Report::text(const std::string& key, const std::string& value) {
  fields_.push_back({key, value, Kind::kText, Call()});
}

void Report::number(const std::string& key, int64_t value) {
  fields_.push_back({key, std::to_string(value), Kind::kNumber, Call()});
}

void Report::none(const std::string& key) { fields_.push_back({key, "", Kind::kNone, Call()}); }

void Report::call(const Call& call) { fields_.push_back({"asked", "", Kind::kCall, call}); }

namespace {

std::string callLine(const Call& call) {
  std::string line = call.name + "(";
  for (size_t i = 0; i < call.arguments.size(); ++i) {
    const CallArgument& argument = call.arguments[i];
    if (i > 0) line += ", ";
    if (argument.kind == CallArgument::Kind::kText)
      line += callArgument(argument.text.c_str());
    else if (argument.kind == CallArgument::Kind::kNull)
      line += "NULL";
    else
      line += std::to_string(argument.number);
  }
  return line + ")";
}

std::string callObject(const Call& call) {
  std::string object = "{\"name\": " + jsonString(call.name) + ", \"arguments\": [";
  for (size_t i = 0; i < call.arguments.size(); ++i) {
    const CallArgument& argument = call.arguments[i];
    if (i > 0) object += ", ";
    if (argument.kind == CallArgument::Kind::kText)
      object += jsonText(argument.text);
    else if (argument.kind == CallArgument::Kind::kNull)
      object += "null";
    else
      object += std::to_string(argument.number);
  }
  return object + "]}";
}

std::string base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (size_t at = 0; at < bytes.size(); at += 3) {
    const size_t count = std::min<size_t>(3, bytes.size() - at);
    uint32_t group = 0;
    for (size_t i = 0; i < 3; ++i) group = (group << 8) | (i < count ? static_cast<unsigned char>(bytes[at + i]) : 0u);
    for (size_t i = 0; i < 4; ++i) encoded += i <= count ? kDigits[(group >> (18 - 6 * i)) & 0x3f] : '=';
  }
  return encoded;
}

}  // namespace

void Report::print() const {
  if (!json_) {
    for (const Field& field : fields_) {
      const std::string value = field.kind == Kind::kNone   ? "(none)"
                                : field.kind == Kind::kCall ? printable(callLine(field.call))
                                                            : printable(field.value);
      std::printf("%s: %s\n", field.key.c_str(), value.c_str());
    }
    return;
  }
  std::string object = "{";
  for (const Field& field : fields_) {
    if (object.size() > 1) object += ", ";
    object += jsonString(field.kind == Kind::kCall ? "call" : field.key) + ": ";
    switch (field.kind) {
      case Kind::kText:
        object += jsonText(field.value);
        break;
      case Kind::kCall:
        object += callObject(field.call);
        break;
      case Kind::kNumber:
        object += field.value;
        break;
      case Kind::kNone:
        object += "null";
        break;
    }
  }
  object += "}";
  std::printf("%s\n", object.c_str());
}

std::string printable(const std::string& text) {
  std::string shown;
  for (size_t position = 0; position < text.size();) {
    const platform::NarrowCharacter character = platform::narrowCharacterAt(text, position);
    // All bytes of a control character are escaped, not just the first: U+0085 in UTF-8 shows as
    // \xc2\x85.
    if (character.isControl) {
      for (size_t i = 0; i < character.length; ++i)
        appendByteEscape(&shown, static_cast<unsigned char>(text[position + i]));
    } else {
      shown.append(text, position, character.length);
    }
    position += character.length;
  }
  return shown;
}

std::string windowsQuoted(const std::string& text) {
  // A run of backslashes is literal unless a quote follows it: then each one is doubled and the
  // quote escaped. A run at the end is doubled, so that the closing quote stays a quote.
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (const char character : text) {
    if (character == '\\') {
      ++backslashes;
      continue;
    }
    // With one backslash before a quote, 2 * 1 + 1 = 3 are written and then the quote: the runtime
    // reads back one backslash and a literal quote.
    quoted.append(character == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    quoted += character;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

std::string posixShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char character : text) {
    const unsigned char byte = static_cast<unsigned char>(character);
    if (character == '\'') {
      quoted += "'\\''";
    } else if (character == '\n') {
      // A command substitution would drop it, as it drops every newline at the end of its output.
      quoted += "'\"${IFS#??}\"'";
    } else if (isControl(byte)) {
      // ESC (27) becomes '"$(printf '\033')"', 20 characters and the final NUL. It leaves the
      // single quotes, runs printf inside double quotes, so that a tab does not split the word,
      // and enters the single quotes again.
      char escaped[32];
      std::snprintf(escaped, sizeof escaped, "'\"$(printf '\\%03o')\"'", byte);
      quoted += escaped;
    } else {
      quoted += character;
    }
  }
  return quoted + "'";
}

// A null pointer gives NULL without quotes, which keeps it apart from the text "NULL", shown
// quoted.
std::string callArgument(const char* text) { return text ? shellQuoted(text) : "NULL"; }

void printLaunch(bool json, const Call& call, const std::string& outcome) {
  Report report(json);
  report.call(call);
  report.text("outcome", outcome);
  // The stand-in programs' record of each start (docs/standins.md, "Reading the logs").
  const char* launchLog = std::getenv("TMQ_LAUNCH_LOG");
  if (launchLog && *launchLog)
    report.text("launch-log", launchLog);
  else
    report.none("launch-log");
  report.print();
}

std::string jsonString(const std::string& text) {
  std::string json = "\"";
  const std::string utf8 = platform::codePageToUtf8(text);
  for (size_t position = 0; position < utf8.size(); ++position) {
    const char character = utf8[position];
    const unsigned char byte = static_cast<unsigned char>(character);
    const Utf8Sequence sequence = utf8At(utf8, position);
    if (sequence.length > 1 && isTerminalControl(sequence.codePoint)) {
      char escaped[9];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(sequence.codePoint));
      json += escaped;
      position += sequence.length - 1;
      continue;
    }
    switch (character) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\b':
        json += "\\b";
        break;
      case '\f':
        json += "\\f";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if (isControl(byte)) {
          char escaped[7];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          json += escaped;
        } else {
          json += character;
        }
    }
  }
  return json + "\"";
}

std::string jsonText(const std::string& text) {
  if (platform::codePageKeepsAll(text)) return jsonString(text);
  return "{\"text\": " + jsonString(text) + ", \"base64\": \"" + base64(text) + "\"}";
}

}  // namespace tmqview
