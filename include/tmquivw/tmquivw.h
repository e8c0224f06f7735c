/* tmquivw.dll for the suite's other modules: every export, bound by ordinal through the import
   library built from tmquivw.def (link tmquivw::tmquivw, or libtmquivw.a and libtmq_common.a;
   no number is written by hand). Installed as <tmquivw/tmquivw.h>. On Linux, libtmquivw.so
   exports the same entries by the names tmquivw.def gives them.

   Texts are narrow and zero-terminated; output buffers belong to the caller and are filled in
   place. Plain functions use the C calling convention.

   Departure from the usual C++ contract: every DLL of the suite carries its own static runtime,
   so no exception may cross a module boundary. The exports are noexcept: an allocation failure
   inside one ends the process instead of unwinding into the caller. (On Linux the shared object
   shares the system's C++ runtime with its callers, so memory changes owners freely.)

   C reads the plain functions too, from C90 on (with <stdint.h>); the record class is for C++
   only. TMQUIVW_VERSION and its parts (tmquivw/version.h) give the version of the headers a
   caller was built with. */
#pragma once

#include <stdint.h>

#include "tmquivw/version.h"

#ifdef __cplusplus
/* The shortcut record class, @50 to @78: its members are bound by ordinal like the functions. */
#include "tmquivw/pi_ui_kvl.h"
#define TMQUIVW_NOEXCEPT noexcept
#else
#define TMQUIVW_NOEXCEPT
#endif

/* Visible outside a shared object built with hidden visibility (ELF). */
#pragma GCC visibility push(default)

