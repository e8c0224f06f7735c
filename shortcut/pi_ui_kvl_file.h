// The text of a shortcut record's file, inside the module: the one key table and value encoding
// that load and save use, so that a new file written in one go holds what save would write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tmquivw/pi_ui_kvl.h"

// The longest value that the platform's write stores, as it stands in the file (enclosing quotes
// included): Wine's private-profile write drops the key of a value of 32,767 characters or more
// and reports success. A read gives back at most 511 characters of any value, so a loaded record
// always fits.
constexpr size_t kLongestWrittenValue = 32766;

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
