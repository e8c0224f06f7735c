// createSystemShortcut through the module's export, with the current user's desktop pointed at a
// folder of the test's own: the name search and claim, the refused names and lengths, the file
// it writes, and callers creating shortcuts under one name at the same time.
#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/paths.h"
#include "tests/support/desktop_shortcut_fixture.h"
#include "tests/support/full_disk.h"
#include "tests/support/helper_program.h"
#include "tests/support/pattern_buffer.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::PatternBuffer;
using testsupport::readTextFile;
using testsupport::shortcutFile;
using DesktopShortcut = testsupport::DesktopShortcutTest;

TEST_F(DesktopShortcut, FreeNameGivesTheNameItselfAndAFileWithAllSixKeys) {
  PatternBuffer name, path;
  EXPECT_EQ(createSystemShortcut("DEMO1", "PROD", "SYS1", 12, "prog.exe /s=%[Ss]", "My view", 0,
                                 "c:\\Profiles\\ab-Z\xe9.ws", name.bytes, path.bytes),
            0u);
  EXPECT_EQ(name.text(), "DEMO1");
  EXPECT_EQ(path.text(), onDesktop("DEMO1.KVL"));
  EXPECT_EQ(readTextFile(onDesktop("DEMO1.KVL")),
            shortcutFile("PROD", "SYS1", "12", "prog.exe /s=%[Ss]", "My view", "C:\\PROFILES\\AB-Z\xe9.WS"));
  EXPECT_EQ(desktopEntries(), (std::vector<std::string>{"DEMO1.KVL"}));
  EXPECT_EQ(calls("tmqcore").front(), "tmqcore\t1941\t4001\t1");
}

TEST_F(DesktopShortcut, NullValuesGiveEmptyKeysAndTheReservedArgumentIsNeverRead) {
  for (int32_t reserved : {0, -1, 0x12345678}) {
    SCOPED_TRACE(reserved);
    EXPECT_EQ(createSystemShortcut("N", nullptr, nullptr, 0, nullptr, nullptr, reserved, nullptr, nullptr, nullptr),
              0u);
    EXPECT_EQ(readTextFile(onDesktop("N.KVL")), shortcutFile("", "", "0", "", "", ""));
    testsupport::removeFile(onDesktop("N.KVL"));
    EXPECT_EQ(createSystemShortcut("E", "", "", -1, "", "", reserved, "", nullptr, nullptr), 0u);
    EXPECT_EQ(readTextFile(onDesktop("E.KVL")), shortcutFile("", "", "4294967295", "", "", ""));
    testsupport::removeFile(onDesktop("E.KVL"));
  }
}

struct SearchCase {
  const char* description;
  std::vector<std::string> files;    // already on the desktop
  std::vector<std::string> folders;  // already on the desktop
  const char* chosen;                // the name out; the file is that name with ".KVL"
};

std::vector<std::string> numbered(int from, int to) {
  std::vector<std::string> names = {"S.KVL"};
  for (int n = from; n <= to; ++n) names.push_back("S (" + std::to_string(n) + ").KVL");
  return names;
}

TEST_F(DesktopShortcut, TheFirstFreeCandidateIsTakenAndFilesOrFoldersCountAsTaken) {
  const SearchCase cases[] = {
      {"nothing there", {}, {}, "S"},
      {"the plain name taken", {"S.KVL"}, {}, "S (2)"},
      // Taken as the file system names files: in any case where it ignores case.
      {"in another case", {"s.kvl"}, {}, testsupport::fileNamesIgnoreCase() ? "S (2)" : "S"},
      {"a gap at 2", {"S.KVL", "S (3).KVL"}, {}, "S (2)"},
      {"up to 98 taken", numbered(2, 98), {}, "S (99)"},
      {"a folder in the way", {}, {"S.KVL"}, "S (2)"},
      {"other names do not count", {"S (2).KVL", "S.txt", "S"}, {}, "S"},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(c.description);
    testsupport::TempDir desktop;
    desktop_ = desktop.path();
    pointDesktopAt(desktop_);
    for (const std::string& file : c.files) testsupport::writeTextFile(onDesktop(file), "taken");
    for (const std::string& folder : c.folders) testsupport::makeFolder(onDesktop(folder));
    PatternBuffer name, path;
    ASSERT_EQ(create("S", name.bytes, path.bytes), 0u);
    EXPECT_EQ(name.text(), c.chosen);
    const std::string file = onDesktop(std::string(c.chosen) + ".KVL");
    EXPECT_EQ(path.text(), file);
    EXPECT_EQ(readTextFile(file), shortcutFile("ENV", "SYS1", "3", "cmd", "menu", "PROF"));
    for (const std::string& taken : c.files) EXPECT_EQ(readTextFile(onDesktop(taken)), "taken") << taken;
    EXPECT_EQ(desktopEntries().size(), c.files.size() + c.folders.size() + 1);
  }
}

