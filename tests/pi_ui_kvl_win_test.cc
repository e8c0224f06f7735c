// What only Windows shows of PiUiKVL: the record's layout against the PE export table, a file
// held open without sharing, the Windows folder where the private-profile operations look for a
// bare file name, the error of a failed save left as the thread's last error, which the
// caller shares with the module on Windows alone, a save whose third key write fails (the
// POSIX engine writes the six keys in one step, so there a save fails whole or not at all), and
// the named lock that saves of one file take across processes.
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include <windows.h>
#include <gtest/gtest.h>

#include "platform/win/profile_lock_win.h"
#include "tests/support/shortcut_records.h"
#include "tests/support/test_files.h"
#include "tmquivw/tmquivw.h"

namespace {

using testsupport::crlfLines;
using testsupport::expectSameValues;
using testsupport::filledRecord;
using testsupport::TempDir;
using testsupport::writeTextFile;

// What other modules were compiled against: the table pointer first, pointing into the table
// exported as data, whose first slot is the exported destructor, then the fields in order.
TEST(ShortcutRecordWin, LayoutMatchesTheExportedTableAndFieldOrder) {
  HMODULE module = GetModuleHandleA("tmquivw.dll");
  ASSERT_NE(module, nullptr);
  const PiUiKVL record = filledRecord("path");
  const char* bytes = reinterpret_cast<const char*>(&record);
  void* const* table = *reinterpret_cast<void* const* const*>(bytes);
  const char* exportedTable = reinterpret_cast<const char*>(GetProcAddress(module, MAKEINTRESOURCEA(51)));
  // The table object holds the offset to the top and the type information before its slots.
  EXPECT_EQ(reinterpret_cast<const char*>(table), exportedTable + 2 * sizeof(void*));
  EXPECT_EQ(table[0], reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(53))));

  auto textAt = [&](size_t offset) { return std::string(reinterpret_cast<const PiString*>(bytes + offset)->text()); };
  EXPECT_EQ(textAt(4), "path");
  EXPECT_EQ(textAt(36), "v-QRDALENV");
  EXPECT_EQ(textAt(68), "v-SystemName");
  EXPECT_EQ(*reinterpret_cast<const int32_t*>(bytes + 100), 42);
  EXPECT_EQ(textAt(104), "v-OtherViewCmd");
  EXPECT_EQ(textAt(136), "v-OtherViewMenu");
  EXPECT_EQ(textAt(168), "v-T7KProfile");
}

// Puts `replacement` in the place of the module's import of `function` for the object's life, so
// that a test can make one platform call fail.
class ScopedImportHook {
 public:
  ScopedImportHook(HMODULE module, const char* function, void* replacement) {
    char* const base = reinterpret_cast<char*>(module);
    const auto* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
         library->Name != 0 && slot_ == nullptr; ++library) {
      const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
      for (; names->u1.AddressOfData != 0; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
          slot_ = reinterpret_cast<void**>(&slots->u1.Function);
      }
    }
    if (slot_ == nullptr) return;
    original_ = *slot_;
    put(replacement);
  }
  ~ScopedImportHook() {
    if (slot_ != nullptr) put(original_);
  }
  ScopedImportHook(const ScopedImportHook&) = delete;
  ScopedImportHook& operator=(const ScopedImportHook&) = delete;

  bool hooked() const { return slot_ != nullptr; }
  void* original() const { return original_; }

 private:
  void put(void* function) {
    DWORD protection = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &protection);
    *slot_ = function;
    VirtualProtect(slot_, sizeof *slot_, protection, &protection);
  }

  void** slot_ = nullptr;
  void* original_ = nullptr;
};

// A WritePrivateProfileStringA whose third call fails with a full disk.
decltype(&WritePrivateProfileStringA) realProfileWrite = nullptr;
int profileWrites = 0;
BOOL WINAPI profileWriteFailingThird(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (++profileWrites == 3) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return realProfileWrite(section, key, value, file);
}

class ShortcutFileWin : public ::testing::Test {
 protected:
  TempDir temp_;
};

