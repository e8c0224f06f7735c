/*
 * Splits an INI line into a section name or a key and its value, by one of two routes. A line that
 * comes whole and without a NUL is cut into views by parseWhole; any other is gathered piece by
 * piece in three Regions, which count full lengths but keep only the first bytes. Each line needs
 * a begin() first, and kind(), name() and value() then answer alike for both routes.
 */
#include "platform/posix/ini_syntax.h"

#include <algorithm>
#include <cstring>

namespace platform::ini {

std::string_view trimFront(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view trimBack(std::string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view trim(std::string_view text) { return trimBack(trimFront(text)); }

void LineParser::Region::reset() {
  started_ = false;
  stopped_ = false;
  length_ = 0;
  trimmedLength_ = 0;
  lastByte_ = lastKeptByte_ = '\0';
  seen_ = {};
  owned_.clear();
  owns_ = false;
}

// Blanks at the end of a piece count in length_ at once but in trimmedLength_ only when a later
// byte is not blank: "ab " gives 3 and 2, and "c" after it makes both 4.
void LineParser::Region::feed(std::string_view bytes, bool mayHoldNul) {
  if (stopped_) return;
  if (!started_) {
    bytes = trimFront(bytes);
    if (bytes.empty()) return;
    started_ = true;
  }
  const void* nul = mayHoldNul ? std::memchr(bytes.data(), '\0', bytes.size()) : nullptr;
  const std::string_view content =
      nul == nullptr ? bytes : bytes.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - bytes.data()));
  const size_t keptSize = owns_ ? owned_.size() : seen_.size();
  const size_t take = keptSize < limit_ ? std::min(limit_ - keptSize, content.size()) : 0;
  if (take > 0) {
    // The kept bytes stay a view as long as each piece follows the last in memory; the first gap
    // forces a copy.
    if (owns_) {
      owned_.append(content.data(), take);
    } else if (seen_.empty()) {
      seen_ = content.substr(0, take);
    } else if (seen_.data() + seen_.size() == content.data()) {
      seen_ = std::string_view(seen_.data(), seen_.size() + take);
    } else {
      owned_.assign(seen_).append(content.data(), take);
      owns_ = true;
    }
  }
  const size_t lastKept = trimBack(content).size();
  if (lastKept > 0) {
    trimmedLength_ = length_ + lastKept;
    lastKeptByte_ = content[lastKept - 1];
  }
  if (!content.empty()) lastByte_ = content.back();
  length_ += content.size();
  // From here length() gives length_, so blanks before the NUL stay in the text: "a \0b" has
  // length 2.
  if (nul != nullptr) stopped_ = true;
}

void LineParser::Region::keep() {
  if (owns_ || seen_.empty()) return;
  owned_.assign(seen_);
  owns_ = true;
}

LineParser::LineParser(size_t nameLimit, size_t valueLimit)
    : nameLimit_(nameLimit), valueLimit_(valueLimit), header_(nameLimit), keyName_(nameLimit), value_(valueLimit) {}

void LineParser::begin(bool keysWanted) {
  keysWanted_ = keysWanted;
  whole_ = false;
  wholeName_ = wholeValue_ = {};
  started_ = false;
  bracketFirst_ = false;
  equalsSeen_ = false;
  headerLength_.reset();
  header_.reset();
  keyName_.reset();
  value_.reset();
}

void LineParser::feed(std::string_view bytes, bool stays) {
  if (bytes.empty()) return;
  // One search tells the regions whether they need to look for a NUL at all.
  const bool mayHoldNul = std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
  // The usual line, whole in the piece that holds it, is read by its views.
  if (stays && !started_ && !mayHoldNul) {
    // Only the line's last piece may come this way: name() and value() then read the whole-line
    // views, not the Regions.
    parseWhole(bytes);
    return;
  }
  if (!started_) {
    bytes = trimFront(bytes);
    if (bytes.empty()) return;
    started_ = true;
    bracketFirst_ = bytes.front() == '[';
    if (bracketFirst_) feedHeader(bytes.substr(1), mayHoldNul);
  } else if (bracketFirst_) {
    feedHeader(bytes, mayHoldNul);
  }
  // A line that opens with "[" is gathered as a key too, since its "]" may never come: "[a=1" is
  // the key "[a" with the value "1".
  if (keysWanted_) {
    if (equalsSeen_) {
      value_.feed(bytes, mayHoldNul);
    } else if (const void* equals = std::memchr(bytes.data(), '=', bytes.size())) {
      const size_t at = static_cast<size_t>(static_cast<const char*>(equals) - bytes.data());
      keyName_.feed(bytes.substr(0, at), mayHoldNul);
      equalsSeen_ = true;
      value_.feed(bytes.substr(at + 1), mayHoldNul);
    } else {
      keyName_.feed(bytes, mayHoldNul);
    }
  }
  // Views into this piece must become copies before the caller reuses its memory.
  if (!stays) {
    header_.keep();
    keyName_.keep();
    value_.keep();
  }
}

void LineParser::feedHeader(std::string_view bytes, bool mayHoldNul) {
  const void* bracket = memrchr(bytes.data(), ']', bytes.size());
  if (bracket == nullptr) {
    header_.feed(bytes, mayHoldNul);
    return;
  }
  // Only the last "]" closes the name; an earlier one belongs to it.
  const size_t at = static_cast<size_t>(static_cast<const char*>(bracket) - bytes.data());
  header_.feed(bytes.substr(0, at), mayHoldNul);
  headerLength_ = header_.length();
  // The "]" and what follows are fed as well, as a later piece may hold another "]": "[a]b" then
  // "c]" first records length 1, then 4 for the name "a]bc".
  header_.feed(bytes.substr(at), mayHoldNul);
}

void LineParser::parseWhole(std::string_view bytes) {
  const std::string_view text = trim(bytes);
  if (text.empty()) return;
  started_ = true;
  whole_ = true;
  bracketFirst_ = text.front() == '[';
  if (bracketFirst_) {
    const size_t closing = text.rfind(']');
    if (closing != std::string_view::npos) {
      wholeName_ = trim(text.substr(1, closing - 1));
      // An empty name still sets the length, so "[]" is a section and not a key.
      headerLength_ = wholeName_.size();
      return;
    }
  }
  if (!keysWanted_) return;
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    wholeName_ = text;
    return;
  }
  equalsSeen_ = true;
  // The outer blanks are gone already, so only the sides next to the "=" need trimming.
  wholeName_ = trimBack(text.substr(0, equals));
  wholeValue_ = trimFront(text.substr(equals + 1));
}

std::optional<LineText> LineParser::value() const {
  // The header test is needed because the piecewise route notes the "=" in "[a=b]" too.
  if (headerLength_ || !equalsSeen_) return std::nullopt;
  if (whole_)
    return LineText{wholeValue_.substr(0, valueLimit_), wholeValue_.size(),
                    wholeValue_.empty() ? '\0' : wholeValue_.back()};
  // The last byte is tracked past the limit, so it is right even when the kept text is cut short.
  LineText text = value_.text();
  text.last = value_.last();
  return text;
}

}  // namespace platform::ini
