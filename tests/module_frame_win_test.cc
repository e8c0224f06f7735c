// The built tmquivw.dll as a loader sees it: its export and import tables, its entry point and
// the life of its trace channel.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include <windows.h>
#include <gtest/gtest.h>
#include <winternl.h>

#include "tests/support/pe_image.h"
#include "tests/support/standin_fixture.h"

namespace {

using testsupport::executableFolder;

struct Export {
  const char* name;
  bool isData;
};

// The whole export table, by ordinal, as module/tmquivw.def lists it: the plain functions, the
// record class's members and its table of virtual operations, the one data item. Every other
// number between the first and the last stays empty.
const std::map<int, Export> kExports = {
#include "tests/module_exports.inc"
};
const int kFirstOrdinal = kExports.begin()->first;
const int kLastOrdinal = kExports.rbegin()->first;

std::string modulePath() { return executableFolder() + "\\tmquivw.dll"; }

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

TEST(ExportTable, CarriesOrdinalsOnlyExactlyAsListed) {
  const testsupport::PeTables tables = testsupport::readPeTables(modulePath());
  ASSERT_TRUE(tables.valid) << modulePath();
  EXPECT_EQ(tables.exportedName, "tmquivw.dll");
  EXPECT_EQ(tables.nameCount, 0u) << "the export table must carry no names";
  EXPECT_EQ(tables.ordinalBase, static_cast<uint32_t>(kFirstOrdinal));
  EXPECT_EQ(tables.exportAddresses.size(), static_cast<size_t>(kLastOrdinal - kFirstOrdinal + 1));
  for (int ordinal = kFirstOrdinal - 4; ordinal <= kLastOrdinal + 4; ++ordinal) {
    const uint32_t index = ordinal - tables.ordinalBase;
    const bool inTable = ordinal >= static_cast<int>(tables.ordinalBase) && index < tables.exportAddresses.size();
    const bool present = inTable && tables.exportAddresses[index] != 0;
    const auto expected = kExports.find(ordinal);
    EXPECT_EQ(present, expected != kExports.end()) << "ordinal " << ordinal;
    if (present && expected != kExports.end()) {
      EXPECT_EQ(tables.exportIsCode[index], !expected->second.isData) << "ordinal " << ordinal;
    }
  }
}

TEST(ExportTable, ImportsOnlyTheSuiteAndWindowsSystemLibraries) {
  const testsupport::PeTables tables = testsupport::readPeTables(modulePath());
  ASSERT_TRUE(tables.valid);
  const std::string allowed[] = {"tmqcore.dll", "tmqad1.dll",  "msvcrt.dll",   "kernel32.dll",
                                 "user32.dll",  "shell32.dll", "advapi32.dll", "comdlg32.dll"};
  for (const std::string& library : tables.importedLibraries)
    EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), lower(library)), std::end(allowed))
        << "unexpected import " << library;
  for (const char* suiteLibrary : {"tmqcore.dll", "tmqad1.dll"})
    EXPECT_NE(std::find(tables.importedLibraries.begin(), tables.importedLibraries.end(), suiteLibrary),
              tables.importedLibraries.end())
        << suiteLibrary;
}

class ModuleLifecycle : public testsupport::StandInTest {};

TEST_F(ModuleLifecycle, EachNumberResolvesByOrdinalAndEmptyOnesGiveNothing) {
  HMODULE module = LoadLibraryA(modulePath().c_str());
  ASSERT_NE(module, nullptr) << "LoadLibrary failed with " << GetLastError();
  for (int ordinal = kFirstOrdinal; ordinal <= kLastOrdinal; ++ordinal) {
    const bool found = GetProcAddress(module, MAKEINTRESOURCEA(ordinal)) != nullptr;
    EXPECT_EQ(found, kExports.count(ordinal) != 0) << "ordinal " << ordinal;
  }
  for (const auto& entry : kExports) EXPECT_EQ(GetProcAddress(module, entry.second.name), nullptr) << entry.second.name;
  FreeLibrary(module);
}

