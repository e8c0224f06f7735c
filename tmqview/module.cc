#include "tmqview/module.h"

#include <cstring>

#include "tmqview/system.h"

namespace tmqview {
namespace {

struct EntryName {
  int ordinal;
  const char* name;
};

// Every "NAME @N" line of module/tmquivw.def, made into rows at configure time.
constexpr EntryName kEntryNames[] = {
#include "tmqview/module_entries.inc"
};

void* entry(int ordinal) {
  for (const EntryName& known : kEntryNames)
    if (known.ordinal == ordinal) return moduleEntry(ordinal, known.name);
  throw ModuleUnavailable(std::string("tmquivw.def names no entry @") + std::to_string(ordinal));
}

template <typename Function>
void bind(Function* function, int ordinal) {
  *function = reinterpret_cast<Function>(entry(ordinal));
}

// A pointer to a non-virtual member as the C++ ABI of both platforms lays it out: the
// function's address and an adjustment of `this` (none here). An odd address would read as a
// virtual one; compilers align functions, so the check never refuses a real entry.
template <typename Member>
void bindMember(Member* member, int ordinal) {
  struct {
    void* function;
    std::ptrdiff_t adjustment;
  } layout = {entry(ordinal), 0};
  static_assert(sizeof layout == sizeof(Member), "a pointer to a member is an address and an adjustment");
  if ((reinterpret_cast<std::uintptr_t>(layout.function) & 1) != 0)
    throw ModuleUnavailable(std::string(kModuleFile) + ": entry @" + std::to_string(ordinal) +
                            " is at an odd address, which cannot be called as a member");
  std::memcpy(member, &layout, sizeof layout);
}

Module loadModule() {
  Module loaded = {};
  bind(&loaded.isEmulatorAvailable, 14);
  bind(&loaded.startNvg, 17);
  bind(&loaded.startLmrTerm, 18);
  bind(&loaded.startOther, 20);
  bind(&loaded.createSystemShortcut, 23);
  bind(&loaded.browseForProgram, 24);
  bind(&loaded.isOption7Enabled, 29);
  bind(&loaded.getViewDirectory, 30);
  bind(&loaded.startView, 31);
  bind(&loaded.getEmulatorDirectory, 32);
  loaded.recordConstructor = entry(52);
  loaded.recordDestructor = entry(53);
  bindMember(&loaded.setFileName, 58);
  bindMember(&loaded.setEnvironment, 60);
  bindMember(&loaded.getEnvironment, 61);
  bindMember(&loaded.setSystemName, 62);
  bindMember(&loaded.getSystemName, 63);
  bindMember(&loaded.setDefaultView, 64);
  bindMember(&loaded.getDefaultViewText, 67);
  bindMember(&loaded.setOtherViewCmd, 68);
  bindMember(&loaded.getOtherViewCmd, 69);
  bindMember(&loaded.setOtherViewMenu, 70);
  bindMember(&loaded.getOtherViewMenu, 71);
  bindMember(&loaded.setEmulatorProfile, 74);
  bindMember(&loaded.getEmulatorProfile, 75);
  bindMember(&loaded.getDefaultView, 65);
  bindMember(&loaded.readValue, 76);
  bindMember(&loaded.load, 77);
  bindMember(&loaded.save, 78);
  return loaded;
}

}  // namespace

const Module& module() {
  static const Module loaded = loadModule();
  return loaded;
}

Record::Record(const std::string& path) {
  const PiString fileName(path.c_str());
  constructRecord(module().recordConstructor, storage_, fileName);
}

Record::~Record() { destroyRecord(module().recordDestructor, storage_); }

}  // namespace tmqview
