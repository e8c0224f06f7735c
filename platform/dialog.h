// The platform's modal file-open dialog.
#pragma once

#include <cstdint>

namespace platform {

// Dialog flags, as the platform numbers them (OFN_*).
constexpr uint32_t kDialogExplorer = 0x80000;      // the explorer-style dialog
constexpr uint32_t kDialogFileMustExist = 0x1000;  // only an existing file can be chosen
constexpr uint32_t kDialogPathMustExist = 0x800;   // in an existing path
constexpr uint32_t kDialogNoChangeDir = 0x8;       // the current directory is restored
constexpr uint32_t kDialogHideReadOnly = 0x4;      // no read-only check box

// What the dialog is given; every field is handed on as it stands.
struct OpenDialogRequest {
  void* owner = nullptr;         // owner window, or none
  const char* filter = nullptr;  // pairs of texts, each ended by NUL, the list by a second NUL
  uint32_t filterIndex = 0;      // 1-based index of the filter in force
  char* file = nullptr;          // receives the chosen file's full path
  uint32_t fileSize = 0;         // bytes of `file`
  const char* initialDirectory = nullptr;
  const char* title = nullptr;  // none: the dialog's own title
  uint32_t flags = 0;           // kDialog* flags
};

// Shows the dialog and waits for it to end: true when the user chose a file.
bool showOpenDialog(const OpenDialogRequest& request);

}  // namespace platform