TEST_F(DesktopShortcut, AllNinetyNineTakenGivesOneAndWritesNothing) {
  for (const std::string& file : numbered(2, 99)) testsupport::writeTextFile(onDesktop(file), "taken");
  PatternBuffer name, path;
  EXPECT_EQ(create("S", name.bytes, path.bytes), 1u);
  EXPECT_EQ(name.text(), "S (99)");
  EXPECT_TRUE(path.untouched());
  EXPECT_EQ(desktopEntries().size(), 99u);
  for (const std::string& file : numbered(2, 99)) EXPECT_EQ(readTextFile(onDesktop(file)), "taken") << file;
}

TEST_F(DesktopShortcut, NotAvailableGivesOneBeforeTheDesktopIsRead) {
  setCore("Availability", "4001", "0");
  removeDesktop();  // a desktop read would give 2
  for (const char* name : {"S", "", "NUL"}) {
    PatternBuffer nameOut, path;
    EXPECT_EQ(create(name, nameOut.bytes, path.bytes), 1u) << name;
    EXPECT_TRUE(nameOut.untouched());
    EXPECT_TRUE(path.untouched());
  }
  EXPECT_TRUE(desktopEntries().empty());
  EXPECT_EQ(calls("tmqcore").back(), "tmqcore\t1941\t4001\t0");
}

