// The one header of the platform layer that includes <windows.h>, for the Win32 backend files
// (*_win.cc) only. It also gives owning wrappers, so that no early return can leak a handle.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform {

// Owns one handle of a kind described by Traits (its type, its invalid value, how to close it).
template <typename Traits>
class ScopedHandle {
 public:
  using Handle = typename Traits::Handle;

  ScopedHandle() : handle_(Traits::invalid()) {}
  explicit ScopedHandle(Handle handle) : handle_(handle) {}
  ~ScopedHandle() { reset(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;

  Handle get() const { return handle_; }
  Handle* receive() {
    reset();
    return &handle_;
  }
  explicit operator bool() const { return handle_ != Traits::invalid(); }
  void reset() {
    if (handle_ != Traits::invalid()) Traits::close(handle_);
    handle_ = Traits::invalid();
  }

 private:
  Handle handle_;
};

struct FileHandleTraits {
  using Handle = HANDLE;
  static Handle invalid() { return INVALID_HANDLE_VALUE; }
  static void close(Handle handle) { CloseHandle(handle); }
};

struct RegistryKeyTraits {
  using Handle = HKEY;
  static Handle invalid() { return nullptr; }
  static void close(Handle handle) { RegCloseKey(handle); }
};

// A kernel object that its creation gives as null on failure (a mutex, an event, a job).
struct KernelObjectTraits {
  using Handle = HANDLE;
  static Handle invalid() { return nullptr; }
  static void close(Handle handle) { CloseHandle(handle); }
};

using ScopedFileHandle = ScopedHandle<FileHandleTraits>;
using ScopedKernelObject = ScopedHandle<KernelObjectTraits>;
using ScopedRegistryKey = ScopedHandle<RegistryKeyTraits>;

}  // namespace platform
