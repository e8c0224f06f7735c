/*
 * Shows the Win32 open-file dialog for a request; the chosen path comes back in the request's own
 * file buffer, which the dialog record points to.
 */
#include "platform/dialog.h"

#include "platform/win/windows_support.h"

#include <commdlg.h>

namespace platform {

static_assert(sizeof(OPENFILENAMEA) == 88, "the dialog record with its trailing reserved fields");

bool showOpenDialog(const OpenDialogRequest& request) {
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = static_cast<HWND>(request.owner);
  dialog.lpstrFilter = request.filter;
  dialog.nFilterIndex = request.filterIndex;
  dialog.lpstrFile = request.file;
  dialog.nMaxFile = request.fileSize;
  dialog.lpstrInitialDir = request.initialDirectory;
  dialog.lpstrTitle = request.title;
  dialog.Flags = request.flags;
  // False means a cancelled dialog as well as a failed one.
  return GetOpenFileNameA(&dialog) != FALSE;
}

}  // namespace platform
