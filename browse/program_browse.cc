// browseForProgram: the platform's Open dialog, preset to list program files.
#include <cstdint>
#include <cstring>

#include "suite/message_module.h"
#include "module/tmquivw.h"
#include "platform/dialog.h"
#include "platform/limits.h"

namespace {

constexpr int kFilterNameSize = 256;
constexpr size_t kFilterListSize = 1024;
constexpr uint32_t kFileBufferSize = platform::kMaxPath;
constexpr uint32_t kProgramFilterIndex = 2;
constexpr uint32_t kBrowseFlags = platform::kDialogExplorer | platform::kDialogFileMustExist |
                                   platform::kDialogPathMustExist | platform::kDialogNoChangeDir |
                                   platform::kDialogHideReadOnly;
constexpr char kAllFilesPattern[] = "*.*";
constexpr char kProgramFilesPattern[] = "*.exe;*.bat;*.com;*.pif";

// The two filters' display names from the message module; both stay as they are when it cannot
// be loaded.
void loadBrowseFilterNames(char* allFilesName, char* programFilesName) {
  const platform::ResourceModule messages = tmquivw::loadMessageModule();
  if (!messages) return;
  platform::loadString(messages, tmquivw::kAllFilesFilterName, allFilesName, kFilterNameSize);
  platform::loadString(messages, tmquivw::kProgramFilesFilterName, programFilesName, kFilterNameSize);
  platform::freeResourceModule(messages);
}

// Appends `text` and its terminator at `end`. The caller's sizes guarantee the room: two names
// of at most 255 characters and the two patterns take at most 541 of the list's 1024 bytes.
char* appendFilterText(char* end, const char* text) {
  const size_t length = std::strlen(text) + 1;
  std::memcpy(end, text, length);
  return end + length;
}

static_assert(2 * kFilterNameSize + sizeof kAllFilesPattern + sizeof kProgramFilesPattern + 1 <= kFilterListSize,
              "the built filter list always fits its buffer");

}  // namespace

extern "C" int32_t browseForProgram(void* owner, const char* title, char* file, const char* filter,
                                    const char* initialDirectory) noexcept {
  // The file buffer is the only place a choice can go; without it there is nothing to show.
  if (!file) return 1;

  char allFilesName[kFilterNameSize] = {};
  char programFilesName[kFilterNameSize] = {};
  char programFilter[kFilterListSize] = {};
  loadBrowseFilterNames(allFilesName, programFilesName);

  file[0] = '\0';
  platform::OpenDialogRequest request;
  request.owner = owner;
  if (filter) {
    request.filter = filter;
  } else {
    char* end = programFilter;
    end = appendFilterText(end, allFilesName);
    end = appendFilterText(end, kAllFilesPattern);
    end = appendFilterText(end, programFilesName);
    appendFilterText(end, kProgramFilesPattern);
    request.filter = programFilter;
  }
  request.filterIndex = kProgramFilterIndex;
  request.file = file;
  request.fileSize = kFileBufferSize;
  request.initialDirectory = initialDirectory;
  request.title = title;
  request.flags = kBrowseFlags;
  return platform::showOpenDialog(request) ? 0 : 1;
}
