// tmquivw.dll for the suite's other modules: every export, bound by ordinal through the import
// library built from tmquivw.def (link with libtmquivw.a; no number is written by hand).
//
// Texts are narrow and zero-terminated; output buffers belong to the caller and are filled in
// place. Plain functions use the C calling convention.
//
// Departure from the usual C++ contract: every module of the suite carries its own static
// runtime, so no exception may cross a module boundary. The exports are noexcept: an allocation
// failure inside one ends the process instead of unwinding into the caller.
#pragma once

#include <cstdint>

extern "C" {

// @17: starts the navigator "tmqunnav.exe" for a host system, with the suite's install directory
// as working directory and "/s=" followed by the system name as its parameters. Always 0; the
// outcome shows in the trace line.
int32_t startNvg(const char* systemName, int32_t showCommand) noexcept;

// @20: starts the program of a command line for a host system. The command line is cut at its
// first blank into program and parameters, and the first "%[Ss]" in the parameters is replaced
// by the system name. A system name holding a double quote, & | < > ^, CR or LF is never put in
// for the marker: such a launch is refused (traced with the result 5). Always 0.
int32_t startOther(const char* commandLine, const char* systemName, int32_t showCommand) noexcept;

// @24: shows the platform's Open dialog, preset to list program files, and puts the chosen file's
// full path into `file` (at least 260 bytes; its first byte is set to 0 before the dialog opens).
// `owner`, `title` and `initialDirectory` may be null. `filter` is a list in the dialog's filter
// format (pairs of texts, each ended by NUL, the list by a second NUL), used unchanged; null gives
// "all files" and "program files" with the second in force. Gives 0 when a file was chosen, 1
// otherwise (cancelled, closed, the dialog failed, or `file` is null: then nothing is shown).
int32_t browseForProgram(void* owner, const char* title, char* file, const char* filter,
                         const char* initialDirectory) noexcept;

}  // extern "C"
