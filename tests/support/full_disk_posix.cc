/*
 * Mounts a small tmpfs and writes one file on it until not even a single byte is taken; the
 * destructor detaches the mount before it removes the folder.
 */
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/full_disk.h"

namespace testsupport {
namespace {

void fillFolder(const std::string& folder) {
  std::ofstream filler(folder + "/filler", std::ios::binary);
  const std::string block(4096, 'x');
  while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
  }
  // The failed block leaves the error state set, and put would then write nothing.
  filler.clear();
  while (filler.put('x') && filler.flush()) {
  }
}

}  // namespace

ScopedFullDisk::ScopedFullDisk(const std::string& name, FullDiskRoom room)
    : unixFolder_("/tmp/tmqtest-" + name + "-" + std::to_string(getpid())), folder_(unixFolder_) {
  rmdir(unixFolder_.c_str());
  mkdir(unixFolder_.c_str(), 0777);
  mounted_ = mount("tmpfs", unixFolder_.c_str(), "tmpfs", 0, fullDiskMountOptions(room)) == 0;
  // Without the mount the loop would fill the disk that holds /tmp.
  if (mounted_) fillFolder(folder_);
}

ScopedFullDisk::~ScopedFullDisk() {
  if (mounted_) {
    EXPECT_EQ(umount2(unixFolder_.c_str(), MNT_DETACH), 0) << "umount " << unixFolder_;
  }
  rmdir(unixFolder_.c_str());
}

}  // namespace testsupport
