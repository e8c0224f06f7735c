#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "tmqview/report.h"
#include "tmqview/system.h"

namespace tmqview {

const char kModuleFile[] = "libtmquivw.so.1";
const char kNavigatorProgram[] = "tmqunnav";
const char kSessionProgram[] = "lumsess";
const char kFilterExample[] = "Scripts|*.sh|All files|*";
const char kDesktopSource[] =
    "XDG_DESKTOP_DIR of user-dirs.dirs in $XDG_CONFIG_HOME\n  (else ~/.config), else ~/Desktop";
const char kCoreConfigurationDefault[] = "tmquivw/tmqcore.ini of XDG_CONFIG_HOME";
const char kPlatformEnvironment[] =
    "  XDG_CONFIG_HOME the user's configuration folder (else ~/.config): its user-dirs.dirs\n"
    "                  names the desktop (XDG_DESKTOP_DIR, else ~/Desktop), its mimeapps.list\n"
    "                  the program that opens a .KVL file, its tmquivw/tmqcore.ini configures\n"
    "                  the stand-in core library\n"
    "  XDG_STATE_HOME  the user's state folder (else ~/.local/state): the stand-in\n"
    "                  administration library keeps its store and the profiles in tmquivw/\n"
    "  XDG_DATA_HOME, XDG_DATA_DIRS  where the desktop finds the .KVL type and the entry\n"
    "                  that opens it with tmqview open-shortcut\n";

namespace {

struct LoadedModule {
  void* handle;
  std::string error;  // dlerror's text when the load failed
};

// The folder of tmqview's own file, "" when unknown.
std::string programFolder() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return std::string();
  const std::string program(path, static_cast<size_t>(length));
  return program.substr(0, program.rfind('/'));
}

// The module beside tmqview, then in the library folder beside its bin/ as installed, then by
// its bare name (LD_LIBRARY_PATH, the system's folders). The folders are tried by path, not
// through tmqview's run path, which a sanitizer's dlopen does not apply.
void* openModule() {
  const std::string folder = programFolder();
  if (!folder.empty()) {
    for (const std::string& candidate :
         {folder + "/" + kModuleFile, folder + "/../" TMQ_LIBRARY_FOLDER "/" + kModuleFile}) {
      struct stat status;
      if (stat(candidate.c_str(), &status) == 0) return dlopen(candidate.c_str(), RTLD_NOW);
    }
  }
  return dlopen(kModuleFile, RTLD_NOW);
}

const LoadedModule& loadedModule() {
  // Loaded once for the process, never closed: the entries stay valid until it ends. RTLD_NOW
  // brings a missing name of the suite's libraries to light here, not in the middle of a call.
  static const LoadedModule module = [] {
    void* handle = openModule();
    const char* error = handle ? nullptr : dlerror();
    return LoadedModule{handle, error ? error : ""};
  }();
  if (!module.handle) throw ModuleUnavailable(std::string("cannot load ") + kModuleFile + ": " + module.error);
  return module;
}

}  // namespace

void* moduleEntry(int ordinal, const char* name) {
  void* handle = loadedModule().handle;
  dlerror();
  void* entry = dlsym(handle, name);
  if (!entry) {
    const char* error = dlerror();
    throw ModuleUnavailable(std::string(kModuleFile) + " has no entry @" + std::to_string(ordinal) + " (" + name +
                            "): " + (error ? error : "no address"));
  }
  return entry;
}

std::string coreConfigurationFolder() {
  const char* configHome = std::getenv("XDG_CONFIG_HOME");
  if (configHome != nullptr && configHome[0] == '/') return std::string(configHome) + "/tmquivw";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::string();
  return std::string(home) + "/.config/tmquivw";
}

namespace {

// The DT_SONAME of a loaded object, "" when it has none.
std::string sonameOf(const link_map* map) {
  ElfW(Addr) strings = 0;
  ElfW(Xword) soname = 0;
  bool hasSoname = false;
  for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag == DT_STRTAB) strings = entry->d_un.d_ptr;
    if (entry->d_tag == DT_SONAME) {
      soname = entry->d_un.d_val;
      hasSoname = true;
    }
  }
  if (!hasSoname || strings == 0) return std::string();
  // The loader relocates the table's address in place where the dynamic section is writable (as
  // on x86-64); elsewhere it is still relative to the load address.
  if (strings < map->l_addr) strings += map->l_addr;
  return reinterpret_cast<const char*>(strings + soname);
}

}  // namespace

std::string moduleVersion() {
  link_map* map = nullptr;
  if (dlinfo(loadedModule().handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
    return kModuleFile;
  const std::string soname = sonameOf(map);
  char* resolved = realpath(map->l_name, nullptr);
  const std::string path = resolved ? resolved : map->l_name;
  std::free(resolved);
  // The file itself is named after the whole version, as libtmquivw.so.1.2.3.
  const std::string stem = "libtmquivw.so.";
  const std::string fileName = path.substr(path.rfind('/') + 1);
  const std::string version = fileName.compare(0, stem.size(), stem) == 0 ? fileName.substr(stem.size()) : "";
  return (soname.empty() ? std::string(kModuleFile) : soname) + (version.empty() ? "" : " " + version) + " (" + path +
         ")";
}

namespace {

bool isSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Whether PATH leads to an executable file `name`, as the module's dialog looks for it.
bool onSearchPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr || *path == '\0') return false;
  const std::string folders = path;
  for (size_t start = 0; start <= folders.size();) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = end == start ? "." : folders.substr(start, end - start);
    const std::string candidate = folder + "/" + name;
    struct stat status;
    if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

std::string whyNothingWasChosen() {
  if (!isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) return "no display to show the dialog on (DISPLAY is not set)";
  if (!onSearchPath("zenity")) return "no zenity on PATH to show the dialog";
  return "the dialog was cancelled or closed";
}

std::string shellQuoted(const std::string& text) { return posixShellQuoted(text); }

void constructRecord(void* constructor, void* record, const PiString& path) {
  reinterpret_cast<void (*)(void*, const PiString*)>(constructor)(record, &path);
}

void destroyRecord(void* destructor, void* record) { reinterpret_cast<void (*)(void*)>(destructor)(record); }

std::string errorText(uint32_t code) {
  // The Windows numbers that the module gives on Linux too, with Windows' own texts.
  switch (code) {
    case 1:
      return "Incorrect function.";
    case 2:
      return "The system cannot find the file specified.";
    case 3:
      return "The system cannot find the path specified.";
    case 5:
      return "Access is denied.";
    case 8:
      return "Not enough memory resources are available to process this command.";
    case 29:
      return "The system cannot write to the specified device.";
    case 32:
      return "The process cannot access the file because it is being used by another process.";
    case 80:
      return "The file exists.";
    case 87:
      return "The parameter is incorrect.";
    case 112:
      return "There is not enough space on the disk.";
    case 122:
      return "The data area passed to a system call is too small.";
    case 123:
      return "The filename, directory name, or volume label syntax is incorrect.";
    case 183:
      return "Cannot create a file when that file already exists.";
    case 193:
      return "The file is not a valid application.";
    case 206:
      return "The filename or extension is too long.";
    case 1155:
      return "No application is associated with the specified file for this operation.";
    case 1156:
      return "An error occurred in sending the command to the application.";
    case 1157:
      return "One of the library files needed to run this application cannot be found.";
    default:
      return std::string();
  }
}

}  // namespace tmqview
