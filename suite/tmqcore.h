// The suite's core library, tmqcore.dll, as this module binds it: by ordinal only, through an
// import library made from tmqcore.def. The stand-in in standins/tmqcore is built from the same
// header and .def file, so both sides agree on every number and signature by construction.
//
// Plain functions use the C calling convention; the trace stream's members use the compiler's
// default for members (thiscall on 32-bit Windows). Where a status is returned, 0 is success.
#pragma once

#include <cstdint>
#include <ostream>

// The trace stream. A line is one chain of insertions closed by a manipulator; what the library
// does with the lines is its own business. The object holds one pointer to the library's state,
// so a module can give it static storage of a fixed size.
class TraceStream {
 public:
  TraceStream(const char* product, const char* component, int32_t level);  // @1002
  ~TraceStream();                                                          // @1004
  TraceStream& operator<<(const char* text);                               // @1022
  TraceStream& operator<<(int32_t value);                                  // @1025
  TraceStream& operator<<(uint32_t value);                                 // @1030
  TraceStream& operator<<(std::ostream& (*manipulator)(std::ostream&));    // @1036

  TraceStream(const TraceStream&) = delete;
  TraceStream& operator=(const TraceStream&) = delete;

 private:
  struct State;
  State* state_;
};

#if defined(__i386__) && defined(__MINGW32__)
static_assert(sizeof(TraceStream) == 4, "TraceStream must stay one pointer");
#endif

// The core library's numbered settings and items that this module reads.
constexpr int32_t kSettingSuiteEmulator = 17;  // 1: the emulator is the one installed with the suite
constexpr int32_t kSettingOption7 = 7;
constexpr int32_t kItemSystemShortcuts = 4001;  // availability of desktop shortcut creation

// Handle of a host-system object (ordinals 17, 166, 46, 19).
using TmqSystemHandle = uint32_t;

extern "C" {

// @1984: reads a numbered setting into *value.
int32_t tmqReadSetting(int32_t settingNumber, int32_t* value);
// @1947: the suite's install directory, no trailing backslash. `buffer` arrives zero-filled and
// *length holds its size.
int32_t tmqGetInstallDirectory(char* buffer, uint32_t* length);
// @1948: the folder of the message module, no trailing backslash; buffer contract as @1947.
int32_t tmqGetMessageModuleDirectory(char* buffer, uint32_t* length);
// @1941: nonzero when the numbered item is available.
int32_t tmqIsAvailable(int32_t item);
// @17: opens the object of a host system.
int32_t tmqOpenSystem(const char* systemName, TmqSystemHandle* handle);
// @166: a call on an open system object (the module passes 0, handle, 0).
int32_t tmqCallSystem(int32_t first, TmqSystemHandle handle, int32_t third);
// @46: a flag of an open system object; *flag is preset to 0 by the caller.
int32_t tmqQuerySystemFlag(TmqSystemHandle handle, int32_t* flag);
// @19: releases a system object opened by @17.
void tmqReleaseSystem(TmqSystemHandle handle);
// @1452: shows a message box (owner may be null).
int32_t tmqMessageBox(void* owner, const char* text, const char* caption, uint32_t style);

}  // extern "C"
