// startView: a view of a host system by its two-letter view code.
#include <cstring>

#include "tmquivw/tmquivw.h"

namespace {

constexpr char kEmulatorView[] = "EM";
constexpr char kOtherProgramView[] = "OT";

bool isViewCode(const char* viewCode, const char* code) { return viewCode && std::strcmp(viewCode, code) == 0; }

}  // namespace

extern "C" int32_t startView(const char* viewCode, int32_t showCommand, const char* systemName,
                             const char* profileOrCommand) noexcept {
  if (isViewCode(viewCode, kEmulatorView)) {
    // With no emulator the view is not handed on to another launcher.
    if (isEmulatorAvailable()) startLmrTerm(systemName, profileOrCommand, showCommand);
  } else if (isViewCode(viewCode, kOtherProgramView)) {
    startOther(profileOrCommand, systemName, showCommand);
  }
  return 0;
}
