/*
 * Finds the import slots of loaded modules by walking their PE headers and diverts chosen ones
 * through small machine-code thunks that count calls. The constructor picks the slots and builds
 * one thunk and one cell per slot, tied together by their index in counted_. start() saves what
 * each slot holds in its cell and points the slot at its thunk; stop() puts the saved values back
 * and adds up the counts. The two must alternate, and the modules must stay loaded meanwhile,
 * since the slots lie inside them.
 */
#include "bench/import_hooks.h"

#include <algorithm>
#include <cstring>

#include <windows.h>

namespace bench {
namespace {

std::string lowerCase(std::string text) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values
  // other than EOF, which a plain char above 0x7F can give.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool isSuiteLibrary(const std::string& library) { return library == "tmqcore.dll" || library == "tmqad1.dll"; }

// Calls that the runtime makes for itself around any code, and that no behaviour asks for.
bool isRuntimeBookkeeping(const std::string& name) {
  // Matched as case-sensitive substrings, so one entry covers a family: "Tls" takes in both
  // TlsGetValue and TlsSetValue.
  static const char* const kParts[] = {"CriticalSection",
                                       "Tls",
                                       "LastError",
                                       "GetCurrent",
                                       "QueryPerformance",
                                       "Virtual",
                                       "TickCount",
                                       "SystemTime",
                                       "WideChar",
                                       "MultiByte",
                                       "DBCS",
                                       "Exception",
                                       "Semaphore",
                                       "Event",
                                       "Thread",
                                       "Sleep",
                                       "Wait",
                                       "GetModuleHandle",
                                       "GetProcAddress",
                                       "DebugString",
                                       "Debugger",
                                       "Affinity",
                                       "DuplicateHandle",
                                       "OpenProcess",
                                       "HandleInformation",
                                       "FormatMessage",
                                       "LocalFree",
                                       "LoadLibraryW",
                                       "GetStartupInfo",
                                       "SetUnhandledExceptionFilter"};
  for (const char* part : kParts)
    if (name.find(part) != std::string::npos) return true;
  return false;
}

bool isPlatformOperation(const std::string& library, const std::string& name) {
  // Of the C runtime only _access counts, as a file query; its other imports are left out.
  if (library == "msvcrt.dll") return name == "_access";
  static const char* const kLibraries[] = {"kernel32.dll", "advapi32.dll", "shell32.dll", "user32.dll", "comdlg32.dll"};
  // An import by ordinal, such as "@12", contains none of the bookkeeping parts, so from these
  // libraries it counts as an operation.
  return std::find(std::begin(kLibraries), std::end(kLibraries), library) != std::end(kLibraries) &&
         !isRuntimeBookkeeping(name);
}

}  // namespace

// The module is read as the loader mapped it, so each relative address in the headers is simply
// added to the base. The slots returned point into the module's own table, not into copies.
std::vector<ImportSlot> importSlots(void* module) {
  std::vector<ImportSlot> slots;
  auto* base = static_cast<uint8_t*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return slots;
  // The descriptor array carries no length; an entry whose Name is zero ends it.
  for (const auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
       descriptor->Name != 0; ++descriptor) {
    const std::string library = lowerCase(reinterpret_cast<const char*>(base + descriptor->Name));
    // Loading overwrites the FirstThunk array with function addresses, while the
    // OriginalFirstThunk array still leads to the names. Both run in parallel, so one step
    // advances the two together.
    const DWORD namesAt = descriptor->OriginalFirstThunk ? descriptor->OriginalFirstThunk : descriptor->FirstThunk;
    const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + namesAt);
    auto** addresses = reinterpret_cast<void**>(base + descriptor->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
      std::string name;
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
        name = "@" + std::to_string(IMAGE_ORDINAL(names->u1.Ordinal));
      else
        name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
      slots.push_back({library, name, addresses});
    }
  }
  return slots;
}

