#include "tests/support/full_disk.h"

#include <string>
#include <vector>

#include <windows.h>
#include <gtest/gtest.h>

#include "tests/support/test_files.h"

namespace testsupport {
namespace {

// The Windows path of a Linux path, as Wine shows it on its drive Z:.
std::string windowsPathOf(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Runs `command` on the Linux side through its shell: true when it ended with status 0 within
// 20 s. Wine gives no process handle of a Unix program to wait on, so the shell writes its
// status into `statusFile` (a Linux path) and the wait is for that file.
bool runUnixShell(const std::string& command, const std::string& statusFile) {
  const std::string windowsStatusFile = windowsPathOf(statusFile);
  removeFile(windowsStatusFile);
  std::string commandLine = "/bin/sh -c \"" + command + "; echo $? > " + statusFile + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  const std::vector<std::string> status = waitForLines(windowsStatusFile, 1, 20000);
  removeFile(windowsStatusFile);
  return status.size() == 1 && status[0] == "0";
}

void fillFolder(const std::string& folder) {
  HANDLE filler = CreateFileA((folder + "\\filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(filler, INVALID_HANDLE_VALUE) << "no filler file in " << folder;
  const std::string block(4096, 'x');
  DWORD written = 0;
  while (WriteFile(filler, block.data(), block.size(), &written, nullptr) && written == block.size()) {
  }
  while (WriteFile(filler, "x", 1, &written, nullptr) && written == 1) {
  }
  CloseHandle(filler);
}

}  // namespace

ScopedFullDisk::ScopedFullDisk(const std::string& name, FullDiskRoom room)
    : unixFolder_("/tmp/tmqtest-" + name + "-" + std::to_string(GetCurrentProcessId())),
      folder_(windowsPathOf(unixFolder_)) {
  makeFolder(folder_);
  mounted_ = runUnixShell(std::string("mount -t tmpfs -o ") + fullDiskMountOptions(room) + " tmpfs " + unixFolder_,
                          unixFolder_ + ".status");
  if (mounted_) fillFolder(folder_);
}

ScopedFullDisk::~ScopedFullDisk() {
  if (mounted_) {
    EXPECT_TRUE(runUnixShell("umount " + unixFolder_, unixFolder_ + ".status")) << "umount " << unixFolder_;
  }
  RemoveDirectoryA(folder_.c_str());
}

}  // namespace testsupport
