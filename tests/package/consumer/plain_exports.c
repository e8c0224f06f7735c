/* The plain exports called from C through the installed header: it compiles as C99 with every
   warning, and each function answers. Prints "round: done" at the end. */
#include <stdio.h>
#include <string.h>

#include <tmquivw/tmquivw.h>

int main(int argc, char** argv) {
  char directory[260] = "";
  char viewDirectory[260] = "";
  char name[64] = "";
  char path[260] = "";
  uint32_t created;
  const char* system;
  if (argc != 3) {
    fprintf(stderr, "usage: plain_exports RECORD-FILE SYSTEM\n");
    return 2;
  }
  system = argv[2];
  printf("headers: %s (%d.%d.%d)\n", TMQUIVW_VERSION, TMQUIVW_VERSION_MAJOR, TMQUIVW_VERSION_MINOR,
         TMQUIVW_VERSION_PATCH);
  getEmulatorDirectory(directory);
  printf("queries: %d %d %d\n", (int)isEmulatorAvailable(), (int)isOption7Enabled(),
         (int)getViewDirectory("XX", viewDirectory));
  created = createSystemShortcut(system, "PROD", system, 2, "tmqprobe /s=%[Ss]", "", 0, "", name, path);
  printf("createSystemShortcut: %u %s\n", (unsigned)created, name);
  printf("launches: %d %d\n", (int)startNvg(system, 1), (int)startView("XX", 1, system, NULL));
  printf("round: done\n");
  return created == 0 && strncmp(name, system, strlen(system)) == 0 ? 0 : 1;
}
