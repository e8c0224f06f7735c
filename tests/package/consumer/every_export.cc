// One call of every export of libtmquivw.so, the record's members included, with the texts that
// cross the boundary both ways: made here and freed there, made there and freed here. Run under
// AddressSanitizer, or with operator new and delete of its own, it shows that caller and module
// share one allocator. Prints "round: done" at the end.
#include <cstdio>
#include <string>
#include <typeinfo>

#include <tmquivw/tmquivw.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: every_export RECORD-FILE SYSTEM\n");
    return 2;
  }
  const char* system = argv[2];
  // Texts longer than the short-string buffer, so that every copy allocates.
  const std::string command = "tmqprobe /system=%[Ss] /with=a-parameter-long-enough-to-allocate";

  auto* record = new PiUiKVL(PiString(argv[1]));
  record->setFileName(PiString(argv[1]));
  record->setEnvironment("PRODUCTION-ENVIRONMENT-WITH-A-LONG-NAME");
  record->setSystemName(system);
  record->setDefaultView(2);
  record->setDefaultViewText("3");
  record->setOtherViewCmd(command.c_str());
  record->setOtherViewMenu("A menu entry that is long enough to allocate");
  record->setEmulatorProfile("a-profile-name-long-enough-to-allocate.ws");
  const uint32_t saved = record->save();

  PiUiKVL loaded;
  loaded = *record;
  loaded.setFileName(PiString(argv[1]));
  const uint32_t read = loaded.load();
  const PiUiKVL copy(loaded);
  std::string texts;
  for (const PiString& text : {copy.getFileName(), copy.getEnvironment(), copy.getSystemName(),
                               copy.getDefaultViewText(), copy.getOtherViewCmd(), copy.getOtherViewMenu(),
                               copy.getEmulatorProfile(), copy.readValue("SystemName", "a default text long enough")})
    texts += std::string(text.text()) + "|";
  const bool same = (copy == *record) != 0 && (copy != *record) == 0 && copy.getDefaultView() == 3;
  std::printf("typeid: %s\n", typeid(*record).name());
  delete record;

  char name[64] = "";
  char path[260] = "";
  const uint32_t created = createSystemShortcut(system, "PROD", system, 2, command.c_str(), "", 0, "", name, path);
  char directory[260] = "";
  getEmulatorDirectory(directory);
  char viewDirectory[260] = "";
  getViewDirectory("EM", viewDirectory);
  char file[260] = "";
  std::printf("calls: %d %d %d %d %d %d %d %d\n", isEmulatorAvailable(), isOption7Enabled(), startNvg(system, 1),
              startLmrTerm(system, "", 1), startOther(command.c_str(), system, 1),
              startView("OT", 1, system, command.c_str()), browseForProgram(nullptr, "Choose", file, nullptr, nullptr),
              getViewDirectory("XX", viewDirectory));
  std::printf("record: save %u load %u same %d texts %s\n", saved, read, same ? 1 : 0, texts.c_str());
  std::printf("createSystemShortcut: %u\n", created);
  std::printf("round: done\n");
  return saved == 0 && read == 0 && same && created == 0 ? 0 : 1;
}
