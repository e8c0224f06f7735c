// What tmqview needs of its platform: the module loaded at run time, as the suite's own modules
// load it, so that its help and usage errors need no library at all; the platform's error
// texts; the names its help gives. The platform's part is system_win.cc (LoadLibrary, entries
// by number) or system_posix.cc (dlopen, entries by the names the .def gives the numbers).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

class PiString;

namespace tmqview {

// The module or one of its entries could not be had: one line naming the file and the loader's
// reason. main prints it and exits with kExitNoModule.
class ModuleUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The module's file as the loader is asked for it: "tmquivw.dll" on Windows (the program's own
// folder first), "libtmquivw.so.1" on Linux (beside tmqview, then in ../lib, then by name).
extern const char kModuleFile[];

// Loads the module on the first call and keeps it loaded; gives the entry numbered `ordinal`
// (Windows) or named `name` (Linux). Throws ModuleUnavailable.
void* moduleEntry(int ordinal, const char* name);

// The names the help gives, as this platform has them: the navigator's and the session
// program's files, and where the current user's desktop folder is read.
extern const char kNavigatorProgram[];
extern const char kSessionProgram[];
extern const char kDesktopSource[];
extern const char kFilterExample[];  // a --filter of browse
// The help's lines for the variables that only this platform reads, each ended by "\n".
extern const char kPlatformEnvironment[];
// Where the core library reads tmqcore.ini when TMQCORE_INI names none, as the help says it
// (coreConfigurationFolder).
extern const char kCoreConfigurationDefault[];

// `text` as one argument that the platform's shell reads back unchanged: windowsQuoted on
// Windows (as the C runtime splits a command line), posixShellQuoted on Linux (report.h).
std::string shellQuoted(const std::string& text);

// Why the Open dialog gave no file, as far as tmqview can see it after the module's call: on
// Linux no display (neither DISPLAY nor WAYLAND_DISPLAY set), no zenity on PATH, or the dialog
// cancelled or closed; on Windows the common dialog's own error, or cancelled or closed.
std::string whyNothingWasChosen();

// The loaded module as --version shows it, loading it if need be: on Linux its SONAME, the
// version that its file's name carries and its path; on Windows its name, the file version of its
// version resource and its path. Throws ModuleUnavailable.
std::string moduleVersion();

// The folder where the core library looks for tmqcore.ini when TMQCORE_INI names no file, without
// a final separator; "" when unknown. On Windows the loaded module's folder, where the suite's
// core library lies beside it; on Linux $XDG_CONFIG_HOME/tmquivw (else ~/.config/tmquivw), as
// the stand-ins read it (docs/standins.md).
std::string coreConfigurationFolder();

// PiUiKVL's constructor from a path, and its complete destructor, called on `record` as the
// compiler calls members there (i686 Windows: thiscall, the object in ECX).
void constructRecord(void* constructor, void* record, const PiString& path);
void destroyRecord(void* destructor, void* record);

// The platform's text for an error number of the Windows set that the module reports (on Linux
// from a table of the numbers the module gives there), without a final line end; "" for a
// number it has no text for.
std::string errorText(uint32_t code);

}  // namespace tmqview
