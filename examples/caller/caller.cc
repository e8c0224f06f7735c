// What a module of the suite does with tmquivw: a shortcut record saved and loaded, a system
// shortcut on the desktop, and the navigator started for the system.
#include <cstdio>
#include <cstring>
#include <string>

#include <tmquivw/tmquivw.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: caller RECORD-FILE SYSTEM\n");
    return 2;
  }
  const char* system = argv[2];

  PiUiKVL record{PiString(argv[1])};
  record.setEnvironment("PROD");
  record.setSystemName(system);
  record.setDefaultView(2);
  record.setOtherViewCmd("tmqprobe.exe /system=%[Ss]");
  const uint32_t saved = record.save();
  std::printf("save: %u\n", saved);

  PiUiKVL loaded{PiString(argv[1])};
  const uint32_t read = loaded.load();
  std::printf("load: %u\n", read);
  std::printf("loaded: environment=%s system=%s view=%d command=%s\n", loaded.getEnvironment().text(),
              loaded.getSystemName().text(), loaded.getDefaultView(), loaded.getOtherViewCmd().text());

  // The name buffer holds the name and a suffix such as " (99)"; the path buffer a full path.
  std::string name(std::strlen(system) + 6, '\0');
  char path[260] = "";
  const uint32_t created = createSystemShortcut(system, "PROD", system, 2, "", "", 0, "", name.data(), path);
  std::printf("createSystemShortcut: %u name=%s path=%s\n", created, created == 0 ? name.c_str() : "",
              created == 0 ? path : "");

  std::printf("startNvg: %d\n", startNvg(system, 1));
  return saved == 0 && read == 0 && created == 0 ? 0 : 1;
}
