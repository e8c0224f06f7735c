// The INI engine on arbitrary file bytes: reads of arbitrary names into exact-size heap buffers of
// 1 to 600 bytes stay inside them and give a text of the file or of the default; writes of a key
// and value without line breaks read back as the trimming rules say and leave every line they
// did not touch byte for byte (in a UTF-16 file of either byte order, character for character); and writes of several
// keys of one section at once leave the bytes that the same writes one after another leave, and reads of several give
// what single reads give.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/errors.h"
#include "platform/posix/utf16_text.h"
#include "platform/profile.h"

namespace {

constexpr unsigned char kPattern = 0xA5;
constexpr uint32_t kLargestBuffer = 600;
const std::string kByteOrderMark = "\xEF\xBB\xBF";

// The file's lines, each with its end (CR LF, LF or a lone CR) or none at the end of the file.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type begin = 0;
  while (begin < text.size()) {
    std::string::size_type end = text.find_first_of("\r\n", begin);
    if (end == std::string::npos) {
      end = text.size();
    } else {
      end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    }
    lines.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  return lines;
}

bool opensWithByteOrderMark(const std::string& text) {
  return text.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0;
}

// A UTF-16 file (LE or BE, by its mark) is read, and written back, as its text in UTF-8: the
// lines are those of that text. An odd last byte is one more unit of that byte's value.
bool opensWithUtf16Mark(const std::string& text) {
  return text.compare(0, 2, "\xFF\xFE") == 0 || text.compare(0, 2, "\xFE\xFF") == 0;
}
bool isUtf16(const std::string& bytes) { return opensWithUtf16Mark(bytes); }

std::string textOf(const std::string& bytes) {
  if (!isUtf16(bytes)) return bytes;
  const bool little = bytes[0] == '\xFF';
  const platform::ByteOrder order = little ? platform::ByteOrder::kLittleEndian : platform::ByteOrder::kBigEndian;
  const std::string_view units = std::string_view(bytes).substr(2);
  std::string text;
  platform::appendUtf8FromUtf16Bytes(text, units.substr(0, units.size() / 2 * 2), order, false);
  if (units.size() % 2 != 0) {
    const char odd = units.back();
    platform::appendUtf8FromUtf16Bytes(text, little ? std::string{odd, '\0'} : std::string{'\0', odd}, order, false);
  }
  return text;
}

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool hasLineEnd(const std::string& line) { return !line.empty() && (line.back() == '\n' || line.back() == '\r'); }

std::string withoutLineEnd(const std::string& line) {
  std::string body = line;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  return body;
}

// A line that the engine reads as the key `key`: a name before the first "=" (or the whole line),
// blanks around it ignored and cut at a NUL, that is not a section header.
bool isLineOfKey(const std::string& line, const std::string& key) {
  const std::string text = fuzz::trimmed(withoutLineEnd(line));
  if (!text.empty() && text[0] == '[' && text.find(']') != std::string::npos) return false;
  const std::string name = fuzz::trimmed(text.substr(0, text.find('=')));
  return fuzz::sameIgnoringAsciiCase(name.substr(0, name.find('\0')), fuzz::trimmed(key));
}

// A line as the write writes it: the key's name (the existing line's spelling, or the key without
// its leading blanks), "=", the value without its leading blanks, CR LF.
bool isWrittenLine(const std::string& line, const std::string& key, const std::string& value) {
  const std::string tail = "=" + fuzz::trimmedFront(value) + "\r\n";
  if (line.size() < tail.size() || line.compare(line.size() - tail.size(), tail.size(), tail) != 0) return false;
  const std::string name = line.substr(0, line.size() - tail.size());
  return !name.empty() && !fuzz::isIniBlank(name[0]) &&
         fuzz::sameIgnoringAsciiCase(fuzz::trimmed(name), fuzz::trimmed(key));
}

// The write changed at most one line (the key's own, or a last line that gained its line end) and
// added at most the section's header and the key's line in one place; all else is as it was.
void requireOtherLinesKept(std::string before, std::string after, const std::string& section, const std::string& key,
                           const std::string& value, bool utf16) {
  // The engine reads the lines of an 8-bit file behind its UTF-8 byte-order mark, and inserts
  // there; in a UTF-16 file, a U+FEFF behind the file's own mark is text of its first line.
  if (!utf16 && opensWithByteOrderMark(before)) {
    FUZZ_REQUIRE(opensWithByteOrderMark(after));
    before.erase(0, kByteOrderMark.size());
    after.erase(0, kByteOrderMark.size());
  }
  const std::vector<std::string> old = linesOf(before), now = linesOf(after);
  size_t prefix = 0;
  while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
  size_t suffix = 0;
  while (suffix < old.size() - prefix && suffix < now.size() - prefix &&
         old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix])
    ++suffix;
  const std::vector<std::string> removed(old.begin() + prefix, old.end() - suffix);
  const std::vector<std::string> added(now.begin() + prefix, now.end() - suffix);
  FUZZ_REQUIRE(removed.size() <= 1);
  size_t next = 0;
  if (removed.size() == 1) {
    if (!hasLineEnd(removed[0]) && !added.empty() && added[0] == removed[0] + "\r\n") {
      next = 1;
    } else {
      FUZZ_REQUIRE(isLineOfKey(removed[0], key));
    }
  }
  FUZZ_REQUIRE(added.size() - next <= 2);
  const std::string header = "[" + fuzz::trimmedFront(section) + "]\r\n";
  for (size_t i = next; i < added.size(); ++i) FUZZ_REQUIRE(added[i] == header || isWrittenLine(added[i], key, value));
}

