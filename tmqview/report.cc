#include "tmqview/report.h"

#include <cstdio>
#include <cstdlib>

#include "platform/code_page.h"

namespace tmqview {
namespace {

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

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
  for (const char character : text) {
    const unsigned char byte = static_cast<unsigned char>(character);
    if (isControl(byte)) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      shown += escaped;
    } else {
      shown += character;
    }
  }
  return shown;
}

std::string quotedArgument(const std::string& text) {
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

std::string callArgument(const char* text) { return text ? quotedArgument(text) : "NULL"; }

void printLaunch(bool json, const std::string& call) {
  Report report(json);
  report.text("asked", call);
  report.text("outcome",
              "the module gives 0 whatever happens: read it in the trace (where the core library's "
              "configuration sends it) and, for the stand-in programs, in the launch log");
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
  for (const char character : platform::codePageToUtf8(text)) {
    const unsigned char byte = static_cast<unsigned char>(character);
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
