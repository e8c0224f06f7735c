// PiUiKVL: one system shortcut file and, in memory, the six values it stores.
//
// The file is an INI file with one section "QRDALSYSTEM" and the keys "QRDALENV", "SystemName",
// "DefaultView", "OtherViewCmd", "OtherViewMenu" and "T7KProfile", read and written with the
// platform's private-profile operations. The file path itself is not stored in the file.
//
// The class is exported by ordinal with all its members, its virtual-function table included,
// and callers construct records themselves, on the stack or the heap: the layout below is part
// of the contract. Members are noexcept, like every export of the module.
//
// Deriving from PiUiKVL is not supported: its base-object constructors and destructor are not
// exported, and its layout is the whole object's. It is not marked final, since a caller would
// then delete a record through the deleting destructor directly, which is not exported either.
//
// Text fields keep the text and the firstAttribute of what their setter (or the path
// constructor) was given; their secondAttribute is always 1. Getters return copies.
#pragma once

#include <cstdint>

#include "tmquivw/pi_string.h"

// Visible outside a shared object built with hidden visibility (ELF); PE exports come from the
// .def file alone.
#pragma GCC visibility push(default)

class PiUiKVL {
 public:
  PiUiKVL() noexcept;  // every text empty, default view 1
  explicit PiUiKVL(const PiString& fileName) noexcept;
  PiUiKVL(const PiUiKVL& other) noexcept;  // all seven fields, texts with both attributes
  virtual ~PiUiKVL() noexcept;
  // Copies all seven fields, each text with its firstAttribute; nothing when given itself.
  PiUiKVL& operator=(const PiUiKVL& other) noexcept;

  // 1 when the file paths are equal, ignoring the case of ASCII letters, else 0. No other
  // field counts, and paths are not normalised.
  int32_t operator==(const PiUiKVL& other) const noexcept;
  int32_t operator!=(const PiUiKVL& other) const noexcept;

  void setFileName(const PiString& fileName) noexcept;
  PiString getFileName() const noexcept;
  void setEnvironment(const PiString& environment) noexcept;
  PiString getEnvironment() const noexcept;
  void setSystemName(const PiString& systemName) noexcept;
  PiString getSystemName() const noexcept;
  // Stored unchanged, 0 included.
  void setDefaultView(int32_t defaultView) noexcept;
  int32_t getDefaultView() const noexcept;
  // Leading white space, an optional sign, then decimal digits (wrapping at 32 bits); no number, or
  // 0, gives 1.
  void setDefaultViewText(const PiString& text) noexcept;
  // The default view as unsigned decimal text, in full.
  PiString getDefaultViewText() const noexcept;
  void setOtherViewCmd(const PiString& otherViewCmd) noexcept;
  PiString getOtherViewCmd() const noexcept;
  void setOtherViewMenu(const PiString& otherViewMenu) noexcept;
  PiString getOtherViewMenu() const noexcept;
  void setEmulatorProfile(const PiString& emulatorProfile) noexcept;
  PiString getEmulatorProfile() const noexcept;

  // readValue, load and save take the file path where the private-profile operations open it (a
  // name without a folder lies in the Windows folder); a path that passes 259 characters there
  // names nothing: readValue gives its default, load 2 (the record reset), save 206. So does a
  // path whose last part names a device (isPlainFileName's device stems, with or without an
  // extension) where the platform has such devices (Windows; on POSIX they are plain files),
  // except that save gives 123 (kErrorInvalidName) and writes nothing; an empty path makes save
  // give 5 (kErrorAccessDenied), as the Windows write does.
  // One key of the file's section, at most 511 characters; `defaultText`, cut to its first 511
  // characters, when the file, the section or the key is missing.
  PiString readValue(const char* key, const char* defaultText) const noexcept;
  // Fills the record from the file: 0. When nothing exists at the file path, the record is
  // reset to a default-constructed one (its path included) and the result is 2. Something there
  // that does not open for reading gives the platform's error code (a folder 5, a file held
  // without sharing 32) and leaves the record as it was.
  uint32_t load() noexcept;
  // Checks every value, then writes the six keys in order and stops at the first write that
  // fails: 0, or the platform's error code of that write. A value holding CR or LF, or of 32,767
  // characters or more as written (the platform's write would drop it: Wine's reports success
  // and stores no key), refuses the whole save with 87 before any write; every shorter one is
  // written, though load gives back only its first 511 characters, so a loaded record always
  // saves again. A value the read would trim or unquote is written in one more pair of double
  // quotes, so that load gives it back as it was.
  uint32_t save() const noexcept;

 private:
  PiString fileName_;
  PiString environment_;
  PiString systemName_;
  int32_t defaultView_;
  PiString otherViewCmd_;
  PiString otherViewMenu_;
  PiString emulatorProfile_;
};

#pragma GCC visibility pop

#if defined(__i386__) && defined(__MINGW32__)
// The size other modules were built against (g++ 12, 32-bit Windows): the table pointer, six
// texts and the default view. Field offsets are pinned by the record tests (offsetof does not
// apply to a class with a virtual function).
static_assert(sizeof(PiUiKVL) == 200, "PiUiKVL layout changed");
#endif
