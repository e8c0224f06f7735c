/*
 * Finds entries by ordinal in the tmquivw.dll already loaded and calls members as thiscall
 * functions.
 */
#include "tests/support/module_entries.h"

#include <windows.h>

namespace testsupport {

void* moduleEntry(int ordinal) {
  // GetModuleHandleA takes no reference, so the entry is valid while others keep the DLL loaded.
  return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("tmquivw.dll"), MAKEINTRESOURCEA(ordinal)));
}

void callMember(void* entry, void* object) { reinterpret_cast<void(__attribute__((thiscall))*)(void*)>(entry)(object); }

void callMember(void* entry, void* object, const void* argument) {
  reinterpret_cast<void(__attribute__((thiscall))*)(void*, const void*)>(entry)(object, argument);
}

}  // namespace testsupport
