// tmquivw_bench_linux: PiUiKVL::load and save of libtmquivw.so, bound as a caller binds it, timed
// in-process against the system calls that their work cannot do without: the load of shortcut
// files of 0 to 100,000 other lines (one other section, or a header every eight lines) in both
// states of glibc's heap (its mmap threshold risen, as this process leaves it, and pinned at its
// default in a copy of the bench started with GLIBC_TUNABLES), the save of files of 0 to 10,000
// other lines and a save in a folder of 10,000 other files; a load of a large file with lone CR
// line ends against the same file with LF; and the registry file reader's time and memory on the
// largest file it reads. Min and median over rounds; each row says whether its median is within
// its bound.
//
//   tmquivw_bench_linux [--rounds N]
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/grown_shortcut.h"
#include "bench/rounds.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tmquivw/tmquivw.h"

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
int rowsOutOfBound = 0;

void printVerdict(double ratio, double bound) {
  const bool within = ratio <= bound;
  if (!within) ++rowsOutOfBound;
  std::printf(" %.1f | %s |\n", bound, within ? "yes" : "no");
  std::fflush(stdout);
}

// One table row: the medians per call of the rounds, the ratio module/floor as its minimum and
// median, the bound of the median and whether it holds.
void printRow(const std::string& name, const std::function<void()>& module, const std::function<void()>& floor,
              double bound) {
  const bench::RoundResult result =
      bench::runRounds([&](int iterations) { return timePerCall(module, iterations); },
                       [&](int iterations) { return timePerCall(floor, iterations); }, roundSettings);
  std::printf("| %s | %.1f | %.1f | %.3f | %.3f |", name.c_str(), result.moduleMicroseconds, result.floorMicroseconds,
              result.ratioMin, result.ratioMedian);
  printVerdict(result.ratioMedian, bound);
}

// The microseconds of one call made in a child, or nothing when it had not ended after
// `limitSeconds` (the child is then killed): an engine that is far off its bound is shown so
// without a bench run of minutes.
std::optional<double> oneCallWithin(const std::function<void()>& call, double limitSeconds) {
  const double start = nowMicroseconds();
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    call();
    _exit(0);
  }
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (nowMicroseconds() - start > limitSeconds * 1e6) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return std::nullopt;
    }
    usleep(2000);
  }
  return nowMicroseconds() - start;
}

// The floors, the system calls that the work needs and nothing else. A load: one open, one fstat,
// one read of the whole file, one close. A durable save: the new bytes written into a new file,
// flushed, renamed over the old one, the folder flushed.
//
// The raw read reads into a buffer that starts on a page, as the engine's does: the kernel's
// copy into one that starts a few bytes into a page runs several times slower on some
// processors, which would flatter the module.
class RawReader {
 public:
  std::string_view read(const char* path) {
    size_t got = 0;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat status;
    if (fstat(fd, &status) == 0) {
      const size_t size = static_cast<size_t>(status.st_size);
      if (size > capacity_) {
        bytes_.reset(static_cast<char*>(::operator new[](size, kPage)));
        capacity_ = size;
      }
      const ssize_t count = ::read(fd, bytes_.get(), size);
      got = count > 0 ? static_cast<size_t>(count) : 0;
    }
    close(fd);
    return std::string_view(bytes_.get(), got);
  }

 private:
  static constexpr std::align_val_t kPage{4096};
  struct PageFree {
    void operator()(char* bytes) const { ::operator delete[](bytes, kPage); }
  };
  std::unique_ptr<char[], PageFree> bytes_;
  size_t capacity_ = 0;
};

// Where the floor's count of brackets goes, so that the compiler keeps the pass that makes it.
volatile size_t bracketsFound = 0;

// The floor of a load: what any reader that finds a section by its header must do, one read of
// the file into a buffer kept across calls and one memchr pass that finds every "[".
class BracketFloor {
 public:
  size_t read(const char* path) {
    const std::string_view bytes = reader_.read(path);
    size_t brackets = 0;
    for (const char* at = bytes.data(); const void* found = std::memchr(at, '[', bytes.data() + bytes.size() - at);
         ++brackets)
      at = static_cast<const char*>(found) + 1;
    return brackets;
  }

 private:
  RawReader reader_;
};

