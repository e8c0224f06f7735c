// The text of a shortcut record's file, inside the module: the one key table and value encoding
// that load and save use, so that a new file written in one go holds what save would write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tmquivw/pi_ui_kvl.h"

// The longest value that the file's read gives back whole, as it stands in the file (enclosing
// quotes included).
constexpr size_t kLongestWrittenValue = 511;

// `value` as save writes it: enclosed in one more pair of double quotes when the read would
// otherwise change it (white space that it trims at either end, or one pair of enclosing quotes
// that it drops), else as it stands.
std::string writtenValue(const std::string& value);

// 0 when save can write every value of `record` so that load gives it back whole; else
// kErrorInvalidParameter: a value holds CR or LF, or is longer than kLongestWrittenValue as
// written.
uint32_t unwritableValueError(const PiUiKVL& record);

// The complete contents of a new file holding `record`: byte for byte what save leaves in a file
// that did not exist. Only for a record whose unwritableValueError is 0.
std::string newShortcutFileText(const PiUiKVL& record);
