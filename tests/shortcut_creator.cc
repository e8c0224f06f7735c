// shortcut_creator NAME START_EVENT RESULT_FILE: one of several processes that create a desktop
// shortcut under the same name at the same time. It waits until the named manual-reset event
// START_EVENT is set, calls createSystemShortcut through its ordinal, and writes
// "result<TAB>name<TAB>path" to RESULT_FILE. Exit code 0 when it got that far.
#include <cstdio>
#include <string>

#include <windows.h>

#include "module/tmquivw.h"

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, argv[2]);
  if (start == nullptr || WaitForSingleObject(start, 30000) != WAIT_OBJECT_0) return 3;
  CloseHandle(start);
  char name[300] = {};
  char path[MAX_PATH] = {};
  const uint32_t result = createSystemShortcut(argv[1], "ENV", "SYS1", 3, "cmd", "menu", 0, "prof", name, path);
  FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) return 4;
  std::fprintf(out, "%u\t%s\t%s", result, name, path);
  std::fclose(out);
  return 0;
}
