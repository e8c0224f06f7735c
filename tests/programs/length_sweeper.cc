// length_sweeper CASE LENGTH FOLDER: calls one export of the module with one text argument
// (or one value of a stored .KVL) LENGTH characters long, the other arguments ordinary, and exits
// 0 when the call returned (readValue's default must also come back as its first 511 characters). FOLDER is a folder of
// the test's own for files. A crash or a hang shows to the test as another exit code, a signal or no exit at all. The
// Open dialog is cancelled as soon as it appears, so that a dialog never waits for a person.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "tests/support/helper_program.h"
#include "tests/support/test_files.h"
#include "tmquivw/tmquivw.h"

namespace {

// A record of ordinary values at `file`.
PiUiKVL record(const std::string& file) {
  PiUiKVL kvl{PiString(file.c_str())};
  kvl.setEnvironment(PiString("ENV"));
  kvl.setSystemName(PiString("SYS1"));
  kvl.setDefaultView(2);
  kvl.setOtherViewCmd(PiString("tmqprobe.exe /s=%[Ss]"));
  kvl.setOtherViewMenu(PiString("Menu"));
  kvl.setEmulatorProfile(PiString("C:\\prof.ws"));
  return kvl;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  testsupport::endCrashesAtOnce();
  const std::string which = argv[1];
  const std::string text(std::strtoul(argv[2], nullptr, 10), 'a');
  const char* const t = text.c_str();
  const std::string folder = argv[3];
  // A path in the test's folder whose whole length is the asked length (at least the folder).
  const std::string longPath = testsupport::joinPath(
      folder, std::string(text.size() > folder.size() + 1 ? text.size() - folder.size() - 1 : 1, 'p'));
  const std::string kvlFile = testsupport::joinPath(folder, "sweep.KVL");
  char out1[260] = {};
  char out2[260] = {};
  testsupport::cancelEveryOpenDialog(folder);

  const std::map<std::string, std::function<void()>> calls = {
      {"startNvg.system", [&] { startNvg(t, 1); }},
      {"startOther.command", [&] { startOther(t, "SYS1", 1); }},
      {"startOther.commandPath", [&] { startOther((longPath + " /s=%[Ss]").c_str(), "SYS1", 1); }},
      {"startOther.system", [&] { startOther("tmqprobe.exe /s=%[Ss]", t, 1); }},
      {"startLmrTerm.system", [&] { startLmrTerm(t, nullptr, 1); }},
      {"startLmrTerm.profile", [&] { startLmrTerm("SYS1", t, 1); }},
      {"startView.code", [&] { startView(t, 1, "SYS1", nullptr); }},
      {"startView.emulatorSystem", [&] { startView("EM", 1, t, nullptr); }},
      {"startView.emulatorProfile", [&] { startView("EM", 1, "SYS1", t); }},
      {"startView.otherCommand", [&] { startView("OT", 1, "SYS1", t); }},
      {"startView.otherSystem", [&] { startView("OT", 1, t, "tmqprobe.exe /s=%[Ss]"); }},
      {"getViewDirectory.code", [&] { getViewDirectory(t, out1); }},
      {"createSystemShortcut.name", [&] { createSystemShortcut(t, "E", "S", 1, "c", "m", 0, "p", out1, out2); }},
      {"createSystemShortcut.environment", [&] { createSystemShortcut("n", t, "S", 1, "c", "m", 0, "p", out1, out2); }},
      {"createSystemShortcut.system", [&] { createSystemShortcut("n", "E", t, 1, "c", "m", 0, "p", out1, out2); }},
      {"createSystemShortcut.command", [&] { createSystemShortcut("n", "E", "S", 1, t, "m", 0, "p", out1, out2); }},
      {"createSystemShortcut.menu", [&] { createSystemShortcut("n", "E", "S", 1, "c", t, 0, "p", out1, out2); }},
      {"createSystemShortcut.profile", [&] { createSystemShortcut("n", "E", "S", 1, "c", "m", 0, t, out1, out2); }},
      {"browseForProgram.title", [&] { browseForProgram(nullptr, t, out1, nullptr, folder.c_str()); }},
      {"browseForProgram.filter",
       [&] { browseForProgram(nullptr, "T", out1, (text + '\0' + "*.*" + '\0').c_str(), nullptr); }},
      {"browseForProgram.directory", [&] { browseForProgram(nullptr, "T", out1, nullptr, t); }},
      {"browseForProgram.directoryPath", [&] { browseForProgram(nullptr, "T", out1, nullptr, longPath.c_str()); }},
      {"PiUiKVL.bareName",
       [&] {
         PiUiKVL kvl = record(text);
         kvl.save();
         kvl.readValue("SystemName", "d");
         kvl.load();
       }},
      {"PiUiKVL.path",
       [&] {
         PiUiKVL kvl = record(longPath);
         kvl.save();
         kvl.readValue("SystemName", "d");
         kvl.load();
       }},
      {"PiUiKVL.readValueKey",
       [&] {
         record(kvlFile).save();
         record(kvlFile).readValue(t, "d");
       }},
      {"PiUiKVL.readValueDefault",
       [&] {
         record(kvlFile).save();
         const PiString value = record(kvlFile).readValue("NoSuchKey", t);
         if (value.text() != text.substr(0, 511)) {
           std::fprintf(stderr, "readValue gave %zu bytes, not the default's first 511\n", std::strlen(value.text()));
           testsupport::endHelper(3);
         }
       }},
      {"PiUiKVL.saveValues",
       [&] {
         PiUiKVL kvl = record(kvlFile);
         kvl.setEnvironment(PiString(t));
         kvl.setSystemName(PiString(t));
         kvl.setOtherViewCmd(PiString(t));
         kvl.setOtherViewMenu(PiString(t));
         kvl.setEmulatorProfile(PiString(t));
         kvl.save();
         kvl.load();
       }},
      {"PiUiKVL.storedValues",
       [&] {
         std::string content = "[QRDALSYSTEM]\r\n";
         for (const char* key :
              {"QRDALENV", "SystemName", "DefaultView", "OtherViewCmd", "OtherViewMenu", "T7KProfile"})
           content += std::string(key) + "=" + text + "\r\n";
         testsupport::writeTextFile(kvlFile, content);
         PiUiKVL kvl{PiString(kvlFile.c_str())};
         kvl.load();
         kvl.readValue("SystemName", "d");
         kvl.save();
       }},
  };
  const auto call = calls.find(which);
  if (call == calls.end()) {
    std::fprintf(stderr, "unknown case %s\n", which.c_str());
    return 2;
  }
  call->second();
  testsupport::endHelper(0);
}