#ifdef __cplusplus
extern "C" {
#endif

/* @14: 1 when an emulator is available: the suite's own (core setting 17 is 1), or a registered
   one whose directory record is present and whose version is supported; else 0. The registered
   emulator's records are the default values of its HKLM keys "Installation Directory" and
   "VersionNumber" (suite/emulator_product.h); the versions 55 to 59 are supported and take the
   workstation profile versions 5 to 9. */
int32_t isEmulatorAvailable(void) TMQUIVW_NOEXCEPT; /* NOLINT(modernize-redundant-void-arg): C reads it */

/* @17: starts the navigator "tmqunnav.exe" for a host system, with the suite's install directory
   as working directory and "/s=" followed by the system name as its parameters. With no install
   directory it is looked for in the absolute folders of PATH alone, never the current folder,
   and refused (traced with the result 5) when none holds it. Always 0; the outcome shows in the
   trace line. */
int32_t startNvg(const char* systemName, int32_t showCommand) TMQUIVW_NOEXCEPT;

/* @18: starts the emulator's session program "lumsess.exe" for a host system, with CreateProcess,
   in the emulator directory (upper-cased where file names ignore case, cut before a folder
   named "PRIVATE" or completed with a separator). A given profile is passed on as it is; with a
   null or empty one, the system's own profile is found or prepared: the one the administration
   library recorded for the system, a fresh copy of the template under the first free numbered
   name ("SYS.ws", "SYS (2).ws", ...), or a newly written one marked "ForceConfigPanel=YES".
   Copied and new profiles get "HostPortNumber=992" when the core library's system object asks
   for the secured port, and the profile is recorded unless the default-profile type is 2.
   " /HV" is appended when core setting 17 reads 0 (to a given profile only when it holds no
   "/HV"). The trace lines: " startLmrTerm :  sys:" / "  prf:", " startLmrTerm :  prf:" /
   "  file:" (the system's own profile only) and " startLmrTerm :  cmd:". A
   recorded profile that exists is started whatever the system name; a system name that is
   empty, "." or "..", holds one of < > : " / \ | ? * or a control character, or is a device name
   where the platform has them, names no new profile (no copy, no numbered one), and neither does
   an empty or too-long profile folder (one where the next numbered name to try does not fit, as
   "SYS (2).ws" where "SYS.ws" just fits and is taken) nor one whose profile path would not stay
   one quoted argument: nothing is then written or recorded, and the missing-profile warning is
   shown. A null system name without a profile, a given profile holding a double quote, or no
   emulator directory, starts nothing. Always 0; the outcome shows in the trace lines. */
int32_t startLmrTerm(const char* systemName, const char* profile, int32_t showCommand) TMQUIVW_NOEXCEPT;

/* @20: starts the program of a command line for a host system. The command line is cut at its
   first blank into program and parameters, and the first "%[Ss]" in the parameters is replaced
   by the system name. A system name holding %, a double quote, & | < > ^, CR or LF is never put
   in for the marker, nor one holding a blank or TAB where the marker stands outside the caller's
   double quotes, one ending in a backslash where a double quote follows the marker (directly or
   behind backslashes), or one beginning with - or / where the marker begins an argument, which
   the program would take for an option: such a launch is refused (traced with the result 5). A
   program that names no folder is looked for in the absolute folders of PATH alone when there is
   no install directory, and refused when none holds it. An empty program is traced with the
   shell's 11. Always 0. */
int32_t startOther(const char* commandLine, const char* systemName, int32_t showCommand) TMQUIVW_NOEXCEPT;

/* @23: puts a new system shortcut file for a host system on the current user's desktop (the
   per-user "Shell Folders" value "Desktop"): "NAME.KVL", or the first free of "NAME (2).KVL" to
   "NAME (99).KVL". The free name is claimed by creating the file exclusively, so callers at the
   same time never share one. Null texts give empty values; the emulator profile is upper-cased
   (a to z); `reserved` is never read. `nameOut` receives the name with its suffix (room for the
   name and 6 bytes), `pathOut` the file's path (260 bytes), each when not null.
   The file is written whole through the claim, as save would write it into a new file.
   Results: 0 created; 1 not available (core item 4001) or all 99 names taken; 2 no desktop
   folder (none, not a text, not an absolute path, or over 255 characters); 87 a value holding
   CR or LF or of 32,767 characters or more as written (PiUiKVL::save); 123 a name that is empty,
   ".", "..", holds one of < > : " / \ | ? * or a control character, or is a device name where
   the platform has them, or a claim that opened no disk file; 206 when "NAME (99).KVL" in that
   folder would pass 259 characters; else the platform's error of the claim or of the write (the
   claimed file is then removed).
   For 1 (not available), 2, 87, 123 from the name check and 206 both output buffers are left as
   they were. Once the search has begun, `nameOut` holds the name with the suffix of the last
   candidate tried: for 1 (all taken) the suffix for 99, `pathOut` untouched; for a claim that
   fails with nothing there, or that opens no disk file (123), that candidate's name, `pathOut`
   its path. When a candidate was claimed, `pathOut` receives its path, whether the write then
   succeeded or failed. */
uint32_t createSystemShortcut(const char* name, const char* environment, const char* systemName, int32_t defaultView,
                              const char* otherViewCmd, const char* otherViewMenu, int32_t reserved,
                              const char* emulatorProfile, char* nameOut, char* pathOut) TMQUIVW_NOEXCEPT;

/* @24: shows the platform's Open dialog, preset to list program files, and puts the chosen file's
   full path into `file` (at least 260 bytes; its first byte is set to 0 before the dialog opens).
   `owner`, `title` and `initialDirectory` may be null. `filter` is a list in the dialog's filter
   format (pairs of texts, each ended by NUL, the list by a second NUL), used unchanged; null gives
   "all files" and "program files" with the second in force. Gives 0 when a file was chosen, 1
   otherwise (cancelled, closed, the dialog failed, or `file` is null: then nothing is shown). */
int32_t browseForProgram(void* owner, const char* title, char* file, const char* filter,
                         const char* initialDirectory) TMQUIVW_NOEXCEPT;

/* @29: 1 when core setting 7 reads 1, else 0. */
int32_t isOption7Enabled(void) TMQUIVW_NOEXCEPT; /* NOLINT(modernize-redundant-void-arg): C reads it */

/* @30: for the view code "EM" (exactly), the emulator directory into `directory` (at least 260
   bytes) and 1; 0 with nothing written for any other code or when there is no directory. */
int32_t getViewDirectory(const char* viewCode, char* directory) TMQUIVW_NOEXCEPT;

/* @31: the view "EM" starts an emulator session (startLmrTerm) when an emulator is available,
   "OT" the configured program (startOther, with profileOrCommand as its command line). Codes
   match exactly, case included; any other code starts nothing. Always 0. */
int32_t startView(const char* viewCode, int32_t showCommand, const char* systemName,
                  const char* profileOrCommand) TMQUIVW_NOEXCEPT;

/* @32: the emulator directory into `directory` (at least 260 bytes): the suite's install
   directory, "\" and "Emulator" when core setting 17 is 1, else the registered one exactly as
   stored (a supported version provided). Left exactly as it was when none is found. */
void getEmulatorDirectory(char* directory) TMQUIVW_NOEXCEPT;

#ifdef __cplusplus
} /* extern "C" */
#endif

#pragma GCC visibility pop
