#pragma once
// What every trace entry starts and ends with, in both formats: the UTC
// time, the device, the operation and the entry's kind. Text: one line,
// columns aligned for a terminal; JSON Lines: one object, fixed keys.

#include "driver/trace_line.h"
#include "driver/trace_sink.h"

#include <chrono>
#include <string_view>

namespace driver {

// The time, device and operation, and in JSON Lines the kind ("exchange",
// "call"); the fields of that kind follow. Text gives them their columns.
TraceLine BeginEntry(TraceFormat format, std::chrono::system_clock::time_point time, std::string_view device,
                     std::string_view operation, std::string_view kind);

// JSON Lines: `,"key":` (no comma before the first key after BeginEntry's).
TraceLine& Key(TraceLine& line, std::string_view key);

// The line ended, ready for the sink.
std::string_view EndEntry(TraceFormat format, TraceLine& line);

}  // namespace driver
