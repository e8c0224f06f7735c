// An empty DLL with the import list of tmquivw.dll: the same libraries, the same core and
// administration entries, the same platform operations, and nothing that runs on load. Loading
// it measures what the loader spends on the list alone.
#include <io.h>

#include <cstring>

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include "suite/tmqad1.h"
#include "suite/tmqcore.h"

// Never called: it only makes the linker import every entry the module imports.
extern "C" __declspec(dllexport) void referenceEveryImport() {
  // Nothing here runs, so the empty strings and zeros only have to satisfy the parameter types.
  // The typed zeros matter: overload resolution goes by type, and two plain zeros would both be
  // int and name the same insertion.
  TraceStream stream("", "", 0);
  stream << "" << int32_t{0} << uint32_t{0} << std::endl;
  SystemProfileRecord record;
  PiString profile;
  // Reading and writing the record are separate members, so both are named.
  record.getProfile("", profile);
  record.setProfile("", "");
  // These variables give the calls below addresses of the right types. No result is read, so one
  // `value` and one `length` serve several calls.
  int32_t value = 0;
  uint32_t length = 0;
  TmqSystemHandle handle = 0;
  tmqReadSetting(0, &value);
  tmqGetInstallDirectory(nullptr, &length);
  tmqGetMessageModuleDirectory(nullptr, &length);
  tmqIsAvailable(0);
  // The handle passes from open to release as it does in a real launch, though the order has no
  // effect on which entries are imported.
  tmqOpenSystem("", &handle);
  tmqCallSystem(0, handle, 0);
  tmqQuerySystemFlag(handle, &value);
  tmqReleaseSystem(handle);
  tmqMessageBox(nullptr, "", "", 0);
  tmqGetDefaultProfile(&value, nullptr);
  tmqGetProfileDirectory(&value, nullptr);

  // Taking an address is enough to import a function, so no valid arguments are needed. The casts
  // let functions of different signatures share one array, and volatile elements keep the compiler
  // from dropping the table as unread. The C library functions in it become imports only when the
  // module links the DLL form of that library.
  static void* const volatile kPlatform[] = {reinterpret_cast<void*>(&RegOpenKeyExA),
                                             reinterpret_cast<void*>(&RegQueryValueExA),
                                             reinterpret_cast<void*>(&RegCloseKey),
                                             reinterpret_cast<void*>(&GetOpenFileNameA),
                                             reinterpret_cast<void*>(&ShellExecuteA),
                                             reinterpret_cast<void*>(&CharUpperBuffA),
                                             reinterpret_cast<void*>(&LoadStringA),
                                             reinterpret_cast<void*>(&CloseHandle),
                                             reinterpret_cast<void*>(&CopyFileA),
                                             reinterpret_cast<void*>(&CreateFileA),
                                             reinterpret_cast<void*>(&DeleteFileA),
                                             reinterpret_cast<void*>(&FreeLibrary),
                                             reinterpret_cast<void*>(&GetFileAttributesA),
                                             reinterpret_cast<void*>(&ExpandEnvironmentStringsA),
                                             reinterpret_cast<void*>(&GetFileType),
                                             reinterpret_cast<void*>(&GetPrivateProfileStringA),
                                             reinterpret_cast<void*>(&GetWindowsDirectoryA),
                                             reinterpret_cast<void*>(&LoadLibraryExA),
                                             reinterpret_cast<void*>(&CreateProcessA),
                                             reinterpret_cast<void*>(&strcspn),
                                             reinterpret_cast<void*>(&strpbrk),
                                             reinterpret_cast<void*>(&WriteFile),
                                             reinterpret_cast<void*>(&WritePrivateProfileStringA),
                                             reinterpret_cast<void*>(&SetLastError),
                                             reinterpret_cast<void*>(&GetLastError),
                                             reinterpret_cast<void*>(&_access)};
  (void)kPlatform[0];
}