// No desktop recorded, an empty one or a relative folder is no desktop: nothing is written and
// name out and path out stay as they were (desktop_shortcut_win_test holds the registry value's
// types, expansion and Windows path forms).
TEST_F(DesktopShortcut, NoUsableDesktopGivesTwo) {
  const struct {
    const char* description;
    const char* folder;  // null: none recorded
  } cases[] = {{"none recorded", nullptr}, {"empty", ""}, {"a relative folder", "Desktop"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    if (c.folder == nullptr)
      removeDesktop();
    else
      pointDesktopAt(c.folder);
    PatternBuffer name, path;
    EXPECT_EQ(create("REG", name.bytes, path.bytes), 2u);
    EXPECT_TRUE(name.untouched());
    EXPECT_TRUE(path.untouched());
  }
  EXPECT_FALSE(testsupport::fileExists(testsupport::joinPath("Desktop", "REG.KVL")));
  EXPECT_TRUE(desktopEntries().empty());
}

// A desktop recorded with its separator at the end gives paths with one separator there.
TEST_F(DesktopShortcut, ATrailingSeparatorIsNotDoubled) {
  pointDesktopAt(desktop_ + testsupport::pathSeparator());
  PatternBuffer path;
  ASSERT_EQ(create("S", nullptr, path.bytes), 0u);
  EXPECT_EQ(path.text(), onDesktop("S.KVL"));
  EXPECT_EQ(desktopEntries(), (std::vector<std::string>{"S.KVL"}));
}

TEST_F(DesktopShortcut, NamesThatWouldLeaveTheDesktopOrOpenADeviceAreRefused) {
  const char* const refused[] = {nullptr,   "",    "..",  "a\\b", "a/b", "..\\up", "c:x", "tab\tx", "line\nx",
                                 "del\x7f", "a*b", "a?b", "a<b",  "a>b", ".",      "a|b", "a\"b"};
  // Devices where the platform has them (Windows); plain file names elsewhere (POSIX).
  const char* const devices[] = {"CON",     "prn",     "Aux",     "NUL",     "nul ",     "NUL.x",
                                 "nul  .a", "com1",    "COM9",    "lpt1",    "LPT9.txt", "CONIN$",
                                 "conout$", "Con.KVL", "COM\xb9", "lpt\xb2", "Com\xb3.x"};
  for (const char* name : refused) {
    SCOPED_TRACE(name ? name : "(null)");
    PatternBuffer nameOut, path;
    EXPECT_EQ(create(name, nameOut.bytes, path.bytes), 123u);
    EXPECT_TRUE(nameOut.untouched());
    EXPECT_TRUE(path.untouched());
  }
  EXPECT_TRUE(desktopEntries().empty());
  for (const char* name : devices) {
    SCOPED_TRACE(name);
    PatternBuffer nameOut, path;
    if (platform::kDeviceNamesReserved) {
      EXPECT_EQ(create(name, nameOut.bytes, path.bytes), 123u);
      EXPECT_TRUE(nameOut.untouched());
      EXPECT_TRUE(path.untouched());
    } else {
      EXPECT_EQ(create(name, nameOut.bytes, path.bytes), 0u);
      EXPECT_EQ(path.text(), onDesktop(std::string(name) + ".KVL"));
      PiUiKVL record{PiString(path.text().c_str())};
      EXPECT_EQ(record.load(), 0u);
    }
  }
  EXPECT_EQ(desktopEntries().size(), platform::kDeviceNamesReserved ? 0u : sizeof devices / sizeof devices[0]);
  // The name is judged before the desktop is read: with no desktop a refused name still gives 123.
  removeDesktop();
  EXPECT_EQ(create("a/b", nullptr, nullptr), 123u);
  EXPECT_EQ(create("NUL", nullptr, nullptr), platform::kDeviceNamesReserved ? 123u : 2u);
  pointDesktopAt(desktop_);
  // Near misses are plain file names.
  for (const char* name : {"NULL", "CONSOLE", "COM0", "LPT10", "xNUL", "a.CON", "COM\xb4"}) {
    PatternBuffer path;
    EXPECT_EQ(create(name, nullptr, path.bytes), 0u) << name;
    EXPECT_EQ(path.text(), onDesktop(std::string(name) + ".KVL"));
  }
}

TEST_F(DesktopShortcut, PathsAndProfilesBeyondTheBuffersAreRefusedBeforeAnyClaim) {
  // The longest candidate: folder, "\", name, " (99)", ".KVL" and the terminator in 260 bytes.
  const size_t longestName = 260 - desktop_.size() - 1 - 5 - 4 - 1;
  const std::string fits(longestName, 'n');
  const std::string tooLong(longestName + 1, 'n');
  PatternBuffer name, path;
  EXPECT_EQ(create(tooLong.c_str(), name.bytes, path.bytes), 206u);
  EXPECT_TRUE(name.untouched());
  EXPECT_TRUE(path.untouched());
  EXPECT_TRUE(desktopEntries().empty());
  EXPECT_EQ(create(fits.c_str(), nullptr, path.bytes), 0u);
  EXPECT_EQ(path.text(), onDesktop(fits + ".KVL"));

  // The profile is checked as the other values are: written as it stands up to the platform's
  // limit of 32,766 characters as written, enclosing quotes included; load gives back 511.
  const struct {
    std::string profile;
    uint32_t result;
  } profiles[] = {{std::string(600, 'p'), 0},
                  {std::string(32766, 'p'), 0},
                  {std::string(32767, 'p'), 87},
                  {" " + std::string(32765, 'p'), 87},
                  {"a\nb", 87}};
  for (const auto& c : profiles) {
    SCOPED_TRACE(c.profile.size());
    PatternBuffer nameOut, pathOut;
    EXPECT_EQ(createSystemShortcut("P", "", "", 1, "", "", 0, c.profile.c_str(), nameOut.bytes, pathOut.bytes),
              c.result);
    if (c.result == 0) {
      PiUiKVL record{PiString(pathOut.text().c_str())};
      EXPECT_EQ(record.load(), 0u);
      EXPECT_EQ(record.getEmulatorProfile().text(), std::string(511, 'P'));
      testsupport::removeFile(pathOut.text());
    } else {
      EXPECT_TRUE(nameOut.untouched());
      EXPECT_TRUE(pathOut.untouched());
    }
  }
  EXPECT_EQ(desktopEntries().size(), 1u) << "only the file with the longest name";
}

// Each value is checked as save checks it before a name is claimed: nothing is written, and
// name out and path out stay as they were.
TEST_F(DesktopShortcut, AValueTheFileCannotHoldWholeIsRefusedBeforeAnyClaim) {
  const std::string longValue(32767, 'v');
  const std::string trimmedLong = " " + std::string(32765, 'v');
  const struct {
    const char* environment;
    const char* system;
    const char* command;
    const char* menu;
  } cases[] = {
      {"E\nX=1", "SYS1", nullptr, nullptr},
      {"ENV", "SYS1", "cmd\r\n[X]", nullptr},
      {"ENV", "SYS1", "cmd", "menu\r"},
      {"ENV", longValue.c_str(), nullptr, nullptr},
      {"ENV", "SYS1", nullptr, trimmedLong.c_str()},
  };
  for (const auto& c : cases) {
    PatternBuffer name, path;
    EXPECT_EQ(
        createSystemShortcut("S", c.environment, c.system, 1, c.command, c.menu, 0, nullptr, name.bytes, path.bytes),
        87u);
    EXPECT_TRUE(name.untouched());
    EXPECT_TRUE(path.untouched());
  }
  EXPECT_TRUE(desktopEntries().empty());
}

// The new file is written in one go through the claim, byte for byte what save writes into a
// file that did not exist, so that its values read back exactly.
TEST_F(DesktopShortcut, TheNewFileHoldsWhatSaveWouldWriteIntoAFreshFile) {
  const char* const quoted = "\"C:\\Program Files\\app.exe\" \"%[Ss]\"";
  PatternBuffer path;
  ASSERT_EQ(createSystemShortcut("Q", "  two  ", "'SYS1'", 7, quoted, "\tmenu", 0, "\"c:\\p.ws\"", nullptr, path.bytes),
            0u);
  const std::string fresh = temp().file("fresh.KVL");
  PiUiKVL saved{PiString(fresh.c_str())};
  saved.setEnvironment(PiString("  two  "));
  saved.setSystemName(PiString("'SYS1'"));
  saved.setDefaultView(7);
  saved.setOtherViewCmd(PiString(quoted));
  saved.setOtherViewMenu(PiString("\tmenu"));
  saved.setEmulatorProfile(PiString("\"C:\\P.WS\""));
  ASSERT_EQ(saved.save(), 0u);
  EXPECT_EQ(readTextFile(path.text()), readTextFile(fresh));

  PiUiKVL loaded{PiString(path.text().c_str())};
  EXPECT_EQ(loaded.load(), 0u);
  EXPECT_STREQ(loaded.getEnvironment().text(), "  two  ");
  EXPECT_STREQ(loaded.getSystemName().text(), "'SYS1'");
  EXPECT_STREQ(loaded.getOtherViewCmd().text(), quoted);
  EXPECT_STREQ(loaded.getOtherViewMenu().text(), "\tmenu");
  EXPECT_STREQ(loaded.getEmulatorProfile().text(), "\"C:\\P.WS\"");
}

// A desktop on a full disk: the claim succeeds, the write fails, and the claimed file goes again.
TEST_F(DesktopShortcut, AWriteThatFailsOnAFullDiskIsReportedAndTheClaimRemoved) {
  const testsupport::ScopedFullDisk disk("full");
  if (!disk.mounted()) GTEST_SKIP() << "could not mount a small tmpfs (needs root)";
  pointDesktopAt(disk.folder());
  PatternBuffer name, path;
  EXPECT_EQ(create("FULL", name.bytes, path.bytes), platform::kErrorDiskFull);
  EXPECT_EQ(name.text(), "FULL");
  EXPECT_EQ(path.text(), testsupport::joinPath(disk.folder(), "FULL.KVL"));
  EXPECT_FALSE(testsupport::fileExists(path.text())) << "the claimed file is removed";
}

// A desktop where not even an empty file can be made: the claim fails with nothing there, which
// ends the search with its error, and path out names that candidate.
TEST_F(DesktopShortcut, AClaimThatFailsWithNothingThereGivesItsErrorAndItsPath) {
  const testsupport::ScopedFullDisk disk("nofile", testsupport::FullDiskRoom::kNoNewFile);
  if (!disk.mounted()) GTEST_SKIP() << "could not mount a small tmpfs (needs root)";
  pointDesktopAt(disk.folder());
  PatternBuffer name, path;
  EXPECT_EQ(create("FULL", name.bytes, path.bytes), platform::kErrorDiskFull);
  EXPECT_EQ(name.text(), "FULL") << "the search stopped at the first candidate";
  EXPECT_EQ(path.text(), testsupport::joinPath(disk.folder(), "FULL.KVL"));
  EXPECT_FALSE(testsupport::fileExists(path.text()));
}

TEST_F(DesktopShortcut, ThreadsCreatingUnderOneNameAtOnceGetDistinctCompleteFiles) {
  constexpr int kThreads = 8;
  std::atomic<bool> go{false};
  std::vector<uint32_t> results(kThreads, 99);
  std::vector<PatternBuffer> paths(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      results[i] = create("SAME", nullptr, paths[i].bytes);
    });
  go = true;
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> distinct;
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(results[i], 0u);
    distinct.insert(paths[i].text());
    EXPECT_EQ(readTextFile(paths[i].text()), shortcutFile("ENV", "SYS1", "3", "cmd", "menu", "PROF"))
        << paths[i].text();
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads));
  EXPECT_EQ(desktopEntries().size(), static_cast<size_t>(kThreads));
}

