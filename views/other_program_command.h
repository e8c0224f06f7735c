// What startOther makes of its command line and system name, before anything is started: the
// program, its parameters with the system name put in for the marker, or a refusal.
#pragma once

#include "tmquivw/pi_string.h"

namespace tmquivw {

// The literal text in the parameters that the system name replaces, once.
constexpr char kSystemNameMarker[] = "%[Ss]";

struct OtherProgramCommand {
  PiString program;
  PiString parameters;
  // The parameters hold the marker and the system name may not stand there: nothing is started,
  // and the parameters are left as they were split.
  bool refused = false;
};

// Splits `commandLine` (null counts as empty) into program and parameters: one that begins with
// a double quote names the program in quotes (up to the closing quote, or to the end when there
// is none), and the parameters are what follows, less one blank; any other is split at its
// first blank. Then the first marker in the parameters is replaced by `systemName` (null counts
// as empty), unless the name holds CR, LF or one of % " & | < > ^, holds a blank or a TAB where
// the marker stands outside a quoted part (it would split), ends in a backslash where a double
// quote follows the marker, directly or behind backslashes (the name's backslashes would change
// what that quote does), or begins with - or / where it would begin an argument of its own,
// which the program would take for an option. The program splits its parameters by the Windows
// rules (platform/command_line.h), so the marker begins an argument at the parameters' start,
// behind a blank or TAB outside double quotes, and behind a double quote that opens or closes a
// quoted part there ("%[Ss]" arrives as the bare name); inside an argument, as in /system=%[Ss]
// or "a %[Ss]", such a name stays. Inside a quoted part ("%[Ss]", /s="%[Ss]") a name with
// blanks, as MY SYS, stays one argument and is put in.
OtherProgramCommand composeOtherProgramCommand(const char* commandLine, const char* systemName);

}  // namespace tmquivw
