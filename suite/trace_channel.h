// The module's trace channel: one static object of the core library's trace stream, constructed
// when the module loads and destroyed when it unloads.
#pragma once

#include <ostream>

#include "suite/tmqcore.h"

namespace tmquivw {

extern TraceStream traceChannel;

// Writes one trace line: "tmquivw", then each item (texts, int32_t or uint32_t), each inserted
// into the channel that the previous insertion returned, then the end of line.
template <typename... Items>
void writeTraceLine(const Items&... items) {
  TraceStream* link = &(traceChannel << "tmquivw");
  ((link = &(*link << items)), ...);
  *link << std::endl;
}

}  // namespace tmquivw
