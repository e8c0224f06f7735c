// Message box styles, as the platform numbers them. The box itself is shown by the core library.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t kMessageBoxOk = 0x0;            // MB_OK: one OK button
constexpr uint32_t kMessageBoxIconWarning = 0x30;  // MB_ICONEXCLAMATION

}  // namespace platform