TEST_F(DesktopShortcut, ProcessesCreatingUnderOneNameAtOnceGetDistinctCompleteFiles) {
  constexpr int kProcesses = 6;
  const std::string startFile = temp().file("start");
  const std::string program = testsupport::programFile("shortcut_creator");
  std::vector<testsupport::HelperProgram> processes;
  std::vector<std::string> resultFiles;
  for (int i = 0; i < kProcesses; ++i) {
    resultFiles.push_back(temp().file("result" + std::to_string(i) + ".txt"));
    processes.emplace_back(program, std::vector<std::string>{"SAME", startFile, resultFiles.back()}, temp().path());
    ASSERT_TRUE(processes.back().started()) << program;
  }
  testsupport::sleepMilliseconds(500);  // let every process reach its wait
  testsupport::writeTextFile(startFile, "go");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (testsupport::HelperProgram& process : processes) {
    const testsupport::HelperRun run = process.finish(deadline);
    EXPECT_TRUE(run.ended) << run.output;
    EXPECT_EQ(run.exitCode, 0u) << run.output;
  }

  std::set<std::string> paths;
  for (const std::string& resultFile : resultFiles) {
    const std::vector<std::string> fields = testsupport::splitFields(readTextFile(resultFile));
    ASSERT_EQ(fields.size(), 3u) << resultFile;
    EXPECT_EQ(fields[0], "0");
    paths.insert(fields[2]);
    EXPECT_EQ(readTextFile(fields[2]), shortcutFile("ENV", "SYS1", "3", "cmd", "menu", "PROF")) << fields[2];
  }
  EXPECT_EQ(paths.size(), static_cast<size_t>(kProcesses));
  EXPECT_EQ(desktopEntries().size(), static_cast<size_t>(kProcesses));
}

}  // namespace
