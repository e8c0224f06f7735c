/*
 * Looks up one value of one key in the text of a registry editor's export. The bytes are decoded
 * and split into lines, then a single pass from top to bottom follows the key headers, parses the
 * values under them and applies deletions, so a later line overrides an earlier one. Two pieces of
 * state steer the pass: the index of the next line, which the parsing of hex data also moves, and
 * the text encoding that the header line selects. Lines and names are held as views, so the
 * decoded text and the arguments must outlive the lookup.
 */
#include "platform/registry_file.h"

#include <algorithm>
#include <vector>

#include "platform/utf16_text.h"

namespace platform {

namespace {

// The value types that platform/registry.h does not name, as the platform numbers them.
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;
constexpr uint32_t kTypeMultiString = 7;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Folds A to Z only: the bytes of other letters must match exactly, so names that differ in the
// case of an accented letter are different names.
bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// CR and LF need no place here, because splitLines has already taken them off.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to `maxDigits` hex digits, the whole of `text`.
std::optional<uint32_t> parseHex(std::string_view text, size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    const int digit = hexDigit(c);
    if (digit < 0) return std::nullopt;
    // Both callers allow at most eight digits, so nothing is shifted out of the 32 bits: "12c"
    // goes through 1 and 0x12 to 0x12c, which is 300.
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

// The file's text: UTF-16LE with its mark in UTF-8, a UTF-8 mark dropped, else as it stands.
std::string decodedText(std::string_view bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return utf8FromUtf16Bytes(bytes.substr(2));
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") return std::string(bytes.substr(3));
  return std::string(bytes);
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A last line without a line end still counts; a text that ends in one adds no empty line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A key path's names, without empty ones.
std::vector<std::string_view> keyNames(std::string_view path) {
  std::vector<std::string_view> names;
  size_t start = 0;
  while (start <= path.size()) {
    // Behind the last backslash find gives npos, which min turns into the path's length. Empty
    // names are skipped, so \A\\B gives A and B.
    const size_t end = std::min(path.find('\\', start), path.size());
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// True when `prefix` is `names` or one of its parents.
bool startsWith(const std::vector<std::string_view>& names, const std::vector<std::string_view>& prefix) {
  // An empty prefix, which stands for the root, passes both checks and so is a parent of every
  // path.
  if (prefix.size() > names.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (!equalIgnoringCase(names[i], prefix[i])) return false;
  return true;
}

std::optional<RegistryRoot> rootNamed(std::string_view name) {
  if (equalIgnoringCase(name, "HKEY_LOCAL_MACHINE")) return RegistryRoot::LocalMachine;
  if (equalIgnoringCase(name, "HKEY_CURRENT_USER")) return RegistryRoot::CurrentUser;
  return std::nullopt;
}

// A quoted text at the start of `text`, its escapes resolved; `text` is left behind it.
std::optional<std::string> takeQuoted(std::string_view& text) {
  if (text.empty() || text[0] != '"') return std::nullopt;
  std::string value;
  for (size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '"') {
      text.remove_prefix(i + 1);
      return value;
    }
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) ++i;
    value += text[i];
  }
  // Without a closing quote there is no value, and `text` is left unchanged.
  return std::nullopt;
}

class Lookup {
 public:
  Lookup(std::string_view text, RegistryRoot root, std::string_view keyPath, const char* valueName)
      : lines_(splitLines(text)),
        root_(root),
        target_(keyNames(keyPath)),
        valueName_(valueName == nullptr ? "" : valueName) {}

  RegistryFileLookup run() {
    RegistryFileLookup result;
    size_t first = 0;
    while (first < lines_.size() && trimmed(lines_[first]).empty()) ++first;
    if (first == lines_.size()) return result;
    const std::string_view header = trimmed(lines_[first]);
    // The header also settles how text in hex data is stored: as UTF-16 for version 5.00, as plain
    // bytes for REGEDIT4. Any other first line ends the lookup with nothing found.
    if (header == "Windows Registry Editor Version 5.00")
      unicode_ = true;
    else if (header != "REGEDIT4")
      return result;
    // The root itself always exists.
    result.keyFound = target_.empty();
    bool inTarget = false;
    for (next_ = first + 1; next_ < lines_.size();) {
      const std::string_view line = trimmed(lines_[next_++]);
      if (line.empty() || line[0] == ';') continue;
      if (line[0] == '[') {
        inTarget = readKeyLine(line, result);
        continue;
      }
      std::string_view rest = line;
      const std::optional<std::string> name = takeName(rest);
      if (!name) continue;
      rest = trimmed(rest);
      if (rest.empty() || rest[0] != '=') continue;
      // Parsed even outside the key looked for, because reading hex data also moves next_ past its
      // continuation lines.
      const std::optional<RegistryFileValue> value = readData(trimmed(rest.substr(1)));
      // Assigned even when empty, so "name"=- clears a value that an earlier line gave.
      if (inTarget && equalIgnoringCase(*name, valueName_)) result.value = value;
    }
    return result;
  }

 private:
  // Starts a key; gives whether it is the key looked for.
  bool readKeyLine(std::string_view line, RegistryFileLookup& result) {
    // The last bracket closes the header, as a key name may itself contain one.
    const size_t close = line.rfind(']');
    if (close == std::string_view::npos || close == 0) return false;
    std::string_view path = line.substr(1, close - 1);
    const bool deletion = !path.empty() && path[0] == '-';
    if (deletion) path.remove_prefix(1);
    const size_t separator = path.find('\\');
    // With no backslash, separator is npos and the whole path is taken as the root's name.
    const std::optional<RegistryRoot> root = rootNamed(path.substr(0, separator));
    if (!root || *root != root_) return false;
    const std::vector<std::string_view> names =
        keyNames(separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1));
    if (deletion) {
      // Deleting a key takes its subkeys along: [-HKEY_CURRENT_USER\A] also removes the target
      // A\B. A deletion that names only the root is ignored.
      if (startsWith(target_, names) && !names.empty()) {
        result.keyFound = false;
        result.value.reset();
      }
      return false;
    }
    // A header for A\B\C shows that A\B exists, but the values under it are not those of A\B,
    // hence the stricter test below.
    if (startsWith(names, target_)) result.keyFound = true;
    return names.size() == target_.size() && startsWith(names, target_);
  }

  static std::optional<std::string> takeName(std::string_view& rest) {
    // The default value gets the empty name, which is also what a null valueName becomes.
    if (!rest.empty() && rest[0] == '@') {
      rest.remove_prefix(1);
      return std::string();
    }
    return takeQuoted(rest);
  }

  // The data behind "=": nothing for a deletion or what cannot be read.
  std::optional<RegistryFileValue> readData(std::string_view data) {
    RegistryFileValue value;
    if (!data.empty() && data[0] == '"') {
      std::optional<std::string> text = takeQuoted(data);
      // Anything but blanks behind the closing quote makes the data unreadable.
      if (!text || !trimmed(data).empty()) return std::nullopt;
      value.type = kRegistryText;
      // The terminator is part of the data: "ab" gives three bytes.
      value.data = *text + '\0';
      return value;
    }
    if (data.substr(0, 6) == "dword:") {
      const std::optional<uint32_t> number = parseHex(trimmed(data.substr(6)), 8);
      if (!number) return std::nullopt;
      value.type = kTypeDword;
      // Lowest byte first: dword:0000012c is stored as 2c 01 00 00.
      for (int shift = 0; shift < 32; shift += 8) value.data += static_cast<char>((*number >> shift) & 0xFF);
      return value;
    }
    if (data.substr(0, 4) == "hex:") {
      value.type = kTypeBinary;
      data.remove_prefix(4);
    } else if (data.substr(0, 4) == "hex(") {
      const size_t close = data.find("):");
      const std::optional<uint32_t> type =
          close == std::string_view::npos ? std::nullopt : parseHex(data.substr(4, close - 4), 8);
      if (!type) return std::nullopt;
      value.type = *type;
      data.remove_prefix(close + 2);
    } else {
      return std::nullopt;
    }
    const std::optional<std::string> bytes = readHexBytes(data);
    if (!bytes) return std::nullopt;
    const bool unicodeText =
        value.type == kRegistryText || value.type == kRegistryExpandableText || value.type == kTypeMultiString;
    // Other types, binary among them, keep their bytes whatever the header says.
    value.data = unicode_ && unicodeText ? utf8FromUtf16Bytes(*bytes) : *bytes;
    return value;
  }

  // Comma-separated bytes (a comma may end a line); a line ending in "\" goes on with the next
  // one. Always takes the continuation lines, so that none is read as a line of its own.
  std::optional<std::string> readHexBytes(std::string_view data) {
    std::string bytes;
    bool readable = true;
    while (true) {
      data = trimmed(data);
      const bool continued = !data.empty() && data.back() == '\\';
      if (continued) data = trimmed(data.substr(0, data.size() - 1));
      size_t start = 0;
      // After an unreadable byte the parsing stops, but the outer loop still runs through the
      // remaining continuation lines.
      while (readable && start < data.size()) {
        const size_t comma = std::min(data.find(',', start), data.size());
        const std::optional<uint32_t> byte = parseHex(trimmed(data.substr(start, comma - start)), 2);
        if (!byte) readable = false;
        if (byte) bytes += static_cast<char>(*byte);
        // A comma at the end moves start to the data's size and adds no byte, so "01,02," gives
        // two; an empty place in the middle, as in "01,,02", is unreadable.
        start = comma + 1;
      }
      if (!continued || next_ >= lines_.size()) break;
      data = lines_[next_++];
    }
    if (!readable) return std::nullopt;
    return bytes;
  }

  std::vector<std::string_view> lines_;
  size_t next_ = 0;
  RegistryRoot root_;
  std::vector<std::string_view> target_;
  std::string_view valueName_;
  bool unicode_ = false;
};

}  // namespace

RegistryFileLookup findRegistryFileValue(std::string_view fileBytes, RegistryRoot root, std::string_view keyPath,
                                         const char* valueName) {
  const std::string text = decodedText(fileBytes);
  return Lookup(text, root, keyPath, valueName).run();
}

}  // namespace platform
