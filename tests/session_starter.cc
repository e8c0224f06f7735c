// session_starter SYSTEM START_EVENT: one of several processes that open the emulator view of
// one system at the same time. It waits until the named manual-reset event START_EVENT is set,
// then calls startLmrTerm through its ordinal with no profile. Exit code 0 when it got that far.
#include <windows.h>

#include "module/tmquivw.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  HANDLE start = OpenEventA(SYNCHRONIZE, FALSE, argv[2]);
  if (start == nullptr || WaitForSingleObject(start, 30000) != WAIT_OBJECT_0) return 3;
  CloseHandle(start);
  startLmrTerm(argv[1], nullptr, 1);
  return 0;
}
