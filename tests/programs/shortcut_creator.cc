// shortcut_creator NAME START_FILE RESULT_FILE: one of several processes that create a desktop
// shortcut under the same name at the same time. It waits until START_FILE exists, calls
// createSystemShortcut through the module's export, and writes "result<TAB>name<TAB>path" to
// RESULT_FILE. Exit code 0 when it got that far.
#include <chrono>
#include <cstdio>
#include <thread>

#include "tmquivw/tmquivw.h"

namespace {

// Looks often, so that the processes that wait are released within a millisecond of each other.
bool waitForFile(const char* path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::FILE* file = std::fopen(path, "rb")) {
      std::fclose(file);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  if (!waitForFile(argv[2])) return 3;
  char name[300] = {};
  char path[260] = {};
  const uint32_t result = createSystemShortcut(argv[1], "ENV", "SYS1", 3, "cmd", "menu", 0, "prof", name, path);
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr) return 4;
  std::fprintf(out, "%u\t%s\t%s", result, name, path);
  std::fclose(out);
  return 0;
}
