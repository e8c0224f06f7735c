// The registry-file reader on arbitrary file bytes, through the POSIX backend's query: a read into
// an exact-size heap buffer of 1 to 600 bytes succeeds exactly when the value fits, writes only
// the value's bytes and leaves the rest of the buffer as it was; it, and a read without a buffer,
// reports what the reader found, type, size and bytes. A text value written in quotes comes from the file: the file
// with its escapes \\ and \" resolved holds the value between two double quotes.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/posix/registry_file.h"
#include "platform/posix/utf16_text.h"
#include "platform/registry.h"

namespace {

using platform::RegistryRoot;

constexpr unsigned char kPattern = 0xA5;
constexpr uint32_t kLargestBuffer = 600;

// The file's text as the reader takes it: a UTF-16LE file (with its mark) in UTF-8, any other as
// it stands (a UTF-8 mark holds no byte that the escapes or quotes look at).
std::string textOf(const std::string& bytes) {
  if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')
    return platform::utf8FromUtf16Bytes(bytes.substr(2));
  return bytes;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines(1);
  for (const char c : text) {
    if (c == '\r' || c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

std::string withoutFrontBlanks(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : line.substr(first);
}

// What the file names, so that the lookups often meet a key and a value that are there: the path
// of each key line (without its root and a deletion's "-") and the name of each value line, up to
// its first double quote.
struct Names {
  std::vector<std::string> keys;
  std::vector<std::string> values;
};

Names namesIn(const std::string& text) {
  Names names;
  for (const std::string& raw : linesOf(text)) {
    const std::string line = withoutFrontBlanks(raw);
    if (line.size() > 1 && line[0] == '[') {
      const size_t separator = line.find('\\'), close = line.rfind(']');
      if (separator != std::string::npos && close != std::string::npos && close > separator)
        names.keys.push_back(line.substr(separator + 1, close - separator - 1));
    } else if (line.size() > 1 && line[0] == '"') {
      names.values.push_back(line.substr(1, line.find('"', 1) - 1));
    }
  }
  return names;
}

// The text with \\ and \" resolved, read from its start; a backslash before anything else
// stands. Neither a line end nor the "=" and blanks before a quoted text are ever the second
// byte of an escape, so this reads every quoted text of the file as the reader does.
std::string unescaped(const std::string& text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) ++i;
    result += text[i];
  }
  return result;
}

// A text value (type 1) is either a quoted text or "hex(1):" bytes, which need not stand in the
// file as text.
bool holdsTextAsBytes(const std::string& text) {
  for (size_t at = text.find("hex("); at != std::string::npos; at = text.find("hex(", at + 1)) {
    size_t digit = at + 4;
    while (digit < text.size() && digit - (at + 4) < 7 && text[digit] == '0') ++digit;
    if (text.compare(digit, 3, "1):") == 0) return true;
  }
  return false;
}

// Whether `path` is `name` or lies under it, in any case.
bool isUnder(const std::string& path, const std::string& name) {
  return strncasecmp(path.c_str(), name.c_str(), name.size()) == 0 &&
         (path.size() == name.size() || path[name.size()] == '\\');
}

bool holdsIgnoringCase(const std::string& text, const std::string& word) {
  for (size_t at = 0; at + word.size() <= text.size(); ++at)
    if (strncasecmp(text.c_str() + at, word.c_str(), word.size()) == 0) return true;
  return false;
}

// The file the query reads, in memory and nameless, so that no run leaves one behind (libFuzzer
// may end a run without the destructors).
class RegistryFileInMemory {
 public:
  RegistryFileInMemory() : descriptor_(memfd_create("registry.reg", MFD_CLOEXEC)) {
    if (descriptor_ < 0) fuzz::failProperty("a file in memory could be made", __FILE__, __LINE__);
    setenv("TMQ_REGISTRY_FILE", ("/proc/self/fd/" + std::to_string(descriptor_)).c_str(), 1);
  }
  void write(const std::string& bytes) const {
    if (ftruncate(descriptor_, 0) != 0 ||
        pwrite(descriptor_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
      fuzz::failProperty("the registry file could be written", __FILE__, __LINE__);
  }

 private:
  int descriptor_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const RegistryFileInMemory registryFile;
  FuzzedDataProvider input(data, size);
  const RegistryRoot root = input.ConsumeBool() ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser;
  const uint32_t bufferSize = input.ConsumeIntegralInRange<uint32_t>(0, kLargestBuffer);
  const uint8_t keyChoice = input.ConsumeIntegral<uint8_t>();
  const uint8_t nameChoice = input.ConsumeIntegral<uint8_t>();
  // Chosen 0: a text of the input; else one that the file names.
  const std::string keyText = keyChoice == 0 ? fuzz::asCallerText(input.ConsumeRandomLengthString()) : "";
  const std::string nameText = nameChoice == 1 ? fuzz::asCallerText(input.ConsumeRandomLengthString()) : "";
  const std::string file = input.ConsumeRemainingBytesAsString();
  const std::string text = textOf(file);
  const Names names = namesIn(text);
  const std::string key = fuzz::asCallerText(
      keyChoice == 0 || names.keys.empty() ? keyText : names.keys[(keyChoice - 1) % names.keys.size()]);
  std::optional<std::string> name;  // nothing: the default value, asked with a null name
  if (nameChoice == 1)
    name = nameText;
  else if (nameChoice > 1 && !names.values.empty())
    name = names.values[(nameChoice - 2) % names.values.size()];
  const char* valueName = name ? name->c_str() : nullptr;

  registryFile.write(file);
  const std::unique_ptr<char[]> buffer(new char[bufferSize]);
  std::memset(buffer.get(), kPattern, bufferSize);
  // No buffer (size 0) asks for the size alone.
  char* const target = bufferSize == 0 ? nullptr : buffer.get();
  const platform::RegistryRead read =
      platform::readRegistryValue(root, key.c_str(), valueName, platform::kRegistryRead, target, bufferSize);

  // A file that names any key of the machine's WOW6432Node view comes from 64-bit Windows and is
  // read through that view alone: a Software key from its WOW6432Node copy, and every other
  // query, and any query of a file that names no such key, from the key as named.
  const std::string view = "Software\\WOW6432Node";
  const bool namesView = platform::findRegistryFileValue(file, RegistryRoot::LocalMachine, view, nullptr).keyNamed;
  FUZZ_REQUIRE(!namesView || holdsIgnoringCase(text, "WOW6432Node"));
  const bool fromView =
      root == RegistryRoot::LocalMachine && namesView && isUnder(key, "Software") && !isUnder(key, view);
  const std::string viewKey = fromView ? view + key.substr(std::strlen("Software")) : key;
  const platform::RegistryFileLookup found = platform::findRegistryFileValue(file, root, viewKey, valueName);
  platform::RegistryRead expected;
  expected.keyOpened = found.keyFound || key.empty();
  expected.valueRead = expected.keyOpened && found.value.has_value();
  if (expected.valueRead) {
    expected.dataSize = static_cast<uint32_t>(found.value->data.size());
    expected.type = found.value->type;
  }

  FUZZ_REQUIRE(read.keyOpened == expected.keyOpened);
  FUZZ_REQUIRE(read.valueRead == (expected.valueRead && (target == nullptr || expected.dataSize <= bufferSize)));
  if (read.valueRead) {
    FUZZ_REQUIRE(read.dataSize == expected.dataSize && read.type == expected.type);
    if (found.value && target) FUZZ_REQUIRE(std::string(target, read.dataSize) == found.value->data);
  }
  const uint32_t written = read.valueRead && target ? read.dataSize : 0;
  for (uint32_t i = written; i < bufferSize; ++i) FUZZ_REQUIRE(static_cast<unsigned char>(buffer[i]) == kPattern);

  if (found.value && found.value->type == platform::kRegistryText && !holdsTextAsBytes(text)) {
    const std::string& stored = found.value->data;
    FUZZ_REQUIRE(!stored.empty() && stored.back() == '\0');
    const std::string quoted = '"' + stored.substr(0, stored.size() - 1) + '"';
    FUZZ_REQUIRE(unescaped(text).find(quoted) != std::string::npos);
  }
  return 0;
}