void durableWrite(const std::string& folder, const std::string& temporary, const std::string& path,
                  const std::string& content) {
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  const bool written = write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  fsync(fd);
  close(fd);
  if (written) rename(temporary.c_str(), path.c_str());
  const int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  fsync(folderFd);
  close(folderFd);
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readFile(const std::string& path) {
  RawReader reader;
  return std::string(reader.read(path.c_str()));
}

// Load and save of the grown shortcut files, each against its floor.
int shortcutGrowth(const std::string& root) {
  std::printf(
      "\nLinux: save of a shortcut file that holds other lines too (%d rounds)\n\n"
      "| other lines | module us | floor us | ratio min | ratio median | bound | within |\n"
      "|---|---:|---:|---:|---:|---:|---|\n",
      roundSettings.rounds);
  int failures = 0;
  for (int lines : {0, 100, 1000, 10000}) {
    const std::string path = root + "/grow" + std::to_string(lines) + ".KVL";
    writeFile(path, bench::shortcutWithOtherLines(lines));
    PiUiKVL record{PiString(path.c_str())};
    // The bench times what works: a load or save that fails would time an early return.
    if (record.load() != 0 || std::strcmp(record.getSystemName().text(), "SYS1") != 0) {
      std::fprintf(stderr, "load failed for %s\n", path.c_str());
      ++failures;
      continue;
    }
    // The floor writes the bytes that the module's saves write, into a file of its own.
    const PiString names[] = {PiString("SYS1"), PiString("SYS2")};
    std::string saved[2];
    for (int i : {1, 0}) {
      record.setSystemName(names[i]);
      if (record.save() != 0) ++failures;
      saved[i] = readFile(path);
    }
    if (saved[0] == saved[1] || saved[1].find("SystemName=SYS2") == std::string::npos) {
      std::fprintf(stderr, "save failed for %s\n", path.c_str());
      ++failures;
      continue;
    }
    // A save that changes nothing leaves the file alone: each one here changes a value.
    const std::string floorPath = root + "/floor" + std::to_string(lines) + ".KVL";
    const std::string temporary = root + "/.floor.tmp";
    writeFile(floorPath, saved[0]);
    int next = 0, floorNext = 0;
    printRow(
        "save, " + std::to_string(lines),
        [&] {
          record.setSystemName(names[next ^= 1]);
          record.save();
        },
        [&] { durableWrite(root, temporary, floorPath, saved[floorNext ^= 1]); }, 1.3);
  }
  return failures;
}

// One load row's module median and its median ratio to the floor, by the row's name, for the
// comparison of the heap states.
struct LoadMedian {
  std::string row;
  double microseconds;
  double ratio;
};

// The load of the grown shortcut files against the floor. At 0 lines the floor is a few
// microseconds of system calls, and the row states the record's own work beside it: the load's
// time less that of the engine's read of the same six keys.
int loadTable(const std::string& root, const char* heapState, std::vector<LoadMedian>& medians) {
  std::printf(
      "Linux: load of a shortcut file that holds other lines too, %s (%d rounds)\n\n"
      "| file | module us | floor us | ratio min | ratio median | bound | within |\n"
      "|---|---:|---:|---:|---:|---:|---|\n",
      heapState, roundSettings.rounds);
  const struct {
    const char* name;
    std::string (*text)(int);
    std::vector<int> sizes;
  } kinds[] = {{"one other section", bench::shortcutWithOtherLines, {0, 1000, 10000, 100000}},
               {"a header every 8 lines", bench::shortcutWithSections, {1000, 10000, 100000}}};
  int failures = 0;
  for (const auto& kind : kinds) {
    for (const int lines : kind.sizes) {
      const std::string path = root + "/load" + std::to_string(lines) + ".KVL";
      writeFile(path, kind.text(lines));
      PiUiKVL record{PiString(path.c_str())};
      if (record.load() != 0 || std::strcmp(record.getSystemName().text(), "SYS1") != 0) {
        std::fprintf(stderr, "load failed for %s\n", path.c_str());
        ++failures;
        continue;
      }
      BracketFloor floor;
      const bench::RoundResult result = bench::runRounds(
          [&](int iterations) { return timePerCall([&] { record.load(); }, iterations); },
          [&](int iterations) { return timePerCall([&] { bracketsFound = floor.read(path.c_str()); }, iterations); },
          roundSettings);
      const std::string row = std::to_string(lines) + " lines, " + kind.name;
      medians.push_back({row, result.moduleMicroseconds, result.ratioMedian});
      std::printf("| %s | %.1f | %.1f | %.3f | %.3f |", row.c_str(), result.moduleMicroseconds,
                  result.floorMicroseconds, result.ratioMin, result.ratioMedian);
      if (lines > 0) {
        printVerdict(result.ratioMedian, 1.3);
        continue;
      }
      char buffers[6][512];
      platform::ProfileRead reads[6];
      const char* keys[] = {"QRDALENV", "SystemName", "DefaultView", "OtherViewCmd", "OtherViewMenu", "T7KProfile"};
      for (int i = 0; i < 6; ++i) reads[i] = {keys[i], "", buffers[i], sizeof buffers[i], 0};
      const bench::RoundResult engine = bench::runRounds(
          [&](int iterations) { return timePerCall([&] { record.load(); }, iterations); },
          [&](int iterations) {
            return timePerCall([&] { platform::readProfileStrings("QRDALSYSTEM", reads, 6, path.c_str()); },
                               iterations);
          },
          roundSettings);
      std::printf(" - | the record's own work: %.1f us of the %.1f |\n",
                  engine.moduleMicroseconds - engine.floorMicroseconds, engine.moduleMicroseconds);
    }
  }
  return failures;
}

// The same load rows in a copy of this program whose heap keeps glibc's mmap threshold at its
// default (GLIBC_TUNABLES is read at a program's start): it prints its table, and its medians
// come back through a pipe. Then each row's time in the two heap states, and how far apart they
// stand: as the two tables run one after the other on a machine whose load may change between
// them, the row compares each state's ratio to its floor (the floor's buffer is kept, so its time
// does not depend on the heap); bound 1.1.
int heapStates(const std::vector<LoadMedian>& risen) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return 1;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    setenv("GLIBC_TUNABLES", "glibc.malloc.mmap_threshold=131072", 1);
    const std::string rounds = std::to_string(roundSettings.rounds), fd = std::to_string(pipeEnds[1]);
    execl("/proc/self/exe", "tmquivw_bench_linux", "--rounds", rounds.c_str(), "--pinned-load-table", fd.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string reported;
  char chunk[4096];
  for (ssize_t got; (got = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) reported.append(chunk, got);
  close(pipeEnds[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "the bench with the mmap threshold pinned failed\n");
    return 1;
  }
  // The copy's rows out of their bound count with this process's.
  const std::string outOfBound = "out of bound\t";
  if (reported.rfind(outOfBound, 0) == 0) rowsOutOfBound += std::atoi(reported.c_str() + outOfBound.size());
  std::printf(
      "\nLinux: load in the two heap states, the mmap threshold risen against pinned at 128 KiB (%d rounds)\n\n"
      "| file | risen us | pinned us | ratio to floor, risen | pinned | apart | bound | within |\n"
      "|---|---:|---:|---:|---:|---:|---:|---|\n",
      roundSettings.rounds);
  int failures = 0;
  for (const LoadMedian& row : risen) {
    const size_t at = reported.find(row.row + "\t");
    if (at == std::string::npos) {
      ++failures;
      continue;
    }
    char* end = nullptr;
    const double pinned = std::strtod(reported.c_str() + at + row.row.size() + 1, &end);
    const double pinnedRatio = std::strtod(end, nullptr);
    const double apart = std::max(pinnedRatio, row.ratio) / std::min(pinnedRatio, row.ratio);
    std::printf("| %s | %.1f | %.1f | %.3f | %.3f | %.3f |", row.row.c_str(), row.microseconds, pinned, row.ratio,
                pinnedRatio, apart);
    printVerdict(apart, 1.1);
  }
  return failures;
}

// A save of a shortcut file in a folder that holds 10,000 other files, as a desktop may, against
// the durable floor in the same folder: a save's cost must not grow with the files beside it.
int crowdedFolderSave(const std::string& root) {
  constexpr int kOtherFiles = 10000;
  std::printf(
      "\nLinux: save of a shortcut file in a folder of %d other files (%d rounds)\n\n"
      "| file | module us | floor us | ratio min | ratio median | bound | within |\n"
      "|---|---:|---:|---:|---:|---:|---|\n",
      kOtherFiles, roundSettings.rounds);
  const std::string folder = root + "/crowded";
  fs::create_directory(folder);
  for (int i = 0; i < kOtherFiles; ++i) writeFile(folder + "/other" + std::to_string(i) + ".txt", "");
  const std::string path = folder + "/shortcut.KVL";
  writeFile(path, bench::shortcutWithOtherLines(0));
  PiUiKVL record{PiString(path.c_str())};
  if (record.load() != 0) {
    std::fprintf(stderr, "load failed for %s\n", path.c_str());
    return 1;
  }
  const PiString names[] = {PiString("SYS1"), PiString("SYS2")};
  std::string saved[2];
  for (int i : {1, 0}) {
    record.setSystemName(names[i]);
    if (record.save() != 0) {
      std::fprintf(stderr, "save failed for %s\n", path.c_str());
      return 1;
    }
    saved[i] = readFile(path);
  }
  // The floor writes the bytes that the module's saves write, into a file of its own beside them.
  const std::string floorPath = folder + "/floor.KVL";
  writeFile(floorPath, saved[0]);
  int next = 0, floorNext = 0;
  printRow(
      "save beside 10,000 files",
      [&] {
        record.setSystemName(names[next ^= 1]);
        record.save();
      },
      [&] { durableWrite(folder, folder + "/.floor.tmp", floorPath, saved[floorNext ^= 1]); }, 1.3);
  return 0;
}

// The system's section first, its own keys behind about 6 MB of other keys in it, every line
// ended by `lineEnd`.
std::string largeShortcut(const char* lineEnd) {
  std::string text = std::string("[QRDALSYSTEM]") + lineEnd;
  for (int i = 0; text.size() < 6000000; ++i)
    text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + lineEnd;
  for (const char* line :
       {"QRDALENV=E", "SystemName=SYS1", "DefaultView=3", "OtherViewCmd=", "OtherViewMenu=", "T7KProfile="})
    text += std::string(line) + lineEnd;
  return text;
}

// A load of the file with lone CR line ends against one of the same file with LF.
int lineEndKinds(const std::string& root) {
  std::printf(
      "\nLinux: load of a 6 MB shortcut file with lone CR line ends against the same with LF (%d rounds)\n\n"
      "| file | CR us | LF us | ratio min | ratio median | bound | within |\n"
      "|---|---:|---:|---:|---:|---:|---|\n",
      roundSettings.rounds);
  const std::string crPath = root + "/large_cr.KVL", lfPath = root + "/large_lf.KVL";
  writeFile(crPath, largeShortcut("\r"));
  writeFile(lfPath, largeShortcut("\n"));
  PiUiKVL cr{PiString(crPath.c_str())}, lf{PiString(lfPath.c_str())};
  if (lf.load() != 0 || std::strcmp(lf.getSystemName().text(), "SYS1") != 0) {
    std::fprintf(stderr, "load failed for %s\n", lfPath.c_str());
    return 1;
  }
  // One call first, in a child: rounds of calls of a second or more would take minutes, and such
  // a call is already far off the bound, so the row gives that call alone.
  constexpr double kLimitSeconds = 10, kRoundsBelowSeconds = 1;
  const std::optional<double> once = oneCallWithin([&] { cr.load(); }, kLimitSeconds);
  if (!once || *once > kRoundsBelowSeconds * 1e6) {
    const double lfMicroseconds = timePerCall([&] { lf.load(); }, 3);
    const char* over = once ? "" : "over ";
    const double crMicroseconds = once ? *once : kLimitSeconds * 1e6;
    const double ratio = crMicroseconds / lfMicroseconds;
    std::printf("| 6 MB, one call | %s%.1f | %.1f | %s%.3f | %s%.3f |", over, crMicroseconds, lfMicroseconds, over,
                ratio, over, ratio);
    printVerdict(ratio, 1.2);
    return 0;
  }
  if (cr.load() != 0 || std::strcmp(cr.getSystemName().text(), "SYS1") != 0) {
    std::fprintf(stderr, "load failed for %s\n", crPath.c_str());
    return 1;
  }
  printRow(
      "6 MB", [&] { cr.load(); }, [&] { lf.load(); }, 1.2);
  return 0;
}

size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The most memory a child holds above what it held at its start, while it reads `path`; nothing
// when it could not be measured or the value was not read.
std::optional<double> peakBytesOfOneRead(const std::string& path) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const size_t base = residentBytes();
    char buffer[64];
    setenv("TMQ_REGISTRY_FILE", path.c_str(), 1);
    const platform::RegistryRead read = platform::readRegistryValue(
        platform::RegistryRoot::LocalMachine, "Software\\T", "Last", platform::kRegistryRead, buffer, sizeof buffer);
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024 - static_cast<double>(base);
    if (read.valueRead && write(pipeEnds[1], &peak, sizeof peak) != sizeof peak) _exit(1);
    _exit(0);
  }
  close(pipeEnds[1]);
  double peak = 0;
  const bool got = child > 0 && ::read(pipeEnds[0], &peak, sizeof peak) == sizeof peak;
  close(pipeEnds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return got ? std::optional<double>(peak) : std::nullopt;
}

std::string utf16(const std::string& text) {
  std::string bytes;
  for (const char c : text) bytes += {c, '\0'};
  return bytes;
}

// The registry file reader on files of the largest size it reads, against one raw read of the
// same file; and the most memory one read holds above the process's own, against the file's size.
int registryReader(const std::string& root) {
  std::printf(
      "\nLinux: the registry file reader on 16 MiB files, the value asked for on the last line (%d rounds)\n\n"
      "| file | read us | raw read us | ratio min | ratio median | peak MiB above base | peak / file size | "
      "bound | within |\n|---|---:|---:|---:|---:|---:|---:|---:|---|\n",
      roundSettings.rounds);
  constexpr size_t kSize = size_t{16} * 1024 * 1024 - 64;
  const std::string header = "Windows Registry Editor Version 5.00\r\n[HKEY_LOCAL_MACHINE\\Software\\T]\r\n";
  const std::string last = "\"Last\"=\"at the end\"\r\n";
  std::string blanks = header + std::string(kSize - header.size() - last.size(), '\n') + last;
  std::string values = header;
  for (int i = 0; values.size() + 40 + last.size() < kSize; ++i)
    values += "\"Name" + std::to_string(i) + "\"=\"value " + std::to_string(i) + "\"\r\n";
  values += last;
  std::string wideValues = "\xFF\xFE" + utf16(values.substr(0, values.size() / 2));
  wideValues += utf16("\r\n" + last);
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {{"blank lines, LF", std::move(blanks)},
               {"value lines, CR LF", std::move(values)},
               {"value lines, UTF-16", std::move(wideValues)}};
  int failures = 0;
  for (const auto& file : files) {
    const std::string path = root + "/registry.reg";
    writeFile(path, file.bytes);
    const std::optional<double> peak = peakBytesOfOneRead(path);
    if (!peak) {
      std::fprintf(stderr, "the registry file reader did not read the value from %s (%s)\n", path.c_str(), file.name);
      ++failures;
      continue;
    }
    setenv("TMQ_REGISTRY_FILE", path.c_str(), 1);
    char buffer[64];
    RawReader reader;
    const bench::RoundResult result = bench::runRounds(
        [&](int iterations) {
          return timePerCall(
              [&] {
                platform::readRegistryValue(platform::RegistryRoot::LocalMachine, "Software\\T", "Last",
                                            platform::kRegistryRead, buffer, sizeof buffer);
              },
              iterations);
        },
        [&](int iterations) { return timePerCall([&] { reader.read(path.c_str()); }, iterations); }, roundSettings);
    const double ofFileSize = *peak / static_cast<double>(file.bytes.size());
    std::printf("| %s | %.1f | %.1f | %.3f | %.3f | %.1f | %.2f |", file.name, result.moduleMicroseconds,
                result.floorMicroseconds, result.ratioMin, result.ratioMedian, *peak / (1024 * 1024), ofFileSize);
    printVerdict(ofFileSize, 2.0);
    unsetenv("TMQ_REGISTRY_FILE");
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  int pinnedReport = -1;  // the pipe of the copy started for the pinned heap state
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      roundSettings.rounds = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--pinned-load-table") == 0 && i + 1 < argc) {
      pinnedReport = std::atoi(argv[++i]);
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
  std::vector<LoadMedian> medians;
  if (pinnedReport >= 0) {
    std::printf("\n");
    const int failures = loadTable(root, "the mmap threshold pinned at 128 KiB", medians);
    fs::remove_all(root);
    std::string report = "out of bound\t" + std::to_string(rowsOutOfBound) + "\n";
    for (const LoadMedian& row : medians)
      report += row.row + "\t" + std::to_string(row.microseconds) + " " + std::to_string(row.ratio) + "\n";
    const bool sent = write(pinnedReport, report.data(), report.size()) == static_cast<ssize_t>(report.size());
    std::fflush(stdout);
    return failures == 0 && sent ? 0 : 1;
  }
  // A long-running caller's heap may have freed a large block: glibc then maps no request below
  // that block's size anew (its mmap threshold rises), as in most of this bench.
  std::free(std::malloc(4 * 1024 * 1024));
  int failures = loadTable(root, "the mmap threshold risen", medians);
  failures += heapStates(medians);
  failures += shortcutGrowth(root);
  failures += lineEndKinds(root);
  failures += registryReader(root);
  failures += crowdedFolderSave(root);
  fs::remove_all(root);
  std::printf("\n%d of the rows above not within their bound\n", rowsOutOfBound);
  return failures == 0 ? 0 : 1;
}