TEST_F(ModuleLifecycle, LoadAndUnloadBuildAndDestroyTheTraceChannelOnce) {
  HMODULE module = LoadLibraryA(modulePath().c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(calls("tmqcore"), (std::vector<std::string>{"tmqcore\t1002\tHalvoy\tUser Interface\t80"}));
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(calls("tmqcore"), (std::vector<std::string>{"tmqcore\t1002\tHalvoy\tUser Interface\t80", "tmqcore\t1004"}));
  EXPECT_TRUE(traceLines().empty()) << "loading alone writes no trace line";
}

// The entry point that the loader calls: the PE's AddressOfEntryPoint in the loaded image, the
// runtime's start-up code in front of DllMain.
using EntryPoint = BOOL(WINAPI*)(HINSTANCE, DWORD, void*);

DWORD WINAPI exitWithSeven(void*) { return 7; }

EntryPoint entryPointOf(HMODULE module) {
  const auto base = reinterpret_cast<const BYTE*>(module);
  const auto dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return reinterpret_cast<EntryPoint>(const_cast<BYTE*>(base) + nt->OptionalHeader.AddressOfEntryPoint);
}

TEST_F(ModuleLifecycle, TheBuiltEntryPointReportsSuccessForThreadNotificationsAndDoesNothingElse) {
  HMODULE module = LoadLibraryA(modulePath().c_str());
  ASSERT_NE(module, nullptr);
  const std::vector<std::string> callsAfterLoad = calls("tmqcore");
  const EntryPoint entry = entryPointOf(module);
  for (DWORD reason : {DLL_THREAD_ATTACH, DLL_THREAD_DETACH})
    EXPECT_EQ(entry(module, reason, nullptr), TRUE) << "reason " << reason;
  // Threads that start and end while the module is loaded reach it through the same entry.
  for (int i = 0; i < 4; ++i) {
    HANDLE thread = CreateThread(nullptr, 0, exitWithSeven, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    DWORD exitCode = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &exitCode));
    EXPECT_EQ(exitCode, 7u);
    CloseHandle(thread);
  }
  EXPECT_EQ(calls("tmqcore"), callsAfterLoad) << "thread notifications call nothing";
  EXPECT_TRUE(traceLines().empty());
  ASSERT_TRUE(FreeLibrary(module));
}

// What the process holds: the first free thread-local-storage index, the open handles (probed
// by value: GetProcessHandleCount gives 0 under Wine) and the committed private memory.
DWORD firstFreeTlsIndex() {
  const DWORD index = TlsAlloc();
  TlsFree(index);
  return index;
}

std::set<UINT_PTR> openHandles() {
  std::set<UINT_PTR> handles;
  for (UINT_PTR value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) handles.insert(value);
  }
  return handles;
}

// The kind of object a handle stands for ("Semaphore", "Mutant", "Event", ...), as the system
// names it.
std::string objectKind(UINT_PTR value) {
  using QueryObject = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  constexpr int kObjectTypeInformation = 2;
  static const auto queryObject = reinterpret_cast<QueryObject>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
  if (queryObject == nullptr) return "?";
  alignas(8) char buffer[512];
  if (queryObject(reinterpret_cast<HANDLE>(value), kObjectTypeInformation, buffer, sizeof buffer, nullptr) != 0)
    return "?";
  const auto name = reinterpret_cast<const UNICODE_STRING*>(buffer);
  return std::string(name->Buffer, name->Buffer + name->Length / sizeof(wchar_t));
}

// The handles opened between two snapshots that are still open, counted by kind.
std::map<std::string, int> handlesLeftByKind(const std::set<UINT_PTR>& before, const std::set<UINT_PTR>& after) {
  std::map<std::string, int> kinds;
  for (UINT_PTR value : after)
    if (before.count(value) == 0) ++kinds[objectKind(value)];
  return kinds;
}

std::string describe(const std::map<std::string, int>& kinds) {
  std::string text;
  for (const auto& kind : kinds) text += " " + kind.first + " x" + std::to_string(kind.second);
  return text.empty() ? " none" : text;
}

