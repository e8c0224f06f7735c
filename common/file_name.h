// Texts from callers that become one part of a path.
#pragma once

// Whether `name` can stand as one plain file name inside a folder, as Windows takes file names:
// not null or empty, not "." or "..", none of the characters Windows refuses in a file name
// (< > : " / \ | ? * and the control characters, DEL included), so that it can neither leave the
// folder nor break the line of a file it is written into; and, when `deviceNamesReserved`
// (platform::kDeviceNamesReserved), no device stem (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to
// LPT9, COM and LPT with the superscript digits 1 to 3 of the ANSI code page, CONIN$, CONOUT$;
// in any case, with blanks or an extension after it), for which the platform opens a device
// instead of a file.
bool isPlainFileName(const char* name, bool deviceNamesReserved);

// Whether the last part of `path` (after its last \, / or :) has one of the device stems above,
// so that a platform that reserves them would open a device there instead of a file. Null
// counts as no device.
bool namesDevice(const char* path);
