// tmquivw_bench: every export of tmquivw.dll, bound by ordinal as a caller binds it, timed
// in-process against its floor (bench/floors.h) under the same stand-ins, in rounds; then the
// growth tables and the module's load and unload against an empty module. Program starts are
// swapped for stubs of the same signature in both the module's and the floor's import tables,
// so the figures are the code's and not the scheduler's; one table keeps the real starts.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include <shellapi.h>

#include "bench/floors.h"
#include "bench/grown_shortcut.h"
#include "bench/import_hooks.h"
#include "bench/rounds.h"
#include "suite/emulator_product.h"
#include "tmquivw/tmquivw.h"

namespace {

// Stand-in programs ------------------------------------------------------------------------

HINSTANCE WINAPI stubShellExecuteA(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT) {
  // ShellExecuteA reports success by a value above 32, so 42 takes the caller down its success
  // path without a program being started.
  return reinterpret_cast<HINSTANCE>(42);
}
BOOL WINAPI stubCreateProcessA(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCSTR,
                               LPSTARTUPINFOA, LPPROCESS_INFORMATION information) {
  // No process: handles that closing ignores.
  *information = {};
  // TRUE makes the caller go on as after a real start, so the work that follows a successful
  // launch is timed too.
  return TRUE;
}

// One import table entry that starts programs, with the two pointers it can hold. `real` is kept
// so that the entry can be switched back and forth for as long as the run lasts.
struct StartSlot {
  void** slot;
  void* real;
  void* stub;
};
std::vector<StartSlot> startSlots;

// Collects the program start entries of every module given. The pointer found in an entry is
// recorded as the real one, so this must run before useStubStarts(true); run after it, the stub
// would be taken for the real function and could no longer be switched off.
void findStartSlots(const std::vector<void*>& modules) {
  for (void* module : modules)
    for (const bench::ImportSlot& slot : bench::importSlots(module)) {
      void* stub = nullptr;
      if (slot.name == "ShellExecuteA") stub = reinterpret_cast<void*>(&stubShellExecuteA);
      if (slot.name == "CreateProcessA") stub = reinterpret_cast<void*>(&stubCreateProcessA);
      // Imports of other names leave `stub` null and keep their entries untouched.
      if (stub) startSlots.push_back({slot.slot, *slot.slot, stub});
    }
}

// Writes one of the two recorded pointers into every entry found. It depends on no earlier state,
// so calling it twice with the same argument changes nothing, and before findStartSlots has run it
// has no entries to change.
void useStubStarts(bool stubs) {
  for (const StartSlot& start : startSlots) bench::replaceSlot(start.slot, stubs ? start.stub : start.real);
}

// Files, folders, registry --------------------------------------------------------------------

std::string ownFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  // Cuts at the last backslash and drops it: C:\b\x.exe gives C:\b. Callers therefore put a
  // backslash before the name they append.
  return folder.substr(0, folder.find_last_of('\\'));
}

