// The platform's modal file-open dialog.
#pragma once

#include <cstdint>

namespace platform {

// What the dialog is given; every field is handed on as it stands.
struct OpenDialogRequest {
  void* owner = nullptr;               // owner window, or none
  const char* filter = nullptr;        // pairs of texts, each ended by NUL, the list by a second NUL
  uint32_t filterIndex = 0;            // 1-based index of the filter in force
  char* file = nullptr;                // receives the chosen file's full path
  uint32_t fileSize = 0;               // bytes of `file`
  const char* initialDirectory = nullptr;
  const char* title = nullptr;         // none: the dialog's own title
  uint32_t flags = 0;                  // the platform's OFN_* flags
};

// Shows the dialog and waits for it to end: true when the user chose a file.
bool showOpenDialog(const OpenDialogRequest& request);

}  // namespace platform