void* replaceSlot(void** slot, void* target) {
  DWORD protection = 0;
  VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection);
  void* previous = *slot;
  *slot = target;
  // Restores the page's earlier protection. VirtualProtect fails without a place for the old
  // value, so the same variable serves again.
  VirtualProtect(slot, sizeof *slot, protection, &protection);
  return previous;
}

std::string CallCounts::describe() const {
  std::string text;
  for (const auto& [key, count] : byName) {
    if (count == 0) continue;
    const std::string::size_type bang = key.find('!');
    std::string name = key.substr(bang + 1);
    // An ordinal says nothing without its library, so the library's name up to the first dot goes
    // in front; a named function stands alone.
    if (name[0] == '@') name = key.substr(0, key.find('.')) + name;  // tmqcore@1984
    text += (text.empty() ? "" : ", ") + name + " " + std::to_string(count);
  }
  return text;
}

CallCounter::CallCounter(const std::vector<void*>& modules) {
  for (void* module : modules)
    for (const ImportSlot& slot : importSlots(module)) {
      const bool suite = isSuiteLibrary(slot.library);
      // The suite test comes first, so every import from a suite library is counted, whatever its
      // name.
      if (suite || isPlatformOperation(slot.library, slot.name))
        counted_.push_back({slot.slot, slot.library + "!" + slot.name, suite});
    }
  // Each thunk: inc dword [count]; jmp dword [target]. It leaves the stack and every register
  // but the flags as they were, so it fits any calling convention.
  constexpr size_t kThunkSize = 12;
  // The extra byte keeps the size above zero when no slot qualifies, as VirtualAlloc refuses a
  // size of zero. The cells must not move afterwards, because the thunks contain their addresses.
  cells_ = static_cast<Cell*>(VirtualAlloc(nullptr, counted_.size() * sizeof(Cell) + 1, MEM_COMMIT, PAGE_READWRITE));
  thunks_ = static_cast<uint8_t*>(
      VirtualAlloc(nullptr, counted_.size() * kThunkSize + 1, MEM_COMMIT, PAGE_EXECUTE_READWRITE));
  for (size_t i = 0; i < counted_.size(); ++i) {
    uint8_t* thunk = thunks_ + i * kThunkSize;
    uint32_t* count = &cells_[i].count;
    void** target = &cells_[i].target;
    // FF 05 and FF 25 each take a four-byte absolute address on 32-bit x86, which makes 2 + 4 + 2
    // + 4 = 12 bytes per thunk.
    thunk[0] = 0xFF;
    thunk[1] = 0x05;
    std::memcpy(thunk + 2, &count, 4);
    thunk[6] = 0xFF;
    thunk[7] = 0x25;
    std::memcpy(thunk + 8, &target, 4);
  }
  FlushInstructionCache(GetCurrentProcess(), thunks_, counted_.size() * kThunkSize);
}

// Slots must no longer point at the thunks by now, so a started counter has to be stopped first.
CallCounter::~CallCounter() {
  VirtualFree(thunks_, 0, MEM_RELEASE);
  VirtualFree(cells_, 0, MEM_RELEASE);
}

void CallCounter::start() {
  constexpr size_t kThunkSize = 12;
  for (size_t i = 0; i < counted_.size(); ++i) {
    // Whatever the slot holds now (the real function or a stub) is what the thunk goes on to.
    cells_[i] = {0, *counted_[i].slot};
    // The cell is filled before the slot changes, since a call arriving through the thunk jumps to
    // the cell's target at once.
    replaceSlot(counted_[i].slot, thunks_ + i * kThunkSize);
  }
}

CallCounts CallCounter::stop() {
  CallCounts counts;
  for (size_t i = 0; i < counted_.size(); ++i) {
    replaceSlot(counted_[i].slot, cells_[i].target);
    const uint32_t count = cells_[i].count;
    if (count == 0) continue;
    // Modules can import the same function, so counts are added under one key: 3 calls from one
    // and 1 from another give 4.
    counts.byName[counted_[i].key] += count;
    (counted_[i].suite ? counts.suite : counts.platform) += count;
  }
  return counts;
}

}  // namespace bench
