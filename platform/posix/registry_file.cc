#include "platform/posix/registry_file.h"

#include <algorithm>
#include <vector>

#include "platform/posix/utf16_text.h"

namespace platform {

namespace {

// The value types that platform/registry.h does not name, as the platform numbers them.
constexpr uint32_t kTypeBinary = 3;
constexpr uint32_t kTypeDword = 4;
constexpr uint32_t kTypeMultiString = 7;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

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
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return value;
}

// The file's lines one at a time, without their ends (CR LF, LF or CR): a UTF-16LE file (with its
// mark) a line at a time in UTF-8, a UTF-8 mark skipped, any other file as it stands. No line end
// is part of a surrogate pair, so a line converted alone reads as in the whole text converted.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : rest_(bytes) {
    if (rest_.size() >= 2 && rest_[0] == '\xFF' && rest_[1] == '\xFE') {
      unitSize_ = 2;
      rest_.remove_prefix(2);
    } else if (rest_.substr(0, 3) == "\xEF\xBB\xBF") {
      rest_.remove_prefix(3);
    }
  }

  // The next line; nothing after the last. What it views lasts until the next call.
  std::optional<std::string_view> next() {
    const size_t units = rest_.size() / unitSize_;
    if (units == 0) return std::nullopt;
    size_t end = 0;
    while (end < units && !isLineEnd(unit(end))) ++end;
    const std::string_view line = rest_.substr(0, end * unitSize_);
    size_t taken = end + 1;
    if (end == units)
      taken = end;
    else if (unit(end) == '\r' && end + 1 < units && unit(end + 1) == '\n')
      taken = end + 2;
    // An odd last byte of a UTF-16 file is no unit, and goes with the last line.
    rest_.remove_prefix(taken == units ? rest_.size() : taken * unitSize_);
    if (unitSize_ == 1) return line;
    converted_ = utf8FromUtf16Bytes(line);
    return std::string_view(converted_);
  }

 private:
  static bool isLineEnd(unsigned unit) { return unit == '\r' || unit == '\n'; }

  unsigned unit(size_t index) const {
    const size_t at = index * unitSize_;
    const unsigned low = static_cast<unsigned char>(rest_[at]);
    return unitSize_ == 1 ? low : low | static_cast<unsigned>(static_cast<unsigned char>(rest_[at + 1])) << 8;
  }

  std::string_view rest_;
  size_t unitSize_ = 1;
  std::string converted_;
};

// A key path's names, without empty ones.
std::vector<std::string_view> keyNames(std::string_view path) {
  std::vector<std::string_view> names;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('\\', start), path.size());
    if (end > start) names.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

// True when `prefix` is `names` or one of its parents.
bool startsWith(const std::vector<std::string_view>& names, const std::vector<std::string_view>& prefix) {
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
  return std::nullopt;
}

class Lookup {
 public:
  Lookup(std::string_view fileBytes, RegistryRoot root, std::string_view keyPath, const char* valueName)
      : lines_(fileBytes), root_(root), target_(keyNames(keyPath)), valueName_(valueName == nullptr ? "" : valueName) {}

  RegistryFileLookup run() {
    RegistryFileLookup result;
    std::optional<std::string_view> first = lines_.next();
    while (first && trimmed(*first).empty()) first = lines_.next();
    if (!first) return result;
    const std::string_view header = trimmed(*first);
    if (header == "Windows Registry Editor Version 5.00")
      unicode_ = true;
    else if (header != "REGEDIT4")
      return result;
    // The root itself always exists.
    result.keyFound = target_.empty();
    bool inTarget = false;
    while (const std::optional<std::string_view> next = lines_.next()) {
      const std::string_view line = trimmed(*next);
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
      // Only the value looked for is built; any other is only read past.
      const bool wanted = inTarget && equalIgnoringCase(*name, valueName_);
      std::optional<RegistryFileValue> value = readData(trimmed(rest.substr(1)), wanted);
      if (wanted) result.value = std::move(value);
    }
    return result;
  }

