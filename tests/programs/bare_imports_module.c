/* A DLL with no runtime at all (no C or C++ start-up code, no libgcc) that imports the same
   system libraries as tmquivw.dll. What loading and freeing it leaves in the process is what
   the platform itself leaves for that import list, the share of a load that is not ours. */
#include <string.h>

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

BOOL WINAPI bareEntry(HINSTANCE instance, DWORD reason, void* reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return TRUE;
}

/* Never called: it only makes the linker import from each library. */
__declspec(dllexport) const void* referenceEachLibrary(int which) {
  static const void* const libraries[] = {(const void*)&CloseHandle,      (const void*)&CharUpperBuffA,
                                          (const void*)&RegCloseKey,      (const void*)&ShellExecuteA,
                                          (const void*)&GetOpenFileNameA, (const void*)&strlen};
  return libraries[which];
}
