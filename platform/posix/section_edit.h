// The edit that writes of keys make to one section of an INI file, for the POSIX INI engine;
// only platform/posix/*_posix.cc include it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/posix/file_commit.h"
#include "platform/posix/line_scanner.h"
#include "platform/posix/opened_file.h"
#include "platform/profile.h"

namespace platform {

// The bytes between the first and the last line that a batch changes, the most it holds of
// them; a batch whose changes lie further apart is refused with ENOMEM (and then written key by
// key, each write changing one place).
constexpr uint64_t kLargestSpanHeld = kReadPieceSize;

// Whether the writes of a batch can be planned as one edit: each key's line reads back as that
// key. One whose name holds "=" (its line reads as a shorter key), opens with "[" (its line may be
// a header) or with a byte of a byte-order mark (at the file's start its line reads behind the
// mark) may change what the keys after it find, and such a batch is written key by key.
bool plannedAsOne(const ProfileWrite* writes, size_t count);

// The edit that the writes make to the file that `scanner` reads (opened as `file`, or missing),
// as the writes one after another would leave it, found in one pass over its lines that keeps
// nothing per line: each key's line rewritten, the keys that are new added behind the section's
// last line that is not blank, or the section added at the end of the file. Every other byte
// stays; the bytes between the first and last change are taken from the scanner's buffer when
// it holds the whole file, else read. `unchanged` when the writes leave the file as it is. In a
// UTF-16 file the written lines are UTF-16 in its byte order, and an odd last byte that a line
// is added behind becomes its whole unit. False, with the errno value, when a read fails or the
// changes lie more than kLargestSpanHeld apart (ENOMEM).
bool planWrites(LineScanner& scanner, const OpenedFile& file, const char* section, const ProfileWrite* writes,
                size_t count, FileEdit& edit, bool& unchanged, int& error);

}  // namespace platform
