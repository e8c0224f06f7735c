// The portable headers copy these numbers from the platform; each copy is checked here against
// <windows.h>, so that a wrong one cannot build.
#include "platform/win/windows_support.h"
#include "platform/dialog.h"
#include "platform/errors.h"
#include "platform/limits.h"
#include "platform/message_box.h"
#include "platform/registry.h"

#include <commdlg.h>

namespace platform {

static_assert(kMaxPath == MAX_PATH);
// <windows.h> has no constant for this limit, so the copy is held against the number itself.
static_assert(kMaxCommandLine == 32767, "CreateProcess: at most 32,767 characters, terminator included");

// Portable code compares these copies with codes that came from GetLastError; judgeClaim, for one,
// takes kErrorFileExists as a sign to try the next name, so a differing number would end its
// search instead.
static_assert(kErrorFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(kErrorPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(kErrorAccessDenied == ERROR_ACCESS_DENIED);
static_assert(kErrorNotEnoughMemory == ERROR_NOT_ENOUGH_MEMORY);
static_assert(kErrorWriteFault == ERROR_WRITE_FAULT);
static_assert(kErrorSharingViolation == ERROR_SHARING_VIOLATION);
static_assert(kErrorFileExists == ERROR_FILE_EXISTS);
static_assert(kErrorInvalidParameter == ERROR_INVALID_PARAMETER);
static_assert(kErrorDiskFull == ERROR_DISK_FULL);
static_assert(kErrorInvalidName == ERROR_INVALID_NAME);
static_assert(kErrorAlreadyExists == ERROR_ALREADY_EXISTS);
static_assert(kErrorBadExeFormat == ERROR_BAD_EXE_FORMAT);
// The platform's own name is spelled EXCED; only the spelling differs.
static_assert(kErrorFilenameExceedsRange == ERROR_FILENAME_EXCED_RANGE);

// The access masks are handed unchanged to RegOpenKeyExA, and the two types below are compared
// with what RegQueryValueExA reports.
static_assert(kRegistryQueryValue == KEY_QUERY_VALUE);
static_assert(kRegistryRead == KEY_READ);
static_assert(kRegistryText == REG_SZ);
static_assert(kRegistryExpandableText == REG_EXPAND_SZ);

// showOpenDialog passes the request's flags on untranslated, so each copy must be the very same
// bit.
static_assert(kDialogExplorer == OFN_EXPLORER);
static_assert(kDialogFileMustExist == OFN_FILEMUSTEXIST);
static_assert(kDialogPathMustExist == OFN_PATHMUSTEXIST);
static_assert(kDialogNoChangeDir == OFN_NOCHANGEDIR);
static_assert(kDialogHideReadOnly == OFN_HIDEREADONLY);

static_assert(kMessageBoxOk == MB_OK);
static_assert(kMessageBoxIconWarning == MB_ICONEXCLAMATION);

}  // namespace platform
