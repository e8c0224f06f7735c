// The module's entries, typed as tmquivw.h and PiUiKVL declare them, found at run time by the
// numbers (and on Linux the names) of module/tmquivw.def. tmqview never links the module: a
// direct call of an export would not link.
#pragma once

#include <cstdint>
#include <string>

#include "tmquivw/tmquivw.h"

namespace tmqview {

// PiUiKVL's members as pointers to members, so that the compiler calls each one as it calls
// members on its platform (on i686 Windows thiscall, with a hidden result pointer for a PiString).
using RecordGetter = PiString (PiUiKVL::*)() const noexcept;
using RecordSetter = void (PiUiKVL::*)(const PiString&) noexcept;

struct Module {
  decltype(&::isEmulatorAvailable) isEmulatorAvailable;
  decltype(&::startNvg) startNvg;
  decltype(&::startLmrTerm) startLmrTerm;
  decltype(&::startOther) startOther;
  decltype(&::createSystemShortcut) createSystemShortcut;
  decltype(&::browseForProgram) browseForProgram;
  decltype(&::isOption7Enabled) isOption7Enabled;
  decltype(&::getViewDirectory) getViewDirectory;
  decltype(&::startView) startView;
  decltype(&::getEmulatorDirectory) getEmulatorDirectory;

  void* recordConstructor;  // PiUiKVL(const PiString& fileName)
  void* recordDestructor;   // the complete destructor
  RecordSetter setFileName;
  RecordGetter getEnvironment;
  RecordSetter setEnvironment;
  RecordGetter getSystemName;
  RecordSetter setSystemName;
  void (PiUiKVL::*setDefaultView)(int32_t) noexcept;
  RecordGetter getDefaultViewText;
  RecordGetter getOtherViewCmd;
  RecordSetter setOtherViewCmd;
  RecordGetter getOtherViewMenu;
  RecordSetter setOtherViewMenu;
  RecordGetter getEmulatorProfile;
  RecordSetter setEmulatorProfile;
  PiString (PiUiKVL::*readValue)(const char*, const char*) const noexcept;
  int32_t (PiUiKVL::*getDefaultView)() const noexcept;
  uint32_t (PiUiKVL::*load)() noexcept;
  uint32_t (PiUiKVL::*save)() const noexcept;
};

// The module, loaded with all its entries on the first call; throws ModuleUnavailable
// (system.h) when the module or one of the entries is missing.
const Module& module();

// A shortcut record made and ended by the module's own constructor and destructor, in memory
// laid out as PiUiKVL; its members are called through module()'s pointers, as `record->*member`.
class Record {
 public:
  explicit Record(const std::string& path);
  ~Record();
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  PiUiKVL* get() { return reinterpret_cast<PiUiKVL*>(storage_); }
  const PiUiKVL* get() const { return reinterpret_cast<const PiUiKVL*>(storage_); }

 private:
  alignas(PiUiKVL) unsigned char storage_[sizeof(PiUiKVL)];
};

}  // namespace tmqview