 private:
  // Starts a key; gives whether it is the key looked for.
  bool readKeyLine(std::string_view line, RegistryFileLookup& result) {
    const size_t close = line.rfind(']');
    if (close == std::string_view::npos || close == 0) return false;
    std::string_view path = line.substr(1, close - 1);
    const bool deletion = !path.empty() && path[0] == '-';
    if (deletion) path.remove_prefix(1);
    const size_t separator = path.find('\\');
    const std::optional<RegistryRoot> root = rootNamed(path.substr(0, separator));
    if (!root || *root != root_) return false;
    const std::vector<std::string_view> names =
        keyNames(separator == std::string_view::npos ? std::string_view() : path.substr(separator + 1));
    if (startsWith(names, target_)) result.keyNamed = true;
    if (deletion) {
      if (startsWith(target_, names) && !names.empty()) {
        result.keyFound = false;
        result.value.reset();
      }
      return false;
    }
    if (startsWith(names, target_)) result.keyFound = true;
    return names.size() == target_.size() && startsWith(names, target_);
  }

  static std::optional<std::string> takeName(std::string_view& rest) {
    if (!rest.empty() && rest[0] == '@') {
      rest.remove_prefix(1);
      return std::string();
    }
    return takeQuoted(rest);
  }

  // The data behind "=": nothing for a deletion or what cannot be read, and nothing unless
  // `wanted`, when only its continuation lines are taken.
  std::optional<RegistryFileValue> readData(std::string_view data, bool wanted) {
    RegistryFileValue value;
    if (!data.empty() && data[0] == '"') {
      if (!wanted) return std::nullopt;
      std::optional<std::string> text = takeQuoted(data);
      if (!text || !trimmed(data).empty()) return std::nullopt;
      value.type = kRegistryText;
      value.data = std::move(*text);
      value.data += '\0';
      return value;
    }
    if (data.substr(0, 6) == "dword:") {
      if (!wanted) return std::nullopt;
      const std::optional<uint32_t> number = parseHex(trimmed(data.substr(6)), 8);
      if (!number) return std::nullopt;
      value.type = kTypeDword;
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
    std::optional<std::string> bytes = readHexBytes(data, wanted);
    if (!bytes) return std::nullopt;
    const bool unicodeText =
        value.type == kRegistryText || value.type == kRegistryExpandableText || value.type == kTypeMultiString;
    value.data = unicode_ && unicodeText ? utf8FromUtf16Bytes(*bytes) : std::move(*bytes);
    return value;
  }

  // Comma-separated bytes (a comma may end a line); a line ending in "\" goes on with the next
  // one. Always takes the continuation lines, so that none is read as a line of its own; reads
  // the bytes only when they are to be `kept`.
  std::optional<std::string> readHexBytes(std::string_view data, bool kept) {
    std::string bytes;
    bool readable = kept;
    while (true) {
      data = trimmed(data);
      const bool continued = !data.empty() && data.back() == '\\';
      if (continued) data = trimmed(data.substr(0, data.size() - 1));
      size_t start = 0;
      while (readable && start < data.size()) {
        const size_t comma = std::min(data.find(',', start), data.size());
        const std::optional<uint32_t> byte = parseHex(trimmed(data.substr(start, comma - start)), 2);
        if (!byte) readable = false;
        if (byte) bytes += static_cast<char>(*byte);
        start = comma + 1;
      }
      if (!continued) break;
      const std::optional<std::string_view> next = lines_.next();
      if (!next) break;
      data = *next;
    }
    if (!readable) return std::nullopt;
    return bytes;
  }

  LineReader lines_;
  RegistryRoot root_;
  std::vector<std::string_view> target_;
  std::string_view valueName_;
  bool unicode_ = false;
};

}  // namespace

RegistryFileLookup findRegistryFileValue(std::string_view fileBytes, RegistryRoot root, std::string_view keyPath,
                                         const char* valueName) {
  return Lookup(fileBytes, root, keyPath, valueName).run();
}

}  // namespace platform
