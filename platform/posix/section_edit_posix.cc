#include "platform/posix/section_edit.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace platform {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A key that the writes name, as the file holds it and then as each write leaves it.
struct KeyState {
  enum class Where { kAbsent, kInFile, kAdded } where = Where::kAbsent;
  std::string wanted;                // its name without the blanks around it, to match lines with
  std::string name;                  // as its line spells it
  std::optional<std::string> value;  // as a read gives it: none without "=", or longer than any value written
  std::string written;               // the value as its line is written anew
  LinePlace place;                   // of its line in the file
  bool rewritten = false;
  size_t addedAs = 0;  // the order of the keys added
};

// One change of the file: the bytes from `begin` to `end` replaced by `text`.
struct Change {
  uint64_t begin;
  uint64_t end;
  std::string text;
};

// A text as a UTF-16 file holds it once written: what is no UTF-8 as U+FFFD.
std::string asWritten(std::string_view narrow) { return utf8FromUtf16Bytes(utf16BytesFromUtf8(narrow)); }

KeyState* keyNamed(std::vector<KeyState>& keys, std::string_view name) {
  for (KeyState& key : keys) {
    if (ini::equalIgnoringAsciiCase(key.wanted, name)) return &key;
  }
  return nullptr;
}

}  // namespace

bool plannedAsOne(const ProfileWrite* writes, size_t count) {
  if (count == 1) return true;
  for (size_t i = 0; i < count; ++i) {
    const std::string_view name = ini::trim(writes[i].key);
    const unsigned char first = name.empty() ? 0 : static_cast<unsigned char>(name.front());
    if (name.find('=') != std::string_view::npos || first == '[' || first == 0xEF || first == 0xFE || first == 0xFF)
      return false;
  }
  return true;
}

