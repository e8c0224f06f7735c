#include "platform/dialog.h"

#include <fcntl.h>
#include <poll.h>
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
#include "platform/posix/posix_support.h"

namespace platform {

namespace {

constexpr char kDialogProgram[] = "zenity";
// A chosen path is one line; far more than any path is not read.
constexpr size_t kMaxAnswer = size_t{4} * kMaxPath;
// How often the dialog is shown for one call when the person keeps typing names of no file.
constexpr uint32_t kMaxDialogShows = 3;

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

// How often a dialog whose output stays open is checked for having ended.
constexpr int kExitCheckMilliseconds = 50;
// What one look at the output reads at most, so that the dialog's end is checked between looks.
constexpr size_t kReadPerLook = size_t{64} * 1024;

struct Answer {
  std::string printed;
  size_t received = 0;  // all bytes read; those beyond kMaxAnswer are not kept
};

// Reads what the output holds now, at most kReadPerLook bytes: true at its end.
bool readAvailable(int output, Answer* answer) {
  char chunk[4096];
  for (size_t looked = 0; looked < kReadPerLook;) {
    const ssize_t got = read(output, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno != EAGAIN;
    if (got == 0) return true;
    const size_t count = static_cast<size_t>(got);
    looked += count;
    answer->received += count;
    if (answer->received <= kMaxAnswer) answer->printed.append(chunk, count);
  }
  return false;
}

// Whether the dialog has ended, waiting for it when `block`; *status is then its status, or
// empty when a caller that ignores SIGCHLD left none to read.
bool dialogEnded(pid_t dialog, bool block, std::optional<int>* status) {
  int waitStatus = 0;
  pid_t waited;
  while ((waited = waitpid(dialog, &waitStatus, block ? 0 : WNOHANG)) < 0 && errno == EINTR) {
  }
  if (waited == 0) return false;
  if (waited > 0) *status = waitStatus;
  return true;
}

// Runs the dialog and gives what it printed when it ended with a choice. The answer is taken
// when the dialog exits: a program it left behind may hold its output open for as long as it
// runs, and only what is already there then is read.
std::optional<std::string> runDialog(const std::string& program, const std::vector<std::string>& arguments) {
  int answerPipe[2];
  if (pipe2(answerPipe, O_CLOEXEC) != 0) return std::nullopt;
  ChildProgram dialog;
  dialog.file = program;
  dialog.arguments = arguments;
  dialog.output = answerPipe[1];
  pid_t child = 0;
  const int error = startChildProgram(dialog, &child);
  close(answerPipe[1]);
  const int output = answerPipe[0];
  std::optional<int> status;
  if (error != 0 || fcntl(output, F_SETFL, O_NONBLOCK) != 0) {
    close(output);
    if (error == 0) dialogEnded(child, true, &status);
    return std::nullopt;
  }
  Answer answer;
  bool outputEnded = false;
  bool exited = false;
  while (!outputEnded && !exited) {
    pollfd ready = {output, POLLIN, 0};
    poll(&ready, 1, kExitCheckMilliseconds);
    outputEnded = readAvailable(output, &answer);
    exited = dialogEnded(child, false, &status);
  }
  if (!exited) {
    dialogEnded(child, true, &status);
  } else if (!outputEnded) {
    readAvailable(output, &answer);
  }
  close(output);
  const bool tooLong = answer.received > kMaxAnswer;
  // Without a status only the answer tells.
  const bool chosen = status ? WIFEXITED(*status) && WEXITSTATUS(*status) == 0 : !answer.printed.empty();
  if (!chosen || tooLong) return std::nullopt;
  std::string printed = std::move(answer.printed);
  if (!printed.empty() && printed.back() == '\n') printed.pop_back();
  return printed;
}

bool isExistingFile(const std::string& path) {
  struct stat status;
  return path.size() < kMaxPath && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Tells the person why the name typed is no choice, as the platform's own dialog does, and waits
// until they close the message. The name is shown as text, never read as markup.
void showNotFound(const std::string& program, const OpenDialogRequest& request, const std::string& name) {
  std::vector<std::string> arguments = {kDialogProgram, "--error", "--no-markup"};
  if (request.title != nullptr) arguments.push_back(std::string("--title=") + request.title);
  arguments.push_back("--text=" + name + "\nFile not found.\nCheck the file name and try again.");
  runDialog(program, arguments);
}

}  // namespace

bool showOpenDialog(const OpenDialogRequest& request) {
  if (request.file == nullptr || request.fileSize == 0) return false;
  request.file[0] = '\0';
  if (!hasDisplay()) return false;
  const std::optional<std::string> program = findOnSearchPath(kDialogProgram);
  if (!program) return false;
  const std::vector<std::string> arguments = dialogArguments(request);
  // A NUL would cut the path that the caller reads from what the person chose.
  const auto fitsAsAnswer = [&request](const std::string& path) {
    return !path.empty() && path.find_first_of(std::string("\n\0", 2)) == std::string::npos &&
           path.size() + 1 <= request.fileSize;
  };
  // The dialog closes with any name typed into it; one that names no existing file is not a
  // choice, so the person is told why and the dialog is shown again, as the platform's own keeps
  // itself open then; after a few such names it counts as cancelled.
  const auto namesNoFile = [&](const std::optional<std::string>& answer) {
    return answer && fitsAsAnswer(*answer) && (request.flags & kDialogFileMustExist) != 0 && !isExistingFile(*answer);
  };
  std::optional<std::string> chosen = runDialog(*program, arguments);
  for (uint32_t shown = 1; namesNoFile(chosen); ++shown) {
    showNotFound(*program, request, *chosen);
    if (shown == kMaxDialogShows) return false;
    chosen = runDialog(*program, arguments);
  }
  if (!chosen || !fitsAsAnswer(*chosen)) return false;
  std::memcpy(request.file, chosen->c_str(), chosen->size() + 1);
  return true;
}

}  // namespace platform
