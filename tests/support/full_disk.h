// A full disk: a 64 KiB tmpfs mounted on a folder below /tmp, which needs root. Under Wine it is
// mounted through /bin/sh (Wine starts Unix programs too); Wine's own private-profile writes
// report success on one, so the module's own writes must find it.
#pragma once

#include <string>

namespace testsupport {

// What a full disk still takes: tmpfs counts files apart from their bytes.
enum class FullDiskRoom { kAnEmptyFile, kNoNewFile };

// The tmpfs's options: 64 KiB, and for kNoNewFile two files, its root folder and the filler.
inline const char* fullDiskMountOptions(FullDiskRoom room) {
  return room == FullDiskRoom::kNoNewFile ? "size=64k,nr_inodes=2" : "size=64k";
}

// Mounts the tmpfs on /tmp/tmqtest-NAME-PID and fills it with one file, so that not one more
// byte can be written; an empty file can still be created, or with kNoNewFile not even that.
// At destruction the tmpfs is unmounted (the test fails when it cannot be) and its folder
// removed.
class ScopedFullDisk {
 public:
  explicit ScopedFullDisk(const std::string& name, FullDiskRoom room = FullDiskRoom::kAnEmptyFile);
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
