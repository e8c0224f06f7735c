// A program that the native process tests start: it writes what it was started with (its
// arguments, working directory, parent, session, open descriptors and where they lead, its
// blocked and ignored signals as /proc/self/status gives them) into the file that TMQ_PROBE_LOG
// names, whole (written beside it, then renamed). With TMQ_PROBE_RELEASE set it then waits, at
// most a minute, until that file exists, so that a test can show that the start did not wait
// for it.
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  const char* log = std::getenv("TMQ_PROBE_LOG");
  if (log == nullptr) return 2;
  std::string text;
  for (int i = 0; i < argc; ++i) text += std::string("arg=") + argv[i] + "\n";
  char folder[PATH_MAX] = {};
  text += std::string("cwd=") + (getcwd(folder, sizeof folder) ? folder : "?") + "\n";
  text += "ppid=" + std::to_string(getppid()) + "\n";
  text += "pid=" + std::to_string(getpid()) + "\n";
  text += "sid=" + std::to_string(getsid(0)) + "\n";
  DIR* descriptors = opendir("/proc/self/fd");
  if (descriptors != nullptr) {
    const int own = dirfd(descriptors);
    while (const dirent* entry = readdir(descriptors)) {
      if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
      char target[PATH_MAX] = {};
      const std::string link = std::string("/proc/self/fd/") + entry->d_name;
      const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
      text += std::string("fd=") + entry->d_name + " " + (length > 0 ? target : "?") + "\n";
    }
    closedir(descriptors);
  }
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
      const std::string field(line);
      if (field.rfind("SigBlk:", 0) == 0 || field.rfind("SigIgn:", 0) == 0) text += field;
    }
    std::fclose(status);
  }
  const std::string partial = std::string(log) + ".partial";
  FILE* file = std::fopen(partial.c_str(), "w");
  if (file == nullptr) return 3;
  std::fputs(text.c_str(), file);
  std::fclose(file);
  std::rename(partial.c_str(), log);

  const char* release = std::getenv("TMQ_PROBE_RELEASE");
  for (int waited = 0; release != nullptr && waited < 600 && access(release, F_OK) != 0; ++waited) usleep(100000);
  return 0;
}
