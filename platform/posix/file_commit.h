// The commit of an edit to an INI file: the new bytes put in the file's place, replaced in one
// step or rewritten in place, and the file a write at a path writes; only
// platform/posix/*_posix.cc include it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/posix/opened_file.h"

namespace platform {

// A change of a file: the bytes from `begin` to `end` replaced by `text`; the rest as it was.
struct FileEdit {
  uint64_t begin = 0;
  uint64_t end = 0;
  std::string text;
};

// The folder of `path`: "." for a bare name, "/" for a name in the root.
std::string folderOf(const std::string& path);

// The file that a write at `file` writes: a symbolic link is followed, link by link, to the file
// it names, which need not exist yet (it is then created, and the link stays). 0, or the Windows
// number of why not.
uint32_t fileToWrite(const char* file, std::string& path);

// Commits `edit` to the file at `path` in `folder`, opened as `old` (or missing, then created),
// the folder's lock held; `held` is the whole of the old file when the read holds it. A file of
// several names, or one in a folder that this process may not write, is rewritten in place;
// any other is replaced in one step by a new file beside it, private from its creation, given
// the old file's owner and mode, written, flushed and renamed over it (in place after all when
// the new file cannot take the owner or the place). Before that, new files that killed writers
// left in the folder are removed. Gives 0, or the Windows number of the failure, the file then
// as it was.
uint32_t commitEdit(const std::string& path, const std::string& folder, const OpenedFile& old,
                    std::optional<std::string_view> held, const FileEdit& edit);

}  // namespace platform
