// tmquivw_bench_linux: PiUiKVL::load and save of libtmquivw.so, bound as a caller binds it,
// timed in-process against a floor of the system calls their behaviour needs on Linux, for a
// shortcut file that holds 0, 100, 1,000 and 10,000 other lines; min and median over rounds.
//
//   tmquivw_bench_linux [--rounds N]
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/grown_shortcut.h"
#include "bench/rounds.h"
#include "module/tmquivw.h"

namespace {

namespace fs = std::filesystem;

double nowMicroseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double timePerCall(const std::function<void()>& call, int iterations) {
  const double start = nowMicroseconds();
  for (int i = 0; i < iterations; ++i) call();
  return (nowMicroseconds() - start) / iterations;
}

bench::RoundSettings roundSettings;

// One table row: the medians per call of the rounds, and the ratio module/floor as its minimum
// and median.
void printRow(const std::string& name, const std::function<void()>& module, const std::function<void()>& floor) {
  const bench::RoundResult result =
      bench::runRounds([&](int iterations) { return timePerCall(module, iterations); },
                       [&](int iterations) { return timePerCall(floor, iterations); }, roundSettings);
  std::printf("| %s | %.1f | %.1f | %.3f | %.3f |\n", name.c_str(), result.moduleMicroseconds, result.floorMicroseconds,
              result.ratioMin, result.ratioMedian);
  std::fflush(stdout);
}

// The floors: what a load and a save cannot do without. A load tests that the file is there,
// opens it once to tell one that cannot be read, and reads it whole once; a save takes the
// folder's lock, reads the file whole once, and replaces it in one step (a new file beside it,
// written, given the old one's permissions, flushed, renamed over it, the folder flushed).
std::string readWhole(const char* path) {
  std::string content;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return content;
  struct stat status;
  if (fstat(fd, &status) == 0) {
    content.resize(static_cast<size_t>(status.st_size));
    const ssize_t got = read(fd, content.data(), content.size());
    content.resize(got > 0 ? static_cast<size_t>(got) : 0);
  }
  close(fd);
  return content;
}

void floorLoad(const char* path, std::string* content) {
  if (access(path, F_OK) != 0) return;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  close(fd);
  *content = readWhole(path);
}

void floorSave(const std::string& folder, const std::string& path) {
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  flock(folderFd, LOCK_EX);
  struct stat status;
  const std::string content = readWhole(path.c_str());
  stat(path.c_str(), &status);
  const std::string temporary = folder + "/.floor.tmp";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  const bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  fchmod(fd, status.st_mode & 07777);
  fsync(fd);
  close(fd);
  if (written) rename(temporary.c_str(), path.c_str());
  fsync(folderFd);
  close(folderFd);
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      roundSettings.rounds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: tmquivw_bench_linux [--rounds N]\n");
      return 2;
    }
  }
  char pattern[] = "/tmp/tmquivw_bench_linux.XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string root = pattern;
  std::printf(
      "Linux: load and save of a shortcut file that holds other lines too (%d rounds)\n\n"
      "| other lines | module us | floor us | ratio min | ratio median |\n|---|---:|---:|---:|---:|\n",
      roundSettings.rounds);
  int failures = 0;
  for (int lines : {0, 100, 1000, 10000}) {
    const std::string path = root + "/grow" + std::to_string(lines) + ".KVL";
    writeFile(path, bench::shortcutWithOtherLines(lines));
    PiUiKVL record{PiString(path.c_str())};
    // The bench times what works: a load or save that fails would time an early return.
    if (record.load() != 0 || record.save() != 0 || std::strcmp(record.getSystemName().text(), "SYS1") != 0) {
      std::fprintf(stderr, "load or save failed for %s\n", path.c_str());
      ++failures;
      continue;
    }
    std::string content;
    printRow(
        "load, " + std::to_string(lines), [&] { record.load(); }, [&] { floorLoad(path.c_str(), &content); });
    // A save that changes nothing leaves the file alone: each one here changes a value.
    const PiString names[] = {PiString("SYS1"), PiString("SYS2")};
    int next = 0;
    printRow(
        "save, " + std::to_string(lines),
        [&] {
          record.setSystemName(names[next ^= 1]);
          record.save();
        },
        [&] { floorSave(root, path); });
  }
  fs::remove_all(root);
  return failures == 0 ? 0 : 1;
}