// A file another process holds without sharing is there but cannot be read: load reports it and
// keeps the record, so that a save after it cannot wipe the file.
TEST_F(ShortcutFileWin, LoadOfAFileHeldWithoutSharingFailsAndKeepsTheRecord) {
  const std::string held = temp_.file("held.KVL");
  writeTextFile(held, crlfLines({"[QRDALSYSTEM]", "SystemName=SYS1"}));
  HANDLE holder = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  PiUiKVL record = filledRecord(held);
  EXPECT_EQ(record.load(), static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
  expectSameValues(record, filledRecord(held));
  CloseHandle(holder);
}

// A name without a folder is where the private-profile operations read it, in the Windows
// folder, and not in the current directory.
TEST_F(ShortcutFileWin, LoadTestsABareFileNameInTheWindowsFolderNotTheCurrentDirectory) {
  char windows[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
  const std::string name = "tmqtest-" + std::to_string(GetCurrentProcessId()) + ".KVL";
  const std::string inWindows = std::string(windows) + "\\" + name;

  writeTextFile(name, crlfLines({"[QRDALSYSTEM]", "SystemName=CURRENT"}));  // current directory
  PiUiKVL onlyInCurrent = filledRecord(name);
  EXPECT_EQ(onlyInCurrent.load(), 2u);
  EXPECT_STREQ(onlyInCurrent.getFileName().text(), "");

  writeTextFile(inWindows, crlfLines({"[QRDALSYSTEM]", "SystemName=WINDOWS"}));
  PiUiKVL inBoth{PiString(name.c_str())};
  EXPECT_EQ(inBoth.load(), 0u);
  EXPECT_STREQ(inBoth.getSystemName().text(), "WINDOWS");
  testsupport::removeFile(name);
  testsupport::removeFile(inWindows);
}

// save gives the platform's last-error code, and leaves it as the thread's last error, also when
// the module refuses the save before any write.
TEST_F(ShortcutFileWin, SaveLeavesItsErrorAsTheThreadsLastError) {
  const struct {
    const char* description;
    std::string path;
    const char* systemName;
    DWORD error;
  } cases[] = {
      {"a line break in a value", temp_.file("a.KVL"), "S\r\nX=1", ERROR_INVALID_PARAMETER},
      {"a value longer than the write stores", temp_.file("a.KVL"), nullptr, ERROR_INVALID_PARAMETER},
      {"a path longer than the platform takes", std::string(600, 'b'), "S", ERROR_FILENAME_EXCED_RANGE},
      {"a missing folder", temp_.file("no-such-folder\\a.KVL"), "S", ERROR_PATH_NOT_FOUND},
      {"a folder at the path", temp_.path(), "S", ERROR_ACCESS_DENIED},
      {"a device at the path", temp_.file("NUL.KVL"), "S", ERROR_INVALID_NAME},
      {"no path", "", "S", ERROR_ACCESS_DENIED},
  };
  const std::string longValue(32767, 's');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    PiUiKVL record{PiString(c.path.c_str())};
    record.setSystemName(PiString(c.systemName != nullptr ? c.systemName : longValue.c_str()));
    SetLastError(0xdeadbeef);
    EXPECT_EQ(record.save(), c.error);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

// The first failing write ends the save with its error: the two keys before it stay written and
// none after it is tried.
TEST_F(ShortcutFileWin, ASaveWhoseThirdWriteFailsKeepsTheFirstTwoKeysAndGivesItsError) {
  const ScopedImportHook hook(GetModuleHandleA("tmquivw.dll"), "WritePrivateProfileStringA",
                              reinterpret_cast<void*>(&profileWriteFailingThird));
  ASSERT_TRUE(hook.hooked()) << "the module does not import WritePrivateProfileStringA";
  realProfileWrite = reinterpret_cast<decltype(&WritePrivateProfileStringA)>(hook.original());
  profileWrites = 0;
  const std::string path = temp_.file("third.KVL");
  EXPECT_EQ(filledRecord(path).save(), static_cast<uint32_t>(ERROR_DISK_FULL));
  EXPECT_EQ(profileWrites, 3);
  EXPECT_EQ(testsupport::readTextFile(path),
            crlfLines({"[QRDALSYSTEM]", "QRDALENV=v-QRDALENV", "SystemName=v-SystemName"}));
}

// Every spelling of one file's path takes the one lock, as the private-profile operations open
// one file for them: letter case, slashes, a relative path, a bare name in the Windows folder.
TEST_F(ShortcutFileWin, SavesOfOneFileTakeOneLockWhateverThePathsSpelling) {
  char windows[MAX_PATH] = {};
  ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
  char current[MAX_PATH] = {};
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, current), 0u);
  ASSERT_TRUE(SetCurrentDirectoryA(temp_.path().c_str()));
  const auto name = [](const std::string& path) { return platform::profileSaveLockName(path.c_str()); };
  const struct {
    const char* what;
    std::string path, samePath;
  } cases[] = {
      {"letter case", temp_.file("a.KVL"), temp_.file("A.kvl")},
      {"slashes", temp_.file("a.KVL"), temp_.path() + "/a.KVL"},
      {"a relative path", temp_.file("a.KVL"), ".\\a.KVL"},
      {"a path through its parent", temp_.file("a.KVL"), temp_.path() + "\\x\\..\\a.KVL"},
      {"a bare name", std::string(windows) + "\\a.KVL", "a.KVL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name(c.path), name(c.samePath)) << c.what;
    ASSERT_TRUE(name(c.path).has_value()) << c.what;
    EXPECT_EQ(name(c.path)->find('\\'), std::string::npos) << *name(c.path);
  }
  EXPECT_NE(name("a.KVL"), name(temp_.file("a.KVL"))) << "a bare name is not in the current directory";
  EXPECT_NE(name(temp_.file("a.KVL")), name(temp_.file("b.KVL")));
  EXPECT_FALSE(name(std::string(300, 'n')).has_value()) << "a path too long for the platform";
  // A short relative name whose full path is 259 characters, and one of 260.
  const size_t longest = MAX_PATH - 2 - temp_.path().size();
  EXPECT_TRUE(name(".\\" + std::string(longest, 'n')).has_value()) << "a full path that just fits";
  EXPECT_FALSE(name(".\\" + std::string(longest + 1, 'n')).has_value()) << "a full path one character too long";
  SetCurrentDirectoryA(current);
}

// A save waits for another process's save of the same file, for a bounded time: then it fails
// with a sharing violation, the file untouched; once the other save is over it goes on.
TEST_F(ShortcutFileWin, ASaveWhileTheFileIsLockedWaitsABoundedTimeThenGivesASharingViolation) {
  const std::string path = temp_.file("locked.KVL");
  const std::string before = crlfLines({"[QRDALSYSTEM]", "SystemName=OLD"});
  writeTextFile(path, before);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE held = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(release, nullptr);
  ASSERT_NE(held, nullptr);
  // The lock is a mutex, owned by a thread: one other than the saver's holds it.
  std::thread holder([&] {
    const platform::ProfileSaveLock lock(path.c_str());
    SetEvent(held);
    WaitForSingleObject(release, INFINITE);
  });
  ASSERT_EQ(WaitForSingleObject(held, 10000), WAIT_OBJECT_0);
  PiUiKVL record = filledRecord(path);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(record.save(), static_cast<uint32_t>(ERROR_SHARING_VIOLATION));
  EXPECT_GE(std::chrono::steady_clock::now() - start,
            std::chrono::milliseconds(platform::kProfileSaveWaitMilliseconds - 100))
      << "it gave up without waiting";
  EXPECT_EQ(testsupport::readTextFile(path), before);
  SetEvent(release);
  holder.join();
  EXPECT_EQ(record.save(), 0u);
  EXPECT_EQ(testsupport::profileValue(path, "QRDALSYSTEM", "SystemName"), "v-SystemName");
  CloseHandle(release);
  CloseHandle(held);
}

}  // namespace
