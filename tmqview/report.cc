#include "tmqview/report.h"

#include <cstdio>
#include <cstdlib>

#include "tmqview/code_page.h"
#include "tmqview/system.h"

namespace tmqview {
namespace {

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// A character a terminal acts on beyond the C0 controls: a C1 control, or a bidirectional
// override or isolate, which reorders what follows it on the line.
bool isHiddenControl(uint32_t codePoint) {
  return (codePoint >= 0x80 && codePoint <= 0x9f) || (codePoint >= 0x202a && codePoint <= 0x202e) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// The well-formed UTF-8 sequence at `position`: its length and code point; length 0 when the
// bytes there are not one.
struct Utf8Sequence {
  size_t length;
  uint32_t codePoint;
};

Utf8Sequence utf8At(const std::string& text, size_t position) {
  const unsigned char lead = static_cast<unsigned char>(text[position]);
  size_t length = 0;
  uint32_t codePoint = 0, lowest = 0;
  if (lead < 0x80) return {1, lead};
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, codePoint = lead & 0x1fu, lowest = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, codePoint = lead & 0x0fu, lowest = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, codePoint = lead & 0x07u, lowest = 0x10000;
  } else {
    return {0, 0};
  }
  if (text.size() - position < length) return {0, 0};
  for (size_t i = 1; i < length; ++i) {
    const unsigned char next = static_cast<unsigned char>(text[position + i]);
    if ((next & 0xc0) != 0x80) return {0, 0};
    codePoint = (codePoint << 6) | (next & 0x3fu);
  }
  if (codePoint < lowest || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff)) return {0, 0};
  return {length, codePoint};
}

void appendByteEscape(std::string* shown, unsigned char byte) {
  char escaped[5];
  std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
  *shown += escaped;
}

}  // namespace

void Report::text(const std::string& key, const std::string& value) { fields_.push_back({key, value, Kind::kText}); }

void Report::number(const std::string& key, int64_t value) {
  fields_.push_back({key, std::to_string(value), Kind::kNumber});
}

void Report::none(const std::string& key) { fields_.push_back({key, "", Kind::kNone}); }

void Report::print() const {
  if (!json_) {
    for (const Field& field : fields_) {
      const std::string value = field.kind == Kind::kNone ? "(none)" : printable(field.value);
      std::printf("%s: %s\n", field.key.c_str(), value.c_str());
    }
    return;
  }
  std::string object = "{";
  for (const Field& field : fields_) {
    if (object.size() > 1) object += ", ";
    object += jsonString(field.key) + ": ";
    switch (field.kind) {
      case Kind::kText:
        object += jsonString(field.value);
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
    const unsigned char byte = static_cast<unsigned char>(text[position]);
    const Utf8Sequence sequence = utf8At(text, position);
    if (sequence.length == 0) {
      // Not UTF-8 here: a byte of 0x80 to 0x9f is a C1 control to a terminal that takes bytes.
      if (byte <= 0x9f)
        appendByteEscape(&shown, byte);
      else
        shown += text[position];
      ++position;
    } else if (isControl(byte) || isHiddenControl(sequence.codePoint)) {
      for (size_t i = 0; i < sequence.length; ++i)
        appendByteEscape(&shown, static_cast<unsigned char>(text[position + i]));
      position += sequence.length;
    } else {
      shown.append(text, position, sequence.length);
      position += sequence.length;
    }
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
      char escaped[32];
      std::snprintf(escaped, sizeof escaped, "'\"$(printf '\\%03o')\"'", byte);
      quoted += escaped;
    } else {
      quoted += character;
    }
  }
  return quoted + "'";
}

std::string callArgument(const char* text) { return text ? shellQuoted(text) : "NULL"; }

void printLaunch(bool json, const std::string& call, const std::string& outcome) {
  Report report(json);
  report.text("asked", call);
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
    if (sequence.length > 1 && isHiddenControl(sequence.codePoint)) {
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

}  // namespace tmqview
