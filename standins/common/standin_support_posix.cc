// The stand-ins' platform part on POSIX.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "standins/common/standin_support.h"

namespace standin {

Lock::Lock() : lock_(new std::mutex) {}

Lock::~Lock() { delete static_cast<std::mutex*>(lock_); }

void Lock::lock() { static_cast<std::mutex*>(lock_)->lock(); }

void Lock::unlock() { static_cast<std::mutex*>(lock_)->unlock(); }

namespace {

std::string folderOf(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::string folderOfModuleContaining(const void* address) {
  Dl_info info = {};
  if (!dladdr(address, &info) || !info.dli_fname) return std::string();
  char resolved[PATH_MAX];
  return realpath(info.dli_fname, resolved) ? folderOf(resolved) : folderOf(info.dli_fname);
}

std::string environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : std::string();
}

std::string userFolder(UserFolder kind, const void*) {
  const bool state = kind == UserFolder::kState;
  std::string base = environmentValue(state ? "XDG_STATE_HOME" : "XDG_CONFIG_HOME");
  if (base.empty() || base[0] != '/') {
    const std::string home = environmentValue("HOME");
    if (home.empty() || home[0] != '/') return std::string();
    base = home + (state ? "/.local/state" : "/.config");
  }
  return base + "/tmquivw";
}

bool pathExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void createFolder(const std::string& path) { mkdir(path.c_str(), 0700); }

void appendLine(const std::string& path, const std::string& line) {
  if (path.empty()) return;
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (file < 0) return;
  // O_APPEND finds the end for each write; the lock keeps a short write of one process from
  // being followed by another's line.
  if (flock(file, LOCK_EX) == 0) {
    const std::string text = line + "\r\n";
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t written = write(file, text.data() + done, text.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) break;
      done += static_cast<size_t>(written);
    }
  }
  close(file);
}

uint64_t currentThreadId() { return static_cast<uint64_t>(gettid()); }

// A library has no window of its own to show a box in, and a box would hold a headless run: the
// core library records it instead, as with [MessageBox] Show=0.
bool showMessageBox(void*, const char*, const char*, uint32_t, int32_t*) { return false; }

}  // namespace standin
