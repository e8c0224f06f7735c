// What a launch did, as far as tmqview can see it: the launch exports give 0 whatever happens,
// and only the trace line that the call wrote holds the shell's result.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tmqview/report.h"

namespace tmqview {

// The trace file, when the core library's configuration names one that tmqview can read: the
// [Trace] File of the file that TMQCORE_INI names, else of tmqcore.ini in the core library's
// configuration folder (coreConfigurationFolder). Made
// before a launch, it notes where the file ends; shellResult then reads what was added since.
class TraceWatch {
 public:
  TraceWatch();
  // The result (the last item) of the last line added since that starts with "tmquivw" and
  // `call` (as "startNvg"), or none when the trace is not readable or holds no such line.
  std::optional<uint32_t> shellResult(const std::string& call) const;

 private:
  std::string file_;
  std::optional<uint64_t> end_;
};

// Prints the report after a launch (see printLaunch in report.h) with what the trace tells of it,
// and gives the exit code: 1 when the trace shows the launch refused or failed (the shell's
// result 32 or less), with the platform's text for it on standard error; else 0.
int reportLaunch(bool json, const Call& call, std::optional<uint32_t> shellResult);

}  // namespace tmqview
