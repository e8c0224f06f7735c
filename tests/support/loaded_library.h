// A shared library loaded from a given file for the life of the object, and its entries: by
// number on Windows, where the suite's libraries export by ordinal alone, and by name on POSIX,
// where ELF binds by name.
#pragma once

#include <string>

namespace testsupport {

class LoadedLibrary {
 public:
  explicit LoadedLibrary(const std::string& path);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  // The entry of `ordinal` (Windows) or `name` (POSIX); null when there is none.
  void* entry(int ordinal, const char* name) const;

 private:
  void* handle_;
};

}  // namespace testsupport
