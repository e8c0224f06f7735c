// The suite's administration library, tmqad1.dll, as this module binds it: by ordinal only,
// through an import library made from tmqad1.def. The stand-in in standins/tmqad1 is built from
// the same header and .def file, so both sides agree on every number and signature.
//
// It keeps, per host system, the workstation profile recorded for it, and names the template and
// the folder of new per-system profiles. Plain functions use the C calling convention; the
// class's members use the compiler's default for members (thiscall on 32-bit Windows).
#pragma once

#include <cstdint>

#include "platform/limits.h"
#include "tmquivw/pi_string.h"

// Buffers filled by the plain functions hold 260 bytes (the platform's maximum path); no size
// is passed.
constexpr uint32_t kAdministrationPathSize = platform::kMaxPath;

// The per-system profile record. Callers give it storage of their own (on the stack), so its
// size is pinned: it holds a single pointer to the library's state.
class SystemProfileRecord {
 public:
  SystemProfileRecord();   // @10
  ~SystemProfileRecord();  // @22
  // @20: the full path of the profile recorded for the system into `profile`, which stays
  // empty when none is recorded.
  int32_t getProfile(const char* systemName, PiString& profile);
  // @21: records `profilePath` as the system's profile, the one @20 reports from then on.
  int32_t setProfile(const char* systemName, const char* profilePath);

  SystemProfileRecord(const SystemProfileRecord&) = delete;
  SystemProfileRecord& operator=(const SystemProfileRecord&) = delete;

 private:
  struct State;
  State* state_;
};

#if defined(__i386__) && defined(__MINGW32__)
static_assert(sizeof(SystemProfileRecord) == 4, "SystemProfileRecord must stay one pointer");
#endif

// The default-profile type that makes the default profile file the template of new profiles
// (and records nothing); every other value means the emulator's private default profile.
constexpr int32_t kDefaultProfileIsTemplate = 2;

extern "C" {

// @27: the default-profile type into *profileType and the default profile file's path into
// `profileFile` (left as it was when there is none).
int32_t tmqGetDefaultProfile(int32_t* profileType, char* profileFile);
// @23: the folder of new per-system profiles into `directory` (left as it was when there is
// none); *reserved receives a value of the library's own.
int32_t tmqGetProfileDirectory(int32_t* reserved, char* directory);

}  // extern "C"
