/*
 * Turns an ordinal into a name by reading the .def file, then looks that name up in the library
 * already loaded.
 */
#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/module_entries.h"
#include "tests/support/test_files.h"

namespace testsupport {
namespace {

// The name that the .def gives `ordinal` ("name @N ..." lines), or "" when none does.
std::string nameOfOrdinal(int ordinal) {
  std::istringstream lines(readTextFile(TMQ_MODULE_DEF));
  const std::string number = "@" + std::to_string(ordinal);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, at;
    // The second word is compared whole, so @1 does not match a line with @12; a line starting
    // with ; is skipped.
    if (words >> name >> at && name[0] != ';' && at == number) return name;
  }
  return std::string();
}

}  // namespace

void* moduleEntry(int ordinal) {
  const std::string name = nameOfOrdinal(ordinal);
  // RTLD_NOLOAD gives null when the library is not loaded yet, and otherwise takes a reference,
  // which dlclose below gives back.
  void* module = dlopen("libtmquivw.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (name.empty() || module == nullptr) return nullptr;
  void* entry = dlsym(module, name.c_str());
  dlclose(module);
  return entry;
}

void callMember(void* entry, void* object) { reinterpret_cast<void (*)(void*)>(entry)(object); }

void callMember(void* entry, void* object, const void* argument) {
  reinterpret_cast<void (*)(void*, const void*)>(entry)(object, argument);
}

}  // namespace testsupport
