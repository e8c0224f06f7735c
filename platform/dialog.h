// The platform's modal file-open dialog.
//
// On POSIX zenity's file selection, started as platform/process.h starts a program but waited
// for, with its answer read from a pipe. Each text is one argument of its own (--title=…,
// --filename=DIR/, --file-filter=NAME | PATTERNS), so no text can add an option. The filter in
// force (filterIndex; 0 or beyond the list: the first) goes first, the others follow in their
// order; patterns "*.exe;*.bat" become "*.exe *.bat", "*.*" becomes "*", and a "|" in a display
// name becomes a blank. The initial directory is given when it is under kMaxPath characters. The
// owner window is not used. With kDialogFileMustExist, an answer that names no existing file
// (missing, or a folder) is no choice: zenity's error box (--error, the name shown as plain
// text) tells the person so, and then the dialog is shown again, three times in all, after
// which the call counts as cancelled. Cancel or close, an empty answer, an answer of two lines
// or holding a NUL, or a path that does not fit the buffer give false with the buffer's first
// byte 0; without DISPLAY (or WAYLAND_DISPLAY), or without zenity on PATH, it gives false at
// once, and nothing waits. The answer is taken when zenity exits: output that a program it left
// behind still holds open is not waited for. Zenity is killed when its caller is: it never
// outlives the process that waits for it.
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
