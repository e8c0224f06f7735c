// browseForProgram: the platform's Open dialog, preset to list program files.
#include <cstdint>
#include <cstring>

#include "platform/dialog.h"
#include "platform/limits.h"
#include "suite/message_module.h"
#include "tmquivw/tmquivw.h"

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
// The names used when the message module gives none: an empty name would end the filter list
// there, and the dialog would show no file types and not filter at all.
constexpr char kBuiltInAllFilesName[] = "All files (*.*)";
constexpr char kBuiltInProgramFilesName[] = "Programs (*.exe;*.bat;*.com;*.pif)";
// The platform's dialog fails on a longer initial directory (Wine's crashes from an existing
// folder of 258 characters on); a longer one is not given, and the dialog opens in its default.
constexpr size_t kLongestInitialDirectory = 257;

// The two filters' display names from the message module; both stay as they are when it cannot
// be loaded.
void loadBrowseFilterNames(char* allFilesName, char* programFilesName) {
  const tmquivw::MessageModule messages = tmquivw::loadMessageModule();
  if (!messages) return;
  messages.loadString(tmquivw::kAllFilesFilterName, allFilesName, kFilterNameSize);
  messages.loadString(tmquivw::kProgramFilesFilterName, programFilesName, kFilterNameSize);
}

const char* nameOrBuiltIn(const char* name, const char* builtIn) { return name[0] != '\0' ? name : builtIn; }

// The initial directory when the dialog can take it, else none. The text is read up to its
// terminator or one character past the limit, whichever comes first.
const char* usableInitialDirectory(const char* directory) {
  if (!directory) return nullptr;
  for (size_t length = 0; length <= kLongestInitialDirectory; ++length)
    if (directory[length] == '\0') return directory;
  return nullptr;
}

// Appends `text` and its terminator at `end`. The caller's sizes guarantee the room: two names
// of at most 255 characters and the two patterns take at most 541 of the list's 1024 bytes.
char* appendFilterText(char* end, const char* text) {
  const size_t length = std::strlen(text) + 1;
  std::memcpy(end, text, length);
  return end + length;
}

static_assert(size_t{2} * kFilterNameSize + sizeof kAllFilesPattern + sizeof kProgramFilesPattern + 1 <=
                  kFilterListSize,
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
    end = appendFilterText(end, nameOrBuiltIn(allFilesName, kBuiltInAllFilesName));
    end = appendFilterText(end, kAllFilesPattern);
    end = appendFilterText(end, nameOrBuiltIn(programFilesName, kBuiltInProgramFilesName));
    appendFilterText(end, kProgramFilesPattern);
    request.filter = programFilter;
  }
  request.filterIndex = kProgramFilterIndex;
  request.file = file;
  request.fileSize = kFileBufferSize;
  request.initialDirectory = usableInitialDirectory(initialDirectory);
  request.title = title;
  request.flags = kBrowseFlags;
  return platform::showOpenDialog(request) ? 0 : 1;
}
