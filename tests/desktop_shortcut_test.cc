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
#include "tests/support/registry_value.h"
#include "tests/support/standin_fixture.h"

namespace {

using testsupport::readTextFile;
using testsupport::ScopedRegistryValue;

constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
constexpr char kPattern = '#';
constexpr size_t kBufferSize = 300;

std::string crlfLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string shortcutFile(const std::string& environment, const std::string& system, const std::string& view,
                         const std::string& command, const std::string& menu, const std::string& profile) {
  return crlfLines({"[QRDALSYSTEM]", "QRDALENV=" + environment, "SystemName=" + system, "DefaultView=" + view,
                    "OtherViewCmd=" + command, "OtherViewMenu=" + menu, "T7KProfile=" + profile});
}

// A caller's output buffer, filled with a pattern so that any write, or a missing terminator,
// shows.
struct OutBuffer {
  OutBuffer() { std::memset(bytes, kPattern, sizeof bytes); }
  bool untouched() const {
    for (char byte : bytes)
      if (byte != kPattern) return false;
    return true;
  }
  std::string text() const { return std::string(bytes, strnlen(bytes, sizeof bytes)); }
  char bytes[kBufferSize];
};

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
    desktopValue_.reset(new ScopedRegistryValue(HKEY_CURRENT_USER, kShellFolders, "Desktop",
                                                ScopedRegistryValue::text(folder)));
  }
  void removeDesktopValue() {
    desktopValue_.reset();
    desktopValue_.reset(new ScopedRegistryValue(HKEY_CURRENT_USER, kShellFolders, "Desktop"));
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
  OutBuffer name, path;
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
    OutBuffer name, path;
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
  OutBuffer name, path;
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
    OutBuffer nameOut, path;
    EXPECT_EQ(create(name, nameOut.bytes, path.bytes), 1u) << name;
    EXPECT_TRUE(nameOut.untouched());
    EXPECT_TRUE(path.untouched());
  }
  EXPECT_TRUE(desktopEntries().empty());
  EXPECT_EQ(calls("tmqcore").back(), "tmqcore\t1941\t4001\t0");
}

TEST_F(DesktopShortcut, NoUsableDesktopValueGivesTwo) {
  const std::string tooLong = "C:\\" + std::string(253, 'd');  // 256 characters, 257 bytes with its terminator
  for (int variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(variant);
    if (variant == 0) removeDesktopValue();
    if (variant == 1) pointDesktopAt(tooLong);
    if (variant == 2) pointDesktopAt("");
    if (variant == 3) {
      // The type is not examined: 256 bytes without a terminator fill the buffer exactly.
      desktopValue_.reset();
      desktopValue_.reset(new ScopedRegistryValue(HKEY_CURRENT_USER, kShellFolders, "Desktop", tooLong, REG_BINARY));
    }
    OutBuffer name, path;
    EXPECT_EQ(create("S", name.bytes, path.bytes), 2u);
    EXPECT_TRUE(name.untouched());
    EXPECT_TRUE(path.untouched());
  }
  // One character less fits the buffer and is read in full: the path it gives is then too long.
  pointDesktopAt(tooLong.substr(1));
  OutBuffer name, path;
  EXPECT_EQ(create("S", name.bytes, path.bytes), 206u);
}

TEST_F(DesktopShortcut, NamesThatWouldLeaveTheDesktopOrOpenADeviceAreRefused) {
  const char* const refused[] = {nullptr,  "",       ".",        "..",      "a\\b",    "a/b",    "..\\up",
                                 "c:x",    "tab\tx", "line\nx",  "del\x7f", "CON",     "prn",    "Aux",
                                 "NUL",    "nul ",   "NUL.x",    "nul  .a", "com1",    "COM9",   "lpt1",
                                 "LPT9.txt", "CONIN$", "conout$", "Con.KVL", "a*b",   "a?b",    "a<b",
                                 "a>b",    "a|b",    "a\"b",    "COM\xb9",  "lpt\xb2", "Com\xb3.x"};
  for (const char* name : refused) {
    SCOPED_TRACE(name ? name : "(null)");
    OutBuffer nameOut, path;
    SetLastError(0xdeadbeef);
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
    OutBuffer path;
    EXPECT_EQ(create(name, nullptr, path.bytes), 0u) << name;
    EXPECT_EQ(path.text(), onDesktop(std::string(name) + ".KVL"));
  }
}

