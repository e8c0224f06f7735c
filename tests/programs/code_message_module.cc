// A message module that holds code: its entry point appends "entry point ran" to the file named
// by TMQ_LAUNCH_LOG. Tests put it where the suite's message module is looked for, to show that
// the module is only ever loaded as a data file, so no code of whatever is found there runs.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  char log[MAX_PATH] = {};
  if (GetEnvironmentVariableA("TMQ_LAUNCH_LOG", log, MAX_PATH) == 0) return TRUE;
  HANDLE file = CreateFileA(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return TRUE;
  static const char kLine[] = "entry point ran\r\n";
  DWORD written = 0;
  WriteFile(file, kLine, sizeof kLine - 1, &written, nullptr);
  CloseHandle(file);
  return TRUE;
}
