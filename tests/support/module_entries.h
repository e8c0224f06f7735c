// The module's entries as a caller of another module reaches them, and the calls that a caller's
// compiler makes of a class's constructors and destructor. On Windows an entry is found by its
// number alone (the export table has no names); on POSIX, where ELF binds by name, by the name
// that module/tmquivw.def gives the number, the one contract of both.
#pragma once

namespace testsupport {

// The entry at `ordinal` of the loaded module, or null when there is none.
void* moduleEntry(int ordinal);

// A constructor or destructor entry called on `object` as the compiler calls members: on Windows
// (i686) with the object in a register (thiscall), on POSIX (x86-64) as the first argument.
void callMember(void* entry, void* object);
void callMember(void* entry, void* object, const void* argument);

}  // namespace testsupport
