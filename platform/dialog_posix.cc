#include "platform/dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/limits.h"
#include "platform/posix_support.h"

namespace platform {

namespace {

constexpr char kDialogProgram[] = "zenity";
// A chosen path is one line; far more than any path is not read.
constexpr size_t kMaxAnswer = size_t{4} * kMaxPath;

struct Filter {
  std::string name;
  std::string patterns;  // the dialog's form: separated by blanks
};

bool hasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// "*.exe;*.bat" in the dialog's form "*.exe *.bat". "*.*", which matches every name on Windows,
// matches only names with a dot in GTK: it becomes "*".
std::string patternsOf(const std::string& windowsPatterns) {
  std::string patterns;
  size_t start = 0;
  while (start <= windowsPatterns.size()) {
    const size_t end = std::min(windowsPatterns.find(';', start), windowsPatterns.size());
    std::string pattern = windowsPatterns.substr(start, end - start);
    const size_t first = pattern.find_first_not_of(' ');
    const size_t last = pattern.find_last_not_of(' ');
    pattern = first == std::string::npos ? std::string() : pattern.substr(first, last - first + 1);
    if (pattern == "*.*") pattern = "*";
    if (!pattern.empty()) patterns += (patterns.empty() ? "" : " ") + pattern;
    start = end + 1;
  }
  return patterns;
}

// The request's list: pairs of texts, each ended by NUL, the list by a second NUL.
std::vector<Filter> filtersOf(const char* list) {
  std::vector<Filter> filters;
  if (list == nullptr) return filters;
  while (*list != '\0') {
    Filter filter;
    filter.name = list;
    list += filter.name.size() + 1;
    if (*list == '\0') break;
    const std::string windowsPatterns = list;
    list += windowsPatterns.size() + 1;
    // The dialog ends a filter's name at "|".
    for (char& c : filter.name)
      if (c == '|') c = ' ';
    filter.patterns = patternsOf(windowsPatterns);
    if (!filter.patterns.empty()) filters.push_back(filter);
  }
  return filters;
}

std::vector<std::string> dialogArguments(const OpenDialogRequest& request) {
  std::vector<std::string> arguments = {kDialogProgram, "--file-selection"};
  if (request.title != nullptr) arguments.push_back(std::string("--title=") + request.title);
  if (request.initialDirectory != nullptr && *request.initialDirectory != '\0' &&
      std::strlen(request.initialDirectory) < kMaxPath) {
    // A final slash opens the folder itself rather than choosing it in its parent.
    std::string folder = request.initialDirectory;
    if (folder.back() != '/') folder += '/';
    arguments.push_back("--filename=" + folder);
  }
  // The dialog puts its first filter in force: the one at filterIndex goes first.
  std::vector<Filter> filters = filtersOf(request.filter);
  const size_t inForce =
      request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
  const auto addFilter = [&arguments](const Filter& filter) {
    arguments.push_back("--file-filter=" + filter.name + " | " + filter.patterns);
  };
  if (!filters.empty()) addFilter(filters[inForce]);
  for (size_t i = 0; i < filters.size(); ++i)
    if (i != inForce) addFilter(filters[i]);
  return arguments;
}

// Runs the dialog and gives what it printed when it ended with a choice.
std::optional<std::string> runDialog(const std::string& program, const std::vector<std::string>& arguments) {
  int answer[2];
  if (pipe2(answer, O_CLOEXEC) != 0) return std::nullopt;
  ChildProgram dialog;
  dialog.file = program;
  dialog.arguments = arguments;
  dialog.output = answer[1];
  pid_t child = 0;
  const int error = startChildProgram(dialog, &child);
  close(answer[1]);
  if (error != 0) {
    close(answer[0]);
    return std::nullopt;
  }
  std::string printed;
  bool tooLong = false;
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(answer[0], chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    if (printed.size() + static_cast<size_t>(got) > kMaxAnswer) tooLong = true;
    if (!tooLong) printed.append(chunk, static_cast<size_t>(got));
  }
  close(answer[0]);
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  // A caller that ignores SIGCHLD leaves no status to read: then only the answer tells.
  const bool chosen = waited < 0 ? !printed.empty() : WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!chosen || tooLong) return std::nullopt;
  if (!printed.empty() && printed.back() == '\n') printed.pop_back();
  return printed;
}

bool isExistingFile(const std::string& path) {
  struct stat status;
  return path.size() < kMaxPath && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

bool showOpenDialog(const OpenDialogRequest& request) {
  if (request.file == nullptr || request.fileSize == 0) return false;
  request.file[0] = '\0';
  if (!hasDisplay()) return false;
  const std::optional<std::string> program = findOnSearchPath(kDialogProgram);
  if (!program) return false;
  const std::vector<std::string> arguments = dialogArguments(request);
  const auto fitsAsAnswer = [&request](const std::string& path) {
    return !path.empty() && path.find('\n') == std::string::npos && path.size() + 1 <= request.fileSize;
  };
  std::optional<std::string> chosen = runDialog(*program, arguments);
  // The dialog closes with any name typed into it; one that names no existing file is not a
  // choice, so the dialog is shown again, as the platform's own keeps itself open then.
  while (chosen && fitsAsAnswer(*chosen) && (request.flags & kDialogFileMustExist) != 0 && !isExistingFile(*chosen))
    chosen = runDialog(*program, arguments);
  if (!chosen || !fitsAsAnswer(*chosen)) return false;
  std::memcpy(request.file, chosen->c_str(), chosen->size() + 1);
  return true;
}

}  // namespace platform
