// The built tmquivw.dll as a loader sees it: its export and import tables, its entry point and
// the life of its trace channel.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/support/pe_image.h"
#include "tests/support/standin_fixture.h"

extern "C" int __stdcall DllMain(void* instance, unsigned long reason, void* reserved);

namespace {

using testsupport::executableFolder;

// The whole export table, by ordinal: the plain functions and the record class's members; every
// other number from 14 to 78 (15, 16, 19, 21, 22, 25 to 28, 33 to 49, 72 and 73) stays empty.
const std::map<int, const char*> kExports = {
    {14, "isEmulatorAvailable"},
    {17, "startNvg"},
    {18, "startLmrTerm"},
    {20, "startOther"},
    {23, "createSystemShortcut"},
    {50, "_ZN7PiUiKVLC1Ev"},
    {51, "_ZTV7PiUiKVL"},
    {52, "_ZN7PiUiKVLC1ERK8PiString"},
    {53, "_ZN7PiUiKVLD1Ev"},
    {54, "_ZN7PiUiKVLC1ERKS_"},
    {55, "_ZN7PiUiKVLaSERKS_"},
    {56, "_ZNK7PiUiKVLeqERKS_"},
    {57, "_ZNK7PiUiKVLneERKS_"},
    {58, "_ZN7PiUiKVL11setFileNameERK8PiString"},
    {59, "_ZNK7PiUiKVL11getFileNameEv"},
    {60, "_ZN7PiUiKVL14setEnvironmentERK8PiString"},
    {61, "_ZNK7PiUiKVL14getEnvironmentEv"},
    {62, "_ZN7PiUiKVL13setSystemNameERK8PiString"},
    {63, "_ZNK7PiUiKVL13getSystemNameEv"},
    {64, "_ZN7PiUiKVL14setDefaultViewEi"},
    {65, "_ZNK7PiUiKVL14getDefaultViewEv"},
    {66, "_ZN7PiUiKVL18setDefaultViewTextERK8PiString"},
    {67, "_ZNK7PiUiKVL18getDefaultViewTextEv"},
    {68, "_ZN7PiUiKVL15setOtherViewCmdERK8PiString"},
    {69, "_ZNK7PiUiKVL15getOtherViewCmdEv"},
    {70, "_ZN7PiUiKVL16setOtherViewMenuERK8PiString"},
    {71, "_ZNK7PiUiKVL16getOtherViewMenuEv"},
    {74, "_ZN7PiUiKVL18setEmulatorProfileERK8PiString"},
    {75, "_ZNK7PiUiKVL18getEmulatorProfileEv"},
    {76, "_ZNK7PiUiKVL9readValueEPKcS1_"},
    {77, "_ZN7PiUiKVL4loadEv"},
    {78, "_ZNK7PiUiKVL4saveEv"},
    {24, "browseForProgram"},
    {29, "isOption7Enabled"},
    {30, "getViewDirectory"},
    {31, "startView"},
    {32, "getEmulatorDirectory"},
};
constexpr int kFirstOrdinal = 14;
constexpr int kLastOrdinal = 78;
// Slots from first to last ordinal, 78 - 14 + 1 = 65, counting the empty ones; kExports fills 37
// of them and 28 stay empty.
constexpr int kSlotCount = 65;
// The record class's table of virtual operations, the one data item.
constexpr int kDataOrdinal = 51;

std::string modulePath() { return executableFolder() + "\\tmquivw.dll"; }

// The lambda takes unsigned char because tolower is undefined for negative values, which a plain
// char above 127 can be.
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
  EXPECT_EQ(tables.exportAddresses.size(), static_cast<size_t>(kSlotCount));
  // Runs from 10 to 82, four numbers past each end, so that an export just outside the expected
  // range would show too.
  for (int ordinal = kFirstOrdinal - 4; ordinal <= kLastOrdinal + 4; ++ordinal) {
    // The subtraction is unsigned: ordinal 14 gives index 0 and 78 gives 64, but 10 wraps to
    // 4294967292. The comparison with the base in the next line rules out such ordinals.
    const uint32_t index = ordinal - tables.ordinalBase;
    const bool inTable = ordinal >= static_cast<int>(tables.ordinalBase) && index < tables.exportAddresses.size();
    // An empty slot is an address of zero. The size check has to come first, because the index may
    // lie outside the vector.
    const bool present = inTable && tables.exportAddresses[index] != 0;
    const bool expected = kExports.count(ordinal) != 0;
    EXPECT_EQ(present, expected) << "ordinal " << ordinal;
    // Guards the lookup below, which is valid just for an index inside the table.
    if (present) {
      EXPECT_EQ(tables.exportIsCode[index], ordinal != kDataOrdinal) << "ordinal " << ordinal;
    }
  }
}

TEST(ExportTable, ImportsOnlyTheSuiteAndWindowsSystemLibraries) {
  const testsupport::PeTables tables = testsupport::readPeTables(modulePath());
  ASSERT_TRUE(tables.valid);
  // Written in lower case, because each import is lowered before it is compared; Windows ignores
  // case in library names.
  const std::string allowed[] = {"tmqcore.dll", "tmqad1.dll",  "msvcrt.dll",  "kernel32.dll",
                                 "user32.dll",  "shell32.dll", "advapi32.dll", "comdlg32.dll"};
  for (const std::string& library : tables.importedLibraries)
    EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), lower(library)), std::end(allowed))
        << "unexpected import " << library;
  // The allowed list alone would also pass a module that imports nothing, so the two suite
  // libraries are required here.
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
    // MAKEINTRESOURCEA puts the number where a name pointer is expected, which makes
    // GetProcAddress look up by ordinal.
    const bool found = GetProcAddress(module, MAKEINTRESOURCEA(ordinal)) != nullptr;
    EXPECT_EQ(found, kExports.count(ordinal) != 0) << "ordinal " << ordinal;
  }
  // The names in kExports serve as labels for the reader; looking one up must fail, since the
  // table carries ordinals without names.
  for (const auto& entry : kExports) EXPECT_EQ(GetProcAddress(module, entry.second), nullptr) << entry.second;
  FreeLibrary(module);
}

TEST_F(ModuleLifecycle, LoadAndUnloadBuildAndDestroyTheTraceChannelOnce) {
  HMODULE module = LoadLibraryA(modulePath().c_str());
  ASSERT_NE(module, nullptr);
  // The whole record is compared, so a second 1002 call or any other call during loading would
  // fail the test as well.
  EXPECT_EQ(calls("tmqcore"), (std::vector<std::string>{"tmqcore\t1002\tHalvoy\tUser Interface\t80"}));
  // Must succeed before the next comparison, because the 1004 call is expected from the unloading
  // itself.
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(calls("tmqcore"),
            (std::vector<std::string>{"tmqcore\t1002\tHalvoy\tUser Interface\t80", "tmqcore\t1004"}));
  EXPECT_TRUE(traceLines().empty()) << "loading alone writes no trace line";
}

TEST_F(ModuleLifecycle, EntryPointReportsSuccessForEveryReasonAndDoesNothingElse) {
  for (unsigned long reason : {DLL_PROCESS_ATTACH, DLL_THREAD_ATTACH, DLL_THREAD_DETACH, DLL_PROCESS_DETACH})
    EXPECT_EQ(DllMain(nullptr, reason, nullptr), 1) << "reason " << reason;
  // Even the attach and detach reasons record nothing, so the 1002 and 1004 calls seen on loading
  // and unloading are not made by DllMain itself.
  EXPECT_TRUE(calls("tmqcore").empty());
}

}  // namespace