TEST_F(DesktopShortcut, AClaimThatFailsWithNothingThereEndsTheSearchWithItsError) {
  const struct {
    const char* name;
    bool missingDesktop;
    uint32_t error;
  } cases[] = {{"S", true, ERROR_PATH_NOT_FOUND}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pointDesktopAt(c.missingDesktop ? onDesktop("missing") : desktop_);
    OutBuffer name, path;
    EXPECT_EQ(create(c.name, name.bytes, path.bytes), c.error);
    EXPECT_EQ(name.text(), c.name) << "the search stopped at the first candidate";
    EXPECT_TRUE(path.untouched());
  }
  EXPECT_TRUE(desktopEntries().empty());
}

// A claim that opens something other than a disk file is given up, whatever name led there: here
// a desktop that names the pipe folder and a pipe waiting under the candidate's name.
TEST_F(DesktopShortcut, AClaimThatOpensNoDiskFileIsRefused) {
  const std::string name = "tmqtest-" + std::to_string(GetCurrentProcessId());
  HANDLE pipe = CreateNamedPipeA(("\\\\.\\pipe\\" + name + ".KVL").c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1,
                                 512, 512, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
  pointDesktopAt("\\\\.\\pipe");
  OutBuffer nameOut, path;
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
  OutBuffer name, path;
  EXPECT_EQ(create(tooLong.c_str(), name.bytes, path.bytes), 206u);
  EXPECT_TRUE(name.untouched());
  EXPECT_TRUE(path.untouched());
  EXPECT_TRUE(desktopEntries().empty());
  EXPECT_EQ(create(fits.c_str(), nullptr, path.bytes), 0u);
  EXPECT_EQ(path.text(), onDesktop(fits + ".KVL"));

  const std::string profile2047(2047, 'p');
  const std::string profile2048(2048, 'p');
  OutBuffer refusedPath;
  EXPECT_EQ(createSystemShortcut("P", "", "", 1, "", "", 0, profile2048.c_str(), nullptr, refusedPath.bytes), 206u);
  EXPECT_TRUE(refusedPath.untouched());
  EXPECT_FALSE(testsupport::fileExists(onDesktop("P.KVL")));
  EXPECT_EQ(createSystemShortcut("P", "", "", 1, "", "", 0, profile2047.c_str(), nullptr, nullptr), 0u);
  EXPECT_EQ(testsupport::readLines(onDesktop("P.KVL")).at(6), "T7KProfile=" + std::string(2047, 'P'));
}

TEST_F(DesktopShortcut, AFailedSaveGivesItsErrorAndRemovesTheClaimOnlyWhenNothingWasWritten) {
  OutBuffer path;
  EXPECT_EQ(createSystemShortcut("S", "E\nX=1", "SYS1", 1, nullptr, nullptr, 0, nullptr, nullptr, path.bytes), 87u);
  EXPECT_EQ(path.text(), onDesktop("S.KVL"));
  EXPECT_TRUE(desktopEntries().empty()) << "the empty claimed file is removed";

  EXPECT_EQ(createSystemShortcut("S", "ENV", "SYS1", 4, "cmd\r\n[X]", nullptr, 0, nullptr, nullptr, path.bytes), 87u);
  EXPECT_EQ(path.text(), onDesktop("S.KVL"));
  EXPECT_EQ(readTextFile(onDesktop("S.KVL")), crlfLines({"[QRDALSYSTEM]", "QRDALENV=ENV", "SystemName=SYS1",
                                                         "DefaultView=4"}));
}

TEST_F(DesktopShortcut, ThreadsCreatingUnderOneNameAtOnceGetDistinctCompleteFiles) {
  constexpr int kThreads = 8;
  std::atomic<bool> go{false};
  std::vector<uint32_t> results(kThreads, 99);
  std::vector<OutBuffer> paths(kThreads);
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
    EXPECT_EQ(readTextFile(paths[i].text()), shortcutFile("ENV", "SYS1", "3", "cmd", "menu", "PROF")) << paths[i].text();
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
    ASSERT_TRUE(CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process))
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
