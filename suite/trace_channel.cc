/*
 * Defines the stream that writeTraceLine calls share.
 */
#include "suite/trace_channel.h"

namespace tmquivw {

// Static initializers in other files may run before this.
TraceStream traceChannel("Halvoy", "User Interface", 80);

}  // namespace tmquivw
