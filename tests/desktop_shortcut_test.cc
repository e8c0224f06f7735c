// createSystemShortcut through its ordinal, with the per-user "Shell Folders" desktop pointed at
// a folder of the test's own: the name search and claim, the refused names and lengths, the file
// it writes, and callers creating shortcuts under one name at the same time.
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "module/tmquivw.h"
#include "tests/support/full_disk.h"
#include "tests/support/pattern_buffer.h"
#include "tests/support/registry_value.h"
#include "tests/support/standin_fixture.h"

namespace {

using testsupport::crlfLines;
using testsupport::PatternBuffer;
using testsupport::readTextFile;
using testsupport::ScopedRegistryValue;

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
std::string shortcutFile(const std::string& environment, const std::string& system, const std::string& view,
                         const std::string& command, const std::string& menu, const std::string& profile) {
  return crlfLines({"[QRDALSYSTEM]", "QRDALENV=" + environment, "SystemName=" + system, "DefaultView=" + view,
                    "OtherViewCmd=" + command, "OtherViewMenu=" + menu, "T7KProfile=" + profile});
}

class DesktopShortcut : public testsupport::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    desktop_ = temp().file("Desktop");
    testsupport::makeFolder(desktop_);
    pointDesktopAt(desktop_);
  }

  void pointDesktopAt(const std::string& folder) {
    desktopValue_.reset();
    desktopValue_.reset(
        new ScopedRegistryValue(testsupport::RegistryRoot::kCurrentUser, kShellFolders, "Desktop", ScopedRegistryValue::text(folder)));
  }
  void removeDesktopValue() {
    desktopValue_.reset();
    desktopValue_.reset(new ScopedRegistryValue(testsupport::RegistryRoot::kCurrentUser, kShellFolders, "Desktop"));
  }

  // Creates with typical values; the result.
  uint32_t create(const char* name, char* nameOut, char* pathOut) {
    return createSystemShortcut(name, "ENV", "SYS1", 3, "cmd", "menu", 0, "prof", nameOut, pathOut);
  }

  std::string onDesktop(const std::string& name) const { return desktop_ + "\\" + name; }

  // The names in the desktop folder, sorted.
  std::set<std::string> desktopEntries() const {
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((desktop_ + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      const std::string name = found.cFileName;
      if (name != "." && name != "..") names.insert(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
  }

  std::string desktop_;
  std::unique_ptr<ScopedRegistryValue> desktopValue_;
};

TEST_F(DesktopShortcut, FreeNameGivesTheNameItselfAndAFileWithAllSixKeys) {
  PatternBuffer name, path;
  EXPECT_EQ(createSystemShortcut("DEMO1", "PROD", "SYS1", 12, "prog.exe /s=%[Ss]", "My view", 0,
                                 "c:\\Profiles\\ab-Z\xe9.ws", name.bytes, path.bytes),
            0u);
  EXPECT_EQ(name.text(), "DEMO1");
  EXPECT_EQ(path.text(), onDesktop("DEMO1.KVL"));
  EXPECT_EQ(readTextFile(onDesktop("DEMO1.KVL")),
            shortcutFile("PROD", "SYS1", "12", "prog.exe /s=%[Ss]", "My view", "C:\\PROFILES\\AB-Z\xe9.WS"));
  EXPECT_EQ(desktopEntries(), (std::set<std::string>{"DEMO1.KVL"}));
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
      {"in any case", {"s.kvl"}, {}, "S (2)"},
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
  removeDesktopValue();  // a desktop read would give 2
  for (const char* name : {"S", "", "NUL"}) {
    PatternBuffer nameOut, path;
    EXPECT_EQ(create(name, nameOut.bytes, path.bytes), 1u) << name;
    EXPECT_TRUE(nameOut.untouched());
    EXPECT_TRUE(path.untouched());
  }
  EXPECT_TRUE(desktopEntries().empty());
  EXPECT_EQ(calls("tmqcore").back(), "tmqcore\t1941\t4001\t0");
}

// The "Desktop" value counts only as a text (REG_SZ, or REG_EXPAND_SZ expanded) that is an
// absolute path of at most 255 characters; anything else is no desktop.
TEST_F(DesktopShortcut, NoUsableDesktopValueGivesTwo) {
  const std::string tooLong = "C:\\" + std::string(253, 'd');  // 256 characters, 257 bytes with its terminator
  const struct {
    const char* description;
    std::string data;
    DWORD type;  // REG_NONE: no value at all
  } cases[] = {
      {"no value", "", REG_NONE},
      {"too long", ScopedRegistryValue::text(tooLong), REG_SZ},
      {"empty", ScopedRegistryValue::text(""), REG_SZ},
      {"256 bytes without a terminator", tooLong, REG_BINARY},
      {"a number", std::string("\x41\0\0\0", 4), REG_DWORD},
      {"an absolute path as binary data", ScopedRegistryValue::text(desktop_), REG_BINARY},
      {"an absolute path in a list", ScopedRegistryValue::text(desktop_) + '\0', REG_MULTI_SZ},
      {"a relative folder", ScopedRegistryValue::text("Desktop"), REG_SZ},
      {"a drive-relative folder", ScopedRegistryValue::text("C:Desktop"), REG_SZ},
      {"a rooted folder without a drive", ScopedRegistryValue::text("\\Desktop"), REG_SZ},
      {"a server without a share", ScopedRegistryValue::text("\\\\server"), REG_SZ},
      {"a server with an empty share", ScopedRegistryValue::text("\\\\server\\"), REG_SZ},
      {"an expansion to a relative folder", ScopedRegistryValue::text("%TMQ_TEST_DESKTOP%\\x"), REG_EXPAND_SZ},
      {"an expansion past 255 characters", ScopedRegistryValue::text("C:\\%TMQ_TEST_LONG%"), REG_EXPAND_SZ},
  };
  const testsupport::ScopedEnvironment relative("TMQ_TEST_DESKTOP", "relative");
  const testsupport::ScopedEnvironment longText("TMQ_TEST_LONG", std::string(253, 'l'));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    desktopValue_.reset();
    if (c.type == REG_NONE)
      removeDesktopValue();
    else
      desktopValue_.reset(new ScopedRegistryValue(testsupport::RegistryRoot::kCurrentUser, kShellFolders, "Desktop", c.data, c.type));
    PatternBuffer name, path;
    EXPECT_EQ(create("REG", name.bytes, path.bytes), 2u);
    EXPECT_TRUE(name.untouched());
    EXPECT_TRUE(path.untouched());
  }
  EXPECT_FALSE(testsupport::fileExists("A\\REG.KVL"));
  // One character less fits the buffer and is read in full: the path it gives is then too long.
  pointDesktopAt(tooLong.substr(0, 255));
  PatternBuffer name, path;
  EXPECT_EQ(create("S", name.bytes, path.bytes), 206u);
}

TEST_F(DesktopShortcut, AnExpandableDesktopIsExpandedAndATrailingBackslashIsNotDoubled) {
  const testsupport::ScopedEnvironment folder("TMQ_TEST_DESKTOP", desktop_);
  const struct {
    const char* description;
    std::string value;
    DWORD type;
  } cases[] = {
      {"expandable", "%TMQ_TEST_DESKTOP%", REG_EXPAND_SZ},
      {"expandable, ending in a backslash", "%TMQ_TEST_DESKTOP%\\", REG_EXPAND_SZ},
      {"ending in a backslash", desktop_ + "\\", REG_SZ},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    desktopValue_.reset();
    desktopValue_.reset(new ScopedRegistryValue(testsupport::RegistryRoot::kCurrentUser, kShellFolders, "Desktop",
                                                ScopedRegistryValue::text(c.value), c.type));
    PatternBuffer path;
    ASSERT_EQ(create("S", nullptr, path.bytes), 0u);
    EXPECT_EQ(path.text(), onDesktop("S.KVL"));
    testsupport::removeFile(onDesktop("S.KVL"));
  }
  // The root of a drive is a desktop too, with its one backslash.
  pointDesktopAt("C:\\");
  PatternBuffer path;
  const std::string name = "tmqtest-" + std::to_string(GetCurrentProcessId());
  ASSERT_EQ(create(name.c_str(), nullptr, path.bytes), 0u);
  EXPECT_EQ(path.text(), "C:\\" + name + ".KVL");
  testsupport::removeFile(path.text());
}

TEST_F(DesktopShortcut, NamesThatWouldLeaveTheDesktopOrOpenADeviceAreRefused) {
  const char* const refused[] = {nullptr,    "",       ".",       "..",      "a\\b",    "a/b",      "..\\up",
                                 "c:x",      "tab\tx", "line\nx", "del\x7f", "CON",     "prn",      "Aux",
                                 "NUL",      "nul ",   "NUL.x",   "nul  .a", "com1",    "COM9",     "lpt1",
                                 "LPT9.txt", "CONIN$", "conout$", "Con.KVL", "a*b",     "a?b",      "a<b",
                                 "a>b",      "a|b",    "a\"b",    "COM\xb9", "lpt\xb2", "Com\xb3.x"};
  for (const char* name : refused) {
    SCOPED_TRACE(name ? name : "(null)");
    PatternBuffer nameOut, path;
    EXPECT_EQ(create(name, nameOut.bytes, path.bytes), 123u);
    EXPECT_TRUE(nameOut.untouched());
    EXPECT_TRUE(path.untouched());
  }
  EXPECT_TRUE(desktopEntries().empty());
  // The name is judged before the desktop is read: with no desktop a refused name still gives 123.
  removeDesktopValue();
  EXPECT_EQ(create("NUL", nullptr, nullptr), 123u);
  pointDesktopAt(desktop_);
  // Near misses are plain file names.
  for (const char* name : {"NULL", "CONSOLE", "COM0", "LPT10", "xNUL", "a.CON", "COM\xb4"}) {
    PatternBuffer path;
    EXPECT_EQ(create(name, nullptr, path.bytes), 0u) << name;
    EXPECT_EQ(path.text(), onDesktop(std::string(name) + ".KVL"));
  }
}

TEST_F(DesktopShortcut, AClaimThatFailsWithNothingThereEndsTheSearchWithItsError) {
  pointDesktopAt(onDesktop("missing"));
  PatternBuffer name, path;
  EXPECT_EQ(create("S", name.bytes, path.bytes), static_cast<uint32_t>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(name.text(), "S") << "the search stopped at the first candidate";
  EXPECT_TRUE(path.untouched());
  EXPECT_TRUE(desktopEntries().empty());
}

// A claim that opens something other than a disk file is given up, whatever name led there: here
// a desktop that names the pipe folder and a pipe waiting under the candidate's name.
TEST_F(DesktopShortcut, AClaimThatOpensNoDiskFileIsRefused) {
  const std::string name = "tmqtest-" + std::to_string(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeA(("\\\\.\\pipe\\" + name + ".KVL").c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 512,
                                 512, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
  pointDesktopAt("\\\\.\\pipe");
  PatternBuffer nameOut, path;
  EXPECT_EQ(create(name.c_str(), nameOut.bytes, path.bytes), 123u);
  EXPECT_EQ(nameOut.text(), name);
  EXPECT_TRUE(path.untouched());
  CloseHandle(pipe);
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

  // The profile is written as the other values are and must read back whole: 511 characters as
  // written, an enclosing pair of quotes included.
  const struct {
    std::string profile;
    uint32_t result;
  } profiles[] = {{std::string(511, 'p'), 0},
                  {std::string(512, 'p'), 206},
                  {" " + std::string(509, 'p'), 206},
                  {std::string(2048, 'p'), 206},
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
  const std::string longValue(512, 'v');
  const std::string trimmedLong = " " + std::string(509, 'v');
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
  EXPECT_EQ(create("FULL", name.bytes, path.bytes), static_cast<uint32_t>(ERROR_DISK_FULL));
  EXPECT_EQ(name.text(), "FULL");
  EXPECT_EQ(path.text(), disk.folder() + "\\FULL.KVL");
  EXPECT_FALSE(testsupport::fileExists(disk.folder() + "\\FULL.KVL")) << "the claimed file is removed";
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
  const std::string eventName = "tmqtest-start-" + std::to_string(GetCurrentProcessId());
  HANDLE start = CreateEventA(nullptr, TRUE, FALSE, eventName.c_str());
  ASSERT_NE(start, nullptr);
  const std::string program = testsupport::executableFolder() + "\\shortcut_creator.exe";
  std::vector<HANDLE> processes;
  std::vector<std::string> resultFiles;
  for (int i = 0; i < kProcesses; ++i) {
    resultFiles.push_back(temp().file("result" + std::to_string(i) + ".txt"));
    std::string commandLine = "\"" + program + "\" SAME " + eventName + " \"" + resultFiles.back() + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                               &process))
        << GetLastError();
    CloseHandle(process.hThread);
    processes.push_back(process.hProcess);
  }
  Sleep(500);  // let every process reach its wait
  SetEvent(start);
  for (HANDLE process : processes) {
    EXPECT_EQ(WaitForSingleObject(process, 60000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(process, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(process);
  }
  CloseHandle(start);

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