void writeFile(const std::string& path, const std::string& text) {
  // CREATE_ALWAYS empties a file that exists, so writing a shorter text again leaves no rest of
  // the old one. The text goes out byte for byte; callers supply the CR LF line ends themselves.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// Works depth first, because RemoveDirectoryA removes only an empty folder: the files and
// subfolders go before the folder that holds them.
void removeTree(const std::string& folder) {
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      // The search also returns the folder itself and its parent. Following "." would recurse
      // without end, and following ".." would delete files outside the tree.
      const std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        removeTree(folder + "\\" + name);
      else
        DeleteFileA((folder + "\\" + name).c_str());
    } while (FindNextFileA(search, &entry));
    // The search handle keeps the folder open, so it is closed before the folder is removed.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

// A registry value set for the run and put back as it was afterwards.
class ScopedRegistryValue {
 public:
  // The old value is read before the new one is written, as the destructor has only `old_` to go
  // by. A null `name` stands for the key's default value.
  ScopedRegistryValue(HKEY root, std::string key, const char* name, const std::string& value)
      : root_(root), key_(std::move(key)), name_(name ? name : "") {
    HKEY handle = nullptr;
    RegCreateKeyExA(root_, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    // The size that the query returns counts the terminating null, which is cut off again: a
    // stored "57" comes back as 3 bytes and is kept as 2 characters.
    char old[1024];
    DWORD size = sizeof old;
    if (RegQueryValueExA(handle, valueName(), nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS)
      old_ = std::string(old, size ? size - 1 : 0);
    RegCloseKey(handle);
    set(value);
  }
  // Puts the old text back where one was read, and otherwise deletes the value, so that a value
  // which did not exist before the run does not exist after it.
  ~ScopedRegistryValue() {
    if (old_) {
      set(*old_);
    } else {
      HKEY handle = nullptr;
      if (RegOpenKeyExA(root_, key_.c_str(), 0, KEY_SET_VALUE, &handle) == ERROR_SUCCESS) {
        RegDeleteValueA(handle, valueName());
        RegCloseKey(handle);
      }
    }
  }
  // May be called again during the run, as main does for the desktop folder. It does not touch
  // `old_`, so the destructor still restores what was there before the first call.
  void set(const std::string& value) const {
    HKEY handle = nullptr;
    RegCreateKeyExA(root_, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle, nullptr);
    // The size passed for a REG_SZ value includes the terminating null, hence the 1 added.
    RegSetValueExA(handle, valueName(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(handle);
  }

 private:
  // The registry calls take null for the default value, but a std::string cannot be made from
  // null. The constructor stores an empty name instead, and this turns it back.
  const char* valueName() const { return name_.empty() ? nullptr : name_.c_str(); }
  HKEY root_;
  std::string key_;
  std::string name_;
  // Holds nothing when no value was read, which is different from an empty string that was there
  // and has to be written back.
  std::optional<std::string> old_;
};

// Timing ---------------------------------------------------------------------------------------

double ticksPerMicrosecond() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  // The counter's frequency is in ticks per second: 10,000,000 gives 10 ticks per microsecond.
  return static_cast<double>(frequency.QuadPart) / 1e6;
}

// One side of a comparison: the timed call, and the untimed work that puts things back after it.
struct Side {
  std::function<void()> call;
  // The default does nothing, so a side can be made from its call alone. An empty std::function in
  // its place would throw when timePerCall or countCalls calls it.
  std::function<void()> after = [] {};
};

// Mean microseconds per call over `iterations` calls, the untimed work left out.
double timePerCall(const Side& side, int iterations) {
  // The frequency does not change while the system runs, so it is asked for once.
  static const double perMicrosecond = ticksPerMicrosecond();
  // Ticks are summed as whole numbers and converted once at the end, so no rounding builds up over
  // the calls. At 10 ticks per microsecond, 40,000 ticks over 2,000 calls give 2.0 microseconds
  // per call.
  int64_t total = 0;
  for (int i = 0; i < iterations; ++i) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    side.call();
    QueryPerformanceCounter(&end);
    total += end.QuadPart - start.QuadPart;
    // Runs after the end time is taken, and after the last call as well, so the next batch or the
    // other side starts from the state that this one started from.
    side.after();
  }
  return static_cast<double>(total) / perMicrosecond / iterations;
}

// The result of one table row. The times and ratios come from the rounds, the call counts from one
// further call of each side.
struct Comparison {
  double moduleMicroseconds;
  double floorMicroseconds;
  double ratioMin;
  double ratioMedian;
  bench::CallCounts moduleCalls;
  bench::CallCounts floorCalls;
};

// Points at the counter that main owns. countCalls uses it without a check, so main sets it before
// it prints the first table.
bench::CallCounter* counter = nullptr;
// The settings for all tables. main sets the rounds from the command line, and realStartTable
// changes them for its own rows and puts them back.
bench::RoundSettings roundSettings;

// Counts a single call. The counter is stopped before the untimed work runs, so the files that
// `after` deletes or writes do not show up in the row's counts.
bench::CallCounts countCalls(const Side& side) {
  counter->start();
  side.call();
  bench::CallCounts counts = counter->stop();
  side.after();
  return counts;
}

// Times both sides in rounds, then counts the calls of each. The counter is started only for those
// two extra calls, not during the timed ones. Each side's call therefore runs once more than the
// rounds need, followed by its `after`.
Comparison compare(const Side& module, const Side& floor, int maxIterations = 2000) {
  // A copy, so that the limit on iterations holds for this comparison and does not carry over to
  // later rows.
  bench::RoundSettings settings = roundSettings;
  settings.maxIterations = maxIterations;
  const bench::RoundResult rounds =
      bench::runRounds([&](int iterations) { return timePerCall(module, iterations); },
                       [&](int iterations) { return timePerCall(floor, iterations); }, settings);
  // The values in braces are evaluated from left to right: the module's call is counted, and its
  // state put back, before the floor's.
  return {rounds.moduleMicroseconds, rounds.floorMicroseconds, rounds.ratioMin,
          rounds.ratioMedian,        countCalls(module),       countCalls(floor)};
}

// Filled by printRow and emptied by printCallDetails, so each table's notes appear below that
// table and not among its rows.
std::vector<std::string> callDetails;

// The seven columns must keep the order in which printRow prints its values. `first` heads the
// column of row names.
void printHeader(const char* title, const char* first) {
  std::printf(
      "\n%s\n\n| %s | module us | floor us | ratio min | ratio median | module calls (platform+suite) | "
      "floor calls |\n|---|---:|---:|---:|---:|---:|---:|\n",
      title, first);
}

// Calls are printed as platform+suite: 5+2 means five platform operations and two core or
// administration entries.
void printRow(const std::string& name, const Comparison& c) {
  std::printf("| %s | %.1f | %.1f | %.3f | %.3f | %u+%u | %u+%u |\n", name.c_str(), c.moduleMicroseconds,
              c.floorMicroseconds, c.ratioMin, c.ratioMedian, c.moduleCalls.platform, c.moduleCalls.suite,
              c.floorCalls.platform, c.floorCalls.suite);
  std::fflush(stdout);
  // Compares the counts name by name and not by their totals: two sides that make five calls each,
  // but not the same five, still get a line.
  if (c.moduleCalls.byName != c.floorCalls.byName)
    callDetails.push_back("- " + name + ": module " + c.moduleCalls.describe() + "; floor " + c.floorCalls.describe());
}

void printCallDetails() {
  if (callDetails.empty()) return;
  std::printf("\nWhere the calls differ:\n\n");
  for (const std::string& line : callDetails) std::printf("%s\n", line.c_str());
  callDetails.clear();
}

// A save row's record and values change SystemName after each call, so that every timed call
// writes: the platform's private-profile write leaves a value that does not change alone. The
// module and its floor save files of their own, so that neither finds the other's value there.
class AlternatingName {
 public:
  // Flips first and then picks: the first call gives SYS2, the next SYS1, and so on. The shortcut
  // files start out with SYS1, so the first save already changes the value.
  const char* next() { return (second_ = !second_) ? "SYS2" : "SYS1"; }

 private:
  bool second_ = false;
};

// Needs `record` and `values` to hold a loaded shortcut, since a save writes their other values
// too. Callers run the load row on the same two objects beforehand.
Comparison compareSaves(PiUiKVL& record, const std::string& floorPath, floors::ShortcutValues& values,
                        int maxIterations = 2000) {
  // Each side has an alternator of its own, so that the number of calls made on one side cannot
  // put the other side out of step.
  AlternatingName moduleName, floorName;
  // Both sides get their first new name here, because `after` runs only once a call has been made.
  record.setSystemName(PiString(moduleName.next()));
  values.systemName = floorName.next();
  const char* path = floorPath.c_str();
  const Comparison c = compare(
      {[&] { record.save(); }, [&] { record.setSystemName(PiString(moduleName.next())); }},
      {[&] { floors::saveShortcut(path, values); }, [&] { values.systemName = floorName.next(); }}, maxIterations);
  // The file holds the value saved last, the one before the record's present one.
  const std::string saved = floors::readShortcutValue(record.getFileName().text(), "SystemName");
  // Each save is followed by a change of name in memory. If SYS2 was saved last, the record now
  // holds SYS1 while the file must hold SYS2; equal names mean that the last save did not reach
  // the file. The row is printed all the same, with a message on stderr.
  if (saved == record.getSystemName().text() || floors::readShortcutValue(path, "SystemName") == values.systemName)
    std::fprintf(stderr, "a timed save did not write its value\n");
  return c;
}

// The run's world ------------------------------------------------------------------------------

constexpr char kSystem[] = "SYS1";

// The paths of everything that makeWorld puts on disk. Every path except `bin` lies below `root`,
// so removing `root` at the end removes them all.
struct World {
  std::string root;   // the run's own folder, removed at the end
  std::string bin;    // the built programs and stand-ins
  std::string suite;  // the install directory, with Emulator\ below it
  std::string registeredEmulator;
  std::string profiles;
  std::string desktop;
  std::string coreSuite, coreRegistered;  // core stand-in configurations
  std::string adminRecorded, adminCopy, adminNew;

  // Selects a configuration through the process environment, where it stays until the next call. A
  // table that needs a certain one has to set it and not rely on the table before.
  void useCore(const std::string& file) const { SetEnvironmentVariableA("TMQCORE_INI", file.c_str()); }
  void useAdmin(const std::string& file) const { SetEnvironmentVariableA("TMQAD1_INI", file.c_str()); }
};

// Builds the text from `world.suite` and `world.bin`, so both must be set before it is called. The
// two configurations made from it differ only in the value of key 17.
std::string coreIni(const World& world, int suiteEmulator) {
  return "[Settings]\r\n17=" + std::to_string(suiteEmulator) + "\r\n7=0\r\n[Directories]\r\nInstall=" + world.suite +
         "\r\nMessageModule=" + world.bin + "\r\n[MessageBox]\r\nShow=0\r\n";
}

World makeWorld() {
  World world;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // The path from GetTempPathA already ends with a backslash, so none is added. The process id
  // keeps the folders of two runs at the same time apart.
  world.root = std::string(temp) + "tmquivw_bench_" + std::to_string(GetCurrentProcessId());
  world.bin = ownFolder();
  world.suite = world.root + "\\suite";
  world.registeredEmulator = world.root + "\\emu";
  world.profiles = world.root + "\\profiles";
  world.desktop = world.root + "\\desktop";
  // CreateDirectoryA makes one level only, so each parent stands in the list before the folders
  // below it.
  for (const std::string& folder :
       {world.root, world.suite, world.suite + "\\Emulator", world.suite + "\\Emulator\\PRIVATE",
        world.registeredEmulator, world.profiles, world.desktop})
    CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* program : {"tmqunnav.exe", "tmqprobe.exe"})
    CopyFileA((world.bin + "\\" + program).c_str(), (world.suite + "\\" + program).c_str(), FALSE);
  // Both emulator directories get the same program, so that the two configurations differ in where
  // it is found and not in what is found.
  for (const std::string& folder : {world.suite + "\\Emulator", world.registeredEmulator})
    CopyFileA((world.bin + "\\lumsess.exe").c_str(), (folder + "\\lumsess.exe").c_str(), FALSE);

  world.coreSuite = world.root + "\\core_suite.ini";
  world.coreRegistered = world.root + "\\core_registered.ini";
  writeFile(world.coreSuite, coreIni(world, 1));
  writeFile(world.coreRegistered, coreIni(world, 0));

  const std::string profileTemplate = world.root + "\\template.ws";
  writeFile(profileTemplate, "[Profile]\r\nID=WS\r\n[TelnetT7K]\r\nHostName=TEMPLATE\r\n");
  writeFile(world.profiles + "\\mine.ws", "[Profile]\r\nID=WS\r\n[TelnetT7K]\r\nHostName=SYS1\r\n");
  // All three administration files share this line, so new profiles go into the same folder
  // whichever of them is in use.
  const std::string directory = "ProfileDirectory=" + world.profiles + "\r\n";
  // The three files lead a launch without a caller's profile down three paths: this one already
  // names a profile for SYS1, the second names a template to copy, and the third has neither.
  world.adminRecorded = world.root + "\\admin_recorded.ini";
  writeFile(world.adminRecorded,
            "[Defaults]\r\nProfileType=1\r\n" + directory + "[Profiles]\r\nSYS1=" + world.profiles + "\\mine.ws\r\n");
  world.adminCopy = world.root + "\\admin_copy.ini";
  writeFile(world.adminCopy, "[Defaults]\r\nProfileType=2\r\nProfileFile=" + profileTemplate + "\r\n" + directory);
  world.adminNew = world.root + "\\admin_new.ini";
  writeFile(world.adminNew, "[Defaults]\r\nProfileType=1\r\n" + directory);
  return world;
}

// Number 1 has no suffix: 1 gives SYS1.ws and 2 gives SYS1 (2).ws. The rows that delete a new
// profile after each launch find it by this name, so it has to match the name the launch picks.
std::string numberedProfile(const std::string& folder, int n) {
  return folder + "\\SYS1" + (n == 1 ? std::string() : " (" + std::to_string(n) + ")") + ".ws";
}

// Tables -----------------------------------------------------------------------------------------

void exportTable(const World& world) {
  printHeader("Every export against its floor (program starts stubbed)", "export");
  char buffer[MAX_PATH];

  for (const auto& [label, core] : {std::pair<const char*, std::string>{"suite emulator", world.coreSuite},
                                    {"registered emulator", world.coreRegistered}}) {
    world.useCore(core);
    printRow(std::string("isEmulatorAvailable, ") + label,
             compare({[] { isEmulatorAvailable(); }}, {[] { floors::isEmulatorAvailable(); }}));
    printRow(std::string("getEmulatorDirectory, ") + label,
             compare({[&] { getEmulatorDirectory(buffer); }}, {[&] { floors::getEmulatorDirectory(buffer); }}));
    printRow(std::string("getViewDirectory EM, ") + label,
             compare({[&] { getViewDirectory("EM", buffer); }}, {[&] { floors::getViewDirectory("EM", buffer); }}));
  }
  // The loop above ends with the registered emulator in use; the rows from here on are timed with
  // the suite's.
  world.useCore(world.coreSuite);
  printRow("isOption7Enabled", compare({[] { isOption7Enabled(); }}, {[] { floors::isOption7Enabled(); }}));
  printRow("startNvg", compare({[] { startNvg(kSystem, 1); }}, {[] { floors::startNvg(kSystem, 1); }}));
  printRow("startOther", compare({[] { startOther("tmqprobe.exe /s %[Ss]", kSystem, 1); }},
                                 {[] { floors::startOther("tmqprobe.exe /s %[Ss]", kSystem, 1); }}));
  printRow("startView OT", compare({[] { startView("OT", 1, kSystem, "tmqprobe.exe /s %[Ss]"); }},
                                   {[] { floors::startView("OT", 1, kSystem, "tmqprobe.exe /s %[Ss]"); }}));

  const std::string callerProfile = world.profiles + "\\mine.ws";
  // Points into `callerProfile`, which must stay unchanged while the rows below use it.
  const char* profile = callerProfile.c_str();
  for (const auto& [label, core] : {std::pair<const char*, std::string>{"suite emulator", world.coreSuite},
                                    {"registered emulator", world.coreRegistered}}) {
    world.useCore(core);
    printRow(
        std::string("startLmrTerm caller's profile, ") + label,
        compare({[&] { startLmrTerm(kSystem, profile, 1); }}, {[&] { floors::startLmrTerm(kSystem, profile, 1); }}));
  }
  world.useCore(world.coreSuite);
  printRow("startView EM, caller's profile", compare({[&] { startView("EM", 1, kSystem, profile); }},
                                                     {[&] { floors::startView("EM", 1, kSystem, profile); }}));

  // The profile recorded for SYS1 is a file that already exists, so there is nothing to put back
  // between calls.
  world.useAdmin(world.adminRecorded);
  printRow("startLmrTerm system's profile, recorded",
           compare({[] { startLmrTerm(kSystem, nullptr, 1); }}, {[] { floors::startLmrTerm(kSystem, nullptr, 1); }}));

  world.useAdmin(world.adminCopy);
  const std::string copy = numberedProfile(world.profiles, 1);
  // Deletes the profile that each launch makes, so that every call finds SYS1.ws free. Left in
  // place, it would make later calls look for a numbered name and the row would time a growing
  // search.
  const auto removeCopy = [copy] { DeleteFileA(copy.c_str()); };
  printRow("startLmrTerm system's profile, template copy",
           compare({[] { startLmrTerm(kSystem, nullptr, 1); }, removeCopy},
                   {[] { floors::startLmrTerm(kSystem, nullptr, 1); }, removeCopy}));

  world.useAdmin(world.adminNew);
  const std::string adminNew = world.adminNew;
  // Deleting the file is not enough here. A null key name makes WritePrivateProfileStringA drop
  // the whole Profiles section, so that an entry recorded by one launch does not turn the next
  // into the recorded case of the row above.
  const auto forgetNew = [copy, adminNew] {
    DeleteFileA(copy.c_str());
    WritePrivateProfileStringA("Profiles", nullptr, nullptr, adminNew.c_str());
  };
  printRow("startLmrTerm system's profile, written anew",
           compare({[] { startLmrTerm(kSystem, nullptr, 1); }, forgetNew},
                   {[] { floors::startLmrTerm(kSystem, nullptr, 1); }, forgetNew}));

  // Shortcuts.
  static std::string created;
  char nameOut[MAX_PATH], pathOut[MAX_PATH];
  // Both sides store the path they created in the static string, and this runs right after each
  // call, so one string serves both. Being static, it needs no capture.
  const auto removeCreated = [] { DeleteFileA(created.c_str()); };
  printRow("createSystemShortcut",
           compare({[&] {
                      createSystemShortcut("Bench", "", kSystem, 3, nullptr, nullptr, 0, nullptr, nameOut, pathOut);
                      // The copy of the path is timed as part of the module's call; the floor
                      // stores its path within its own call too.
                      created = pathOut;
                    },
                    removeCreated},
                   {[] { floors::createSystemShortcut("Bench", kSystem, 3, &created); }, removeCreated}));

  const std::string shortcut = world.root + "\\values.KVL";
  writeFile(shortcut,
            "[QRDALSYSTEM]\r\nQRDALENV=E\r\nSystemName=SYS1\r\nDefaultView=3\r\nOtherViewCmd=prog %[Ss]\r\n"
            "OtherViewMenu=Menu\r\nT7KProfile=C:\\P\\SYS1.WS\r\n");
  // The load row fills `record` and `values`, and the save row writes them out again, so the order
  // of these rows matters.
  PiUiKVL record{PiString(shortcut.c_str())};
  floors::ShortcutValues values;
  printRow("PiUiKVL::load",
           compare({[&] { record.load(); }}, {[&] { floors::loadShortcut(shortcut.c_str(), &values); }}));
  // The floor starts from a copy with the same bytes, so both sides save into files of equal size
  // and content.
  const std::string floorShortcut = world.root + "\\values_floor.KVL";
  CopyFileA(shortcut.c_str(), floorShortcut.c_str(), FALSE);
  printRow("PiUiKVL::save, a value changed", compareSaves(record, floorShortcut, values));
  printRow("PiUiKVL::readValue", compare({[&] { record.readValue("SystemName", ""); }},
                                         {[&] { floors::readShortcutValue(shortcut.c_str(), "SystemName"); }}));
  // The record in memory: construct, set and get every value, copy, compare, destroy; its floor
  // is the same work on plain strings.
  printRow("PiUiKVL in memory (members 50 to 75)",
           compare({[&] {
                     PiUiKVL made{PiString(shortcut.c_str())};
                     made.setEnvironment(PiString("E"));
                     made.setSystemName(PiString(kSystem));
                     made.setDefaultViewText(PiString("3"));
                     made.setOtherViewCmd(PiString("prog %[Ss]"));
                     made.setOtherViewMenu(PiString("Menu"));
                     made.setEmulatorProfile(PiString("C:\\P\\SYS1.WS"));
                     PiUiKVL copied(made);
                     // The volatile result keeps the compiler from dropping the comparison and the
                     // getters as unused. The && chain stops at the first zero, so every value set
                     // above must be non-empty for all getters to run.
                     volatile bool same = copied == made && copied.getSystemName().length() == 4 &&
                                          copied.getEnvironment().length() && copied.getOtherViewCmd().length() &&
                                          copied.getOtherViewMenu().length() && copied.getEmulatorProfile().length() &&
                                          copied.getDefaultViewText().length();
                     (void)same;
                   }},
                   {[&] {
                     std::string file = shortcut;
                     floors::ShortcutValues made;
                     made.environment = "E";
                     made.systemName = kSystem;
                     // The view is given as the text "3", kept as a number and turned back into
                     // text when it is read below, so the floor pays for both conversions.
                     made.defaultView = std::atoi("3");
                     made.otherViewCmd = "prog %[Ss]";
                     made.otherViewMenu = "Menu";
                     made.emulatorProfile = "C:\\P\\SYS1.WS";
                     std::string copiedFile = file;
                     floors::ShortcutValues copied = made;
                     volatile bool same =
                         _stricmp(copiedFile.c_str(), file.c_str()) == 0 &&
                         std::string(copied.systemName).size() == 4 && std::string(copied.environment).size() &&
                         std::string(copied.otherViewCmd).size() && std::string(copied.otherViewMenu).size() &&
                         std::string(copied.emulatorProfile).size() && std::to_string(copied.defaultView).size();
                     (void)same;
                   }}));
  printCallDetails();
}

void realStartTable(const World& world) {
  useStubStarts(false);
  // The settings are shared by all tables, so they are kept here and put back at the end, together
  // with the stubs.
  const bench::RoundSettings saved = roundSettings;
  roundSettings.rounds = 3;
  roundSettings.batchMicroseconds = 1;  // a few starts per round
  world.useCore(world.coreSuite);
  printHeader("The launches with real program starts", "export");
  const std::string profile = world.profiles + "\\mine.ws";
  // The limit of 3 keeps down the number of processes that the rows start. The call that is
  // counted after the rounds starts a real program too.
  printRow("startNvg", compare({[] { startNvg(kSystem, 0); }}, {[] { floors::startNvg(kSystem, 0); }}, 3));
  printRow("startOther", compare({[] { startOther("tmqprobe.exe /s %[Ss]", kSystem, 0); }},
                                 {[] { floors::startOther("tmqprobe.exe /s %[Ss]", kSystem, 0); }}, 3));
  printRow("startLmrTerm caller's profile", compare({[&] { startLmrTerm(kSystem, profile.c_str(), 0); }},
                                                    {[&] { floors::startLmrTerm(kSystem, profile.c_str(), 0); }}, 3));
  // Drops the notes on differing calls without printing them; the rows still show the totals.
  callDetails.clear();
  roundSettings = saved;
  useStubStarts(true);
}

void shortcutGrowth(const World& world) {
  printHeader("A new shortcut with names taken", "names taken");
  static std::string created;
  char nameOut[MAX_PATH], pathOut[MAX_PATH];
  const auto removeCreated = [] { DeleteFileA(created.c_str()); };
  // Kept across the targets, so files are only added: 10 for the second row, 40 more for the third
  // and 48 more for the last.
  int taken = 0;
  for (int target : {0, 10, 50, 98}) {
    for (; taken < target; ++taken) {
      // The first name has no number and the second is Grow (2).KVL, so a target of 10 takes the
      // names up to Grow (10).KVL.
      const std::string name = taken == 0 ? "Grow.KVL" : "Grow (" + std::to_string(taken + 1) + ").KVL";
      writeFile(world.desktop + "\\" + name, "[QRDALSYSTEM]\r\n");
    }
    // The shortcut made by each call is deleted again, so that the number of names taken stays at
    // the target throughout the row.
    printRow(std::to_string(target),
             compare({[&] {
                        createSystemShortcut("Grow", "", kSystem, 3, nullptr, nullptr, 0, nullptr, nameOut, pathOut);
                        created = pathOut;
                      },
                      removeCreated},
                     {[] { floors::createSystemShortcut("Grow", kSystem, 3, &created); }, removeCreated}));
  }
  printCallDetails();
}

// Wine parses a profile file afresh while it was written in the last few seconds, and keeps it
// parsed once it has settled: a load is timed in both states, fresh (the file written again after
// every call) and settled (written once, then left for 3 s). A save is always fresh, as each
// writes the file that the next one reads.
void fileGrowth(const World& world) {
  printHeader("load and save of a shortcut file that holds other lines too", "other lines");
  const int sizes[] = {0, 100, 1000, 10000};
  const auto pathOf = [&](int lines) { return world.root + "\\grow" + std::to_string(lines) + ".KVL"; };
  // All sizes are written before the wait, so one pause settles the four files. The loop that
  // follows only loads; a write in it would make its file fresh again.
  for (int lines : sizes) writeFile(pathOf(lines), bench::shortcutWithOtherLines(lines));
  Sleep(3000);
  for (int lines : sizes) {
    const std::string path = pathOf(lines);
    PiUiKVL record{PiString(path.c_str())};
    floors::ShortcutValues values;
    printRow("load, " + std::to_string(lines) + ", settled",
             compare({[&] { record.load(); }}, {[&] { floors::loadShortcut(path.c_str(), &values); }}, 500));
  }
  // A second loop, because its rows rewrite the files and would spoil the settled state for sizes
  // not yet timed.
  for (int lines : sizes) {
    const std::string path = pathOf(lines);
    const std::string text = bench::shortcutWithOtherLines(lines);
    // Given to both sides as their untimed work, so the cost of writing the file stays out of the
    // load times.
    const auto writeAgain = [&] { writeFile(path, text); };
    PiUiKVL record{PiString(path.c_str())};
    floors::ShortcutValues values;
    printRow("load, " + std::to_string(lines) + ", fresh",
             compare({[&] { record.load(); }, writeAgain},
                     {[&] { floors::loadShortcut(path.c_str(), &values); }, writeAgain}, 500));
    // The module saves into `path` and the floor into this file, both starting from the same text.
    const std::string floorPath = world.root + "\\grow_floor" + std::to_string(lines) + ".KVL";
    writeFile(floorPath, text);
    printRow("save, " + std::to_string(lines) + ", fresh", compareSaves(record, floorPath, values, 500));
  }
  printCallDetails();
}

void profileNameGrowth(const World& world) {
  printHeader("startLmrTerm template copy with numbered profile names taken", "names taken");
  // A folder of its own, so that the hundreds of names taken here do not mix with the profiles
  // that other tables use.
  const std::string folder = world.root + "\\many";
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string admin = world.root + "\\admin_many.ini";
  writeFile(admin, "[Defaults]\r\nProfileType=2\r\nProfileFile=" + world.root +
                       "\\template.ws\r\nProfileDirectory=" + folder + "\r\n");
  world.useAdmin(admin);
  int taken = 0;
  for (int target : {0, 10, 100, 500}) {
    // Counts up across the targets, adding only the names still lacking: a `taken` of 0 writes
    // SYS1.ws, and 9 writes SYS1 (10).ws.
    for (; taken < target; ++taken) writeFile(numberedProfile(folder, taken + 1), "[Profile]\r\n");
    // The first free name: with 10 names taken, this is SYS1 (11).ws. Deleting it after each
    // launch keeps the number taken at the target.
    const std::string next = numberedProfile(folder, target + 1);
    const auto removeCopy = [next] { DeleteFileA(next.c_str()); };
    printRow(std::to_string(target), compare({[] { startLmrTerm(kSystem, nullptr, 1); }, removeCopy},
                                             {[] { floors::startLmrTerm(kSystem, nullptr, 1); }, removeCopy}, 500));
  }
  printCallDetails();
}

void loadTable(const World& world) {
  // A copy under a name of its own, so that the loader maps it afresh on every cycle beside the
  // bound module.
  const std::string copy = world.root + "\\tmquivw_cycle.dll";
  CopyFileA((world.bin + "\\tmquivw.dll").c_str(), copy.c_str(), FALSE);
  const std::string empty = world.bin + "\\tmqempty.dll";
  std::printf(
      "\nLoading and unloading the module against an empty module with the same import list\n\n"
      "| module | microseconds per load and unload | imported functions |\n|---|---:|---:|\n");
  // The path is captured by value, since the side is called long after the parameter of this
  // lambda is gone. Load and unload are timed together as one call.
  const auto cycle = [](const std::string& path) { return Side{[path] { FreeLibrary(LoadLibraryA(path.c_str())); }}; };
  const Comparison c = compare(cycle(copy), cycle(empty), 60);
  // The timed cycles leave neither module loaded, so both are loaded once more to read their
  // import tables.
  HMODULE module = LoadLibraryA(copy.c_str());
  HMODULE emptyModule = LoadLibraryA(empty.c_str());
  const auto names = [](HMODULE loaded) {
    std::vector<std::string> list;
    for (const bench::ImportSlot& slot : bench::importSlots(loaded)) list.push_back(slot.library + "!" + slot.name);
    // std::set_difference below needs both lists in sorted order.
    std::sort(list.begin(), list.end());
    return list;
  };
  const std::vector<std::string> moduleImports = names(module), emptyImports = names(emptyModule);
  std::printf("| tmquivw.dll | %.1f | %zu |\n| tmqempty.dll | %.1f | %zu |\n\nratio min %.3f, median %.3f\n",
              c.moduleMicroseconds, moduleImports.size(), c.floorMicroseconds, emptyImports.size(), c.ratioMin,
              c.ratioMedian);
  std::vector<std::string> onlyModule, onlyEmpty;
  std::set_difference(moduleImports.begin(), moduleImports.end(), emptyImports.begin(), emptyImports.end(),
                      std::back_inserter(onlyModule));
  std::set_difference(emptyImports.begin(), emptyImports.end(), moduleImports.begin(), moduleImports.end(),
                      std::back_inserter(onlyEmpty));
  // Stays empty when the two import lists agree, and then no line is printed. Otherwise it lists
  // the names that keep the empty module from being an exact match for the load work.
  std::string differences;
  for (const std::string& name : onlyModule) differences += " +" + name;
  for (const std::string& name : onlyEmpty) differences += " -" + name;
  if (!differences.empty())
    std::printf("imports of the module not in the empty one (+) and back (-):%s\n", differences.c_str());
  FreeLibrary(emptyModule);
  FreeLibrary(module);
}

}  // namespace

int main(int argc, char** argv) {
  // The option counts only when a value follows it, and other arguments are ignored. Text that is
  // not a number gives 0 from atoi, which is raised to one round.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--rounds") == 0) roundSettings.rounds = std::max(1, std::atoi(argv[i + 1]));
  const World world = makeWorld();
  world.useCore(world.coreSuite);
  world.useAdmin(world.adminRecorded);
  // Null removes the variable, so that a value inherited from the caller's environment reaches
  // neither this process nor the programs it starts.
  SetEnvironmentVariableA("TMQ_CALL_LOG", nullptr);
  SetEnvironmentVariableA("TMQ_LAUNCH_LOG", nullptr);
  // The three registry values live until main returns and are then put back in reverse order. They
  // are named objects for that reason: a temporary would restore its value at the end of the
  // statement.
  const ScopedRegistryValue installation(HKEY_LOCAL_MACHINE, emulator::kInstallationDirectoryKey, nullptr,
                                         world.registeredEmulator);
  const ScopedRegistryValue version(HKEY_LOCAL_MACHINE, emulator::kVersionNumberKey, nullptr, "57");
  const ScopedRegistryValue desktop(HKEY_CURRENT_USER,
                                    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Desktop",
                                    world.desktop);

  // The null handle is the bench program itself, where the floors' imports are, so that both sides
  // get the same stubs and are counted alike.
  const std::vector<void*> modules = {GetModuleHandleA("tmquivw.dll"), GetModuleHandleA(nullptr)};
  findStartSlots(modules);
  // Lives in main, so the pointer in `counter` stays valid for every table.
  bench::CallCounter calls(modules);
  counter = &calls;
  useStubStarts(true);

  std::printf(
      "tmquivw bench: %d rounds; times are medians of the rounds, per call, in microseconds; calls are\n"
      "the platform operations and the core and administration entries that one call makes.\n",
      roundSettings.rounds);
  exportTable(world);
  shortcutGrowth(world);
  fileGrowth(world);
  profileNameGrowth(world);
  loadTable(world);
  // Real starts come last: Wine rewrites the shell's folder values when a program starts.
  desktop.set(world.desktop);
  realStartTable(world);

  // realStartTable ends with the stubs back in use, so the real pointers are restored here before
  // the program ends.
  useStubStarts(false);
  removeTree(world.root);
  return 0;
}