void checkRead(const std::string& file, const std::string& content, const std::string& section, const std::string& key,
               const std::string& fallback, uint32_t size) {
  std::unique_ptr<char[]> buffer(new char[size]);
  std::memset(buffer.get(), kPattern, size);
  const uint32_t count =
      platform::readProfileString(section.c_str(), key.c_str(), fallback.c_str(), buffer.get(), size, file.c_str());
  FUZZ_REQUIRE(count < size);
  FUZZ_REQUIRE(buffer[count] == '\0');
  for (uint32_t i = count + 1; i < size; ++i) FUZZ_REQUIRE(static_cast<unsigned char>(buffer[i]) == kPattern);
  const std::string text(buffer.get(), count);
  FUZZ_REQUIRE(textOf(content).find(text) != std::string::npos || fallback.find(text) != std::string::npos);
}

// Several keys of one section, written and read both ways on two copies of the file.
void checkBatch(FuzzedDataProvider& input, const std::string& folder, const std::string& content, bool fileExists) {
  const std::string one = folder + "/single.ini", batch = folder + "/batch.ini";
  for (const std::string& file : {one, batch}) {
    if (fileExists) {
      fuzz::writeFileBytes(file, content);
    } else {
      unlink(file.c_str());
    }
  }
  const std::string section = fuzz::without(fuzz::asCallerText(input.ConsumeRandomLengthString(32)), "\r\n");
  std::vector<std::string> keys, values;
  const int count = input.ConsumeIntegralInRange(1, 4);
  for (int i = 0; i < count; ++i) {
    keys.push_back(fuzz::without(fuzz::asCallerText(input.ConsumeRandomLengthString(32)), "\r\n"));
    values.push_back(fuzz::without(fuzz::asCallerText(input.ConsumeRandomLengthString(64)), "\r\n"));
  }
  std::vector<platform::ProfileWrite> writes;
  bool allWritten = true;
  for (int i = 0; i < count; ++i) {
    writes.push_back({keys[i].c_str(), values[i].c_str()});
    allWritten =
        platform::writeProfileString(section.c_str(), keys[i].c_str(), values[i].c_str(), one.c_str()) && allWritten;
  }
  const bool batchWritten = platform::writeProfileStrings(section.c_str(), writes.data(), writes.size(), batch.c_str());
  // A key the single writes refuse makes the whole batch refused; the rest is the same.
  FUZZ_REQUIRE(batchWritten == allWritten);
  // A first key that opens with the bytes of the UTF-16 mark and lands at the start of an 8-bit
  // file makes the single writes after it write UTF-16: the format holds no such file.
  if (!isUtf16(content) && isUtf16(fuzz::readFileBytes(one))) return;
  if (allWritten) FUZZ_REQUIRE(fuzz::readFileBytes(one) == fuzz::readFileBytes(batch));

  std::vector<std::vector<char>> buffers(keys.size(), std::vector<char>(kLargestBuffer, static_cast<char>(kPattern)));
  std::vector<platform::ProfileRead> reads;
  for (size_t i = 0; i < keys.size(); ++i)
    reads.push_back({keys[i].c_str(), values[i].c_str(), buffers[i].data(), kLargestBuffer, 0});
  platform::readProfileStrings(section.c_str(), reads.data(), reads.size(), one.c_str());
  for (size_t i = 0; i < keys.size(); ++i) {
    std::vector<char> single(kLargestBuffer, static_cast<char>(kPattern));
    const uint32_t copied = platform::readProfileString(section.c_str(), keys[i].c_str(), values[i].c_str(),
                                                        single.data(), kLargestBuffer, one.c_str());
    FUZZ_REQUIRE(copied == reads[i].copied);
    FUZZ_REQUIRE(single == buffers[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz::PrivateFolder folder;
  const std::string file = folder.path() + "/fuzz.ini";
  FuzzedDataProvider input(data, size);

  const bool fileExists = input.ConsumeBool();
  const std::string content = fileExists ? input.ConsumeRandomLengthString(8192) : std::string();
  if (fileExists) {
    fuzz::writeFileBytes(file, content);
  } else {
    unlink(file.c_str());
  }

  const int reads = input.ConsumeIntegralInRange(0, 4);
  for (int i = 0; i < reads; ++i) {
    const std::string section = fuzz::asCallerText(input.ConsumeRandomLengthString(64));
    const std::string key = fuzz::asCallerText(input.ConsumeRandomLengthString(64));
    const std::string fallback = fuzz::asCallerText(input.ConsumeRandomLengthString(700));
    checkRead(file, content, section, key, fallback, input.ConsumeIntegralInRange<uint32_t>(1, kLargestBuffer));
  }

  const int writes = input.ConsumeIntegralInRange(0, 3);
  for (int i = 0; i < writes && input.remaining_bytes() > 0; ++i) {
    const std::string section = fuzz::without(fuzz::asCallerText(input.ConsumeRandomLengthString(64)), "\r\n");
    const std::string key = fuzz::without(fuzz::asCallerText(input.ConsumeRandomLengthString(64)), "\r\n");
    const std::string value = fuzz::without(fuzz::asCallerText(input.ConsumeRandomLengthString(700)), "\r\n");
    const std::string before = fuzz::readFileBytes(file);
    platform::setLastErrorCode(0xdeadbeef);
    const bool written = platform::writeProfileString(section.c_str(), key.c_str(), value.c_str(), file.c_str());
    const std::string after = fuzz::readFileBytes(file);
    if (fuzz::trimmed(key).empty()) {
      FUZZ_REQUIRE(!written);
      FUZZ_REQUIRE(platform::lastErrorCode() == platform::kErrorInvalidParameter);
      FUZZ_REQUIRE(after == before);
      continue;
    }
    FUZZ_REQUIRE(written);
    // A write keeps the file's encoding. Only a key that opens with the bytes of the UTF-16 mark
    // and lands at the start of an 8-bit file makes it read as UTF-16, on Windows too.
    if (!isUtf16(before) && isUtf16(after)) {
      FUZZ_REQUIRE(opensWithUtf16Mark(fuzz::trimmed(key)));
      continue;
    }
    FUZZ_REQUIRE(isUtf16(after) == isUtf16(before));
    // Text beyond ASCII that is not valid UTF-8 is written into a UTF-16 file as U+FFFD.
    if (isUtf16(before) && !(isAscii(section) && isAscii(key) && isAscii(value))) continue;
    requireOtherLinesKept(textOf(before), textOf(after), section, key, value, isUtf16(before));
    // A key with "=" or one that opens with "[" makes a line the engine reads otherwise (a shorter
    // key, a section header), on Windows too: nothing to read back.
    // So does a key that opens with the bytes of a byte-order mark and lands at the file's start.
    const std::string name = fuzz::trimmed(key);
    if (name.find('=') != std::string::npos || name[0] == '[') continue;
    if (!opensWithByteOrderMark(before) && opensWithByteOrderMark(after)) continue;
    std::unique_ptr<char[]> buffer(new char[kLargestBuffer]);
    const uint32_t count = platform::readProfileString(section.c_str(), key.c_str(), "\x01missing", buffer.get(),
                                                       kLargestBuffer, file.c_str());
    FUZZ_REQUIRE(std::string(buffer.get(), count) == fuzz::valueAsRead(value, kLargestBuffer));
  }
  // Last, so that the inputs kept for the checks above still mean what they meant.
  if (input.remaining_bytes() > 0 && input.ConsumeBool()) checkBatch(input, folder.path(), content, fileExists);
  return 0;
}