bool planWrites(LineScanner& scanner, const OpenedFile& file, const char* section, const ProfileWrite* writes,
                size_t count, FileEdit& edit, bool& unchanged, int& error) {
  const TextForm form = scanner.form();
  const bool wide = form != TextForm::kBytes;
  const auto text = [wide](const char* narrow) { return wide ? asWritten(narrow) : std::string(narrow); };
  const std::string sectionText = text(section);
  const std::string_view wantedSection = ini::trim(sectionText);
  std::vector<std::string> keyTexts, valueTexts;
  std::vector<KeyState> keys;
  size_t nameLimit = wantedSection.size(), valueLimit = 0;
  for (size_t i = 0; i < count; ++i) {
    keyTexts.push_back(text(writes[i].key));
    valueTexts.push_back(text(writes[i].value));
    const std::string_view wanted = ini::trim(keyTexts.back());
    nameLimit = std::max(nameLimit, wanted.size());
    valueLimit = std::max(valueLimit, ini::trimFront(valueTexts.back()).size() + 1);
    if (keyNamed(keys, wanted) == nullptr)
      keys.push_back({KeyState::Where::kAbsent, std::string(wanted), {}, {}, {}, {}});
  }

  // The pass: the section, where a new key goes (behind its last line that is not blank, its
  // header when it has none), and the first line of each key in it.
  const uint64_t size = file.state == OpenedFile::State::kOpen ? static_cast<uint64_t>(file.status.st_size) : 0;
  bool inSection = wantedSection.empty();
  bool found = inSection;
  uint64_t insertAt = scanner.textStart();
  bool needsLineEnd = false;
  ini::LineParser parser(nameLimit, valueLimit);
  LinePlace place;
  while (scanner.moveToLineThatCounts(wantedSection, inSection) && scanner.next(parser, inSection, place)) {
    const ini::LineKind kind = parser.kind();
    if (kind == ini::LineKind::kSection) {
      if (inSection) break;
      if (parser.name().is(wantedSection)) {
        inSection = found = true;
        insertAt = place.next;
        needsLineEnd = !place.hasLineEnd;
      }
      continue;
    }
    if (!inSection || kind != ini::LineKind::kKey) continue;
    insertAt = place.next;
    needsLineEnd = !place.hasLineEnd;
    for (KeyState& key : keys) {
      if (key.where != KeyState::Where::kAbsent || !parser.name().is(key.wanted)) continue;
      key.where = KeyState::Where::kInFile;
      key.name = std::string(parser.name().kept);
      if (const std::optional<ini::LineText> value = parser.value(); value && value->complete())
        key.value = std::string(value->kept);
      key.place = place;
    }
  }
  if (scanner.error() != 0) {
    error = scanner.error();
    return false;
  }
  if (!found) {
    insertAt = size;
    needsLineEnd = scanner.lastLineUnended();
  }

  // The writes one after another: a key written twice is written where the first put it, a
  // value that a key has already leaves its line alone.
  size_t added = 0;
  for (size_t i = 0; i < count; ++i) {
    KeyState& key = *keyNamed(keys, ini::trim(keyTexts[i]));
    // Leading blanks are not written, and the trailing ones are not read back.
    const std::string_view value = ini::trimFront(valueTexts[i]);
    if (key.where == KeyState::Where::kAbsent) {
      key = {KeyState::Where::kAdded,       key.wanted,         std::string(ini::trimFront(keyTexts[i])),
             std::string(ini::trim(value)), std::string(value), {}};
      key.addedAs = added++;
      continue;
    }
    if (key.value && *key.value == value) continue;
    key.value = std::string(ini::trim(value));
    key.written = std::string(value);
    key.name = std::string(ini::trim(key.name));  // a line written anew is read back by its name
    key.rewritten = true;
  }

  std::vector<Change> changes;
  bool insertLineRewritten = false;
  for (const KeyState& key : keys) {
    if (key.where != KeyState::Where::kInFile || !key.rewritten) continue;
    changes.push_back({key.place.begin, key.place.next, key.name + "=" + key.written + std::string(kLineEnd)});
    insertLineRewritten = insertLineRewritten || key.place.next == insertAt;
  }
  if (added > 0) {
    std::string lines;
    if (needsLineEnd && !insertLineRewritten) lines.append(kLineEnd);
    if (!found) lines.append("[").append(ini::trimFront(sectionText)).append("]").append(kLineEnd);
    for (size_t order = 0; order < added; ++order) {
      for (const KeyState& key : keys) {
        if (key.where == KeyState::Where::kAdded && key.addedAs == order)
          lines.append(key.name).append("=").append(key.written).append(kLineEnd);
      }
    }
    changes.push_back({insertAt, insertAt, std::move(lines)});
  }
  unchanged = changes.empty();
  if (unchanged) return true;
  std::sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.begin < b.begin; });

  const ByteOrder order = form == TextForm::kUtf16BigEndian ? ByteOrder::kBigEndian : ByteOrder::kLittleEndian;
  if (wide) {
    for (Change& change : changes) change.text = utf16BytesFromWtf8(change.text, order);
    // An odd last byte that a line goes behind is its unit, made whole.
    Change& last = changes.back();
    const bool oddByteCovered = changes.size() > 1 && changes[changes.size() - 2].end == size;
    if ((size - scanner.textStart()) % 2 != 0 && last.begin == size && !oddByteCovered) {
      char odd = '\0';
      if (!readAt(file.fd, &odd, 1, size - 1, error)) return false;
      last.text.insert(0, order == ByteOrder::kLittleEndian ? std::string{odd, '\0'} : std::string{'\0', odd});
      last.begin = size - 1;
      last.end = size;
    }
  }
  edit.begin = changes.front().begin;
  edit.end = changes.back().end;
  edit.text.clear();
  for (size_t i = 0; i < changes.size(); ++i) {
    if (i > 0) {
      // The bytes between two changes, as they are.
      const uint64_t from = changes[i - 1].end, to = changes[i].begin;
      if (to - from > kLargestSpanHeld) {
        error = ENOMEM;
        return false;
      }
      const size_t at = edit.text.size();
      edit.text.resize(at + static_cast<size_t>(to - from));
      if (scanner.holdsWholeFile()) {
        scanner.buffered().copy(edit.text.data() + at, static_cast<size_t>(to - from), static_cast<size_t>(from));
      } else if (!readAt(file.fd, edit.text.data() + at, static_cast<size_t>(to - from), from, error)) {
        return false;
      }
    }
    edit.text.append(changes[i].text);
  }
  return true;
}

}  // namespace platform
