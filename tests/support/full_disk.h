// A full disk: a 64 KiB tmpfs mounted on a folder below /tmp, which needs root. Under Wine it is
// mounted through /bin/sh (Wine starts Unix programs too); Wine's own private-profile writes
// report success on one, so the module's own writes must find it.
#pragma once

#include <string>

namespace testsupport {

// Mounts the tmpfs on /tmp/tmqtest-NAME-PID and fills it with one file, so that not one more
// byte can be written while an empty file can still be created (tmpfs counts files apart from
// their bytes). At destruction the tmpfs is unmounted (the test fails when it cannot be) and
// its folder removed.
class ScopedFullDisk {
 public:
  explicit ScopedFullDisk(const std::string& name);
  ~ScopedFullDisk();
  ScopedFullDisk(const ScopedFullDisk&) = delete;
  ScopedFullDisk& operator=(const ScopedFullDisk&) = delete;

  // False when the tmpfs could not be mounted (the test is then to be skipped).
  bool mounted() const { return mounted_; }
  // The folder as the module names it (under Wine Z:\tmp\…).
  const std::string& folder() const { return folder_; }

 private:
  std::string unixFolder_;
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace testsupport
