/*
 * A string carrying two integer attributes, with searching, editing and comparison delegated to
 * std::string except where case is ignored. Null text becomes empty in the constructors, and the
 * editing methods change the object and return it for chaining.
 */
#include "tmquivw/pi_string.h"

#include <cstring>

#include "common/ascii_case.h"

PiString::PiString() : firstAttribute_(0), secondAttribute_(1) {}

PiString::PiString(const char* text) : text_(text ? text : ""), firstAttribute_(0), secondAttribute_(1) {}

PiString::PiString(const std::string& text) : text_(text), firstAttribute_(0), secondAttribute_(1) {}

PiString::PiString(const char* text, int32_t firstAttribute, int32_t secondAttribute)
    : text_(text ? text : ""), firstAttribute_(firstAttribute), secondAttribute_(secondAttribute) {}

PiString::PiString(const PiString& other) = default;

// Unlike the copy constructor, assignment leaves the target's secondAttribute_ as it was.
PiString& PiString::operator=(const PiString& other) {
  text_ = other.text_;
  firstAttribute_ = other.firstAttribute_;
  return *this;
}

PiString::~PiString() = default;

const char* PiString::text() const { return text_.c_str(); }
PiString::size_type PiString::length() const { return text_.length(); }
int32_t PiString::firstAttribute() const { return firstAttribute_; }
int32_t PiString::secondAttribute() const { return secondAttribute_; }

PiString::size_type PiString::find(const char* what) const { return text_.find(what, 0); }

// An empty `what` is found at position 0, so `with` is then inserted at the front.
PiString& PiString::replaceFirst(const char* what, const char* with) {
  const size_type position = find(what);
  if (position != npos) text_.replace(position, std::strlen(what), with);
  return *this;
}

// The result has the default attributes 0 and 1, not this object's. A position past the end throws
// std::out_of_range.
PiString PiString::substring(size_type position, size_type count) const {
  return PiString(text_.substr(position, count));
}

PiString& PiString::erase(size_type position, size_type count) {
  text_.erase(position, count);
  return *this;
}

// Only the sign of the result matters. Ignoring case, "ABc" against "abD" gives 'c' - 'd' = -1,
// and "AB" against "abc" gives -1 because the shorter text comes first.
int PiString::compare(const PiString& other, int ignoreCase) const {
  if (!ignoreCase) return text_.compare(other.text_);
  const size_type common = text_.length() < other.text_.length() ? text_.length() : other.text_.length();
  for (size_type i = 0; i < common; ++i) {
    const int difference =
        static_cast<unsigned char>(asciiLower(text_[i])) - static_cast<unsigned char>(asciiLower(other.text_[i]));
    if (difference != 0) return difference;
  }
  if (text_.length() == other.text_.length()) return 0;
  return text_.length() < other.text_.length() ? -1 : 1;
}