std::map<std::string, int> handlesLeftByCycles(const std::string& path, int cycles) {
  FreeLibrary(LoadLibraryA(path.c_str()));
  const std::set<UINT_PTR> before = openHandles();
  for (int cycle = 0; cycle < cycles; ++cycle) FreeLibrary(LoadLibraryA(path.c_str()));
  return handlesLeftByKind(before, openHandles());
}

SIZE_T committedPrivateBytes() {
  SIZE_T total = 0;
  MEMORY_BASIC_INFORMATION region = {};
  const char* address = nullptr;
  while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= address) break;
    address = next;
  }
  return total;
}

// A host may load the module for one action and free it again. A runtime that keeps a
// thread-local slot per load (the posix-threads one, which the DLLs are not built with) would
// leave one behind for the module and each of its two libraries in every cycle, until the
// process aborts after about 400 cycles.
TEST_F(ModuleLifecycle, AThousandLoadsAndUnloadsLeaveNothingBehindAndTheModuleStillWorks) {
  constexpr int kCycles = 1000;
  // One cycle first, so that what the process sets up once for any DLL is already there.
  FreeLibrary(LoadLibraryA(modulePath().c_str()));
  const DWORD tlsBefore = firstFreeTlsIndex();
  const std::set<UINT_PTR> handlesBefore = openHandles();
  const SIZE_T memoryBefore = committedPrivateBytes();
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    HMODULE module = LoadLibraryA(modulePath().c_str());
    ASSERT_NE(module, nullptr) << "cycle " << cycle << ": error " << GetLastError();
    ASSERT_TRUE(FreeLibrary(module)) << "cycle " << cycle;
  }
  const SIZE_T memoryAfter = committedPrivateBytes();
  const std::map<std::string, int> handlesLeft = handlesLeftByKind(handlesBefore, openHandles());
  EXPECT_EQ(firstFreeTlsIndex(), tlsBefore) << "thread-local slots left allocated";
  // A leak of even 1 KiB a cycle would show as 1000 KiB; the heap's own growth stays well below.
  constexpr SIZE_T kMemoryTolerance = 256 * 1024;
  EXPECT_LE(memoryAfter, memoryBefore + kMemoryTolerance)
      << "private memory grew from " << memoryBefore << " to " << memoryAfter;
  // What stays is the platform's and libgcc's, never the module's (see docs/behaviour.md): the same
  // cycles of a DLL without any runtime that imports the same system libraries show the
  // platform's share (Wine keeps a mutex for each load of comdlg32), and libgcc 12's unwinder in
  // each of the three DLLs creates a semaphore as the lock of its frame registry and never
  // closes it. Any other handle left, of any kind, is a leak of ours.
  // It is measured over a tenth of the cycles (each load of comdlg32 is slow under Wine) and
  // scaled.
  constexpr int kBareCycles = kCycles / 10;
  std::map<std::string, int> allowed =
      handlesLeftByCycles(executableFolder() + "\\bare_imports_module.dll", kBareCycles);
  for (auto& kind : allowed) kind.second = kind.second * (kCycles / kBareCycles);
  constexpr int kUnwinderLocksPerCycle = 3;
  allowed["Semaphore"] += kUnwinderLocksPerCycle * kCycles;
  for (const auto& kind : handlesLeft)
    EXPECT_LE(kind.second, allowed[kind.first])
        << kind.first << " handles left open; left:" << describe(handlesLeft) << "; allowed:" << describe(allowed);
  EXPECT_EQ(calls("tmqcore").size(), static_cast<size_t>(2 * (kCycles + 1))) << "one 1002 and one 1004 per cycle";

  HMODULE module = LoadLibraryA(modulePath().c_str());
  ASSERT_NE(module, nullptr);
  using Option7 = int32_t (*)();
  const auto isOption7Enabled = reinterpret_cast<Option7>(GetProcAddress(module, MAKEINTRESOURCEA(29)));
  ASSERT_NE(isOption7Enabled, nullptr);
  setCore("Settings", "7", "1");
  EXPECT_EQ(isOption7Enabled(), 1);
  setCore("Settings", "7", "0");
  EXPECT_EQ(isOption7Enabled(), 0);
  FreeLibrary(module);
}

}  // namespace
