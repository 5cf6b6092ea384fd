#pragma once
// A board exchange as one trace entry: one aligned text line, or one JSON
// Lines object with fixed keys (the manual pages list them).

#include "board/exchange.h"
#include "driver/trace_sink.h"

#include <string>
#include <string_view>

namespace board {

// The entry of `exchange` on `device` under `operation`, with its newline.
std::string ExchangeEntry(driver::TraceFormat format, std::string_view device, std::string_view operation,
                          const Exchange& exchange);

// That entry, written to `sink` in one write; formatted there, from a copy
// of `exchange`.
void TraceExchange(driver::TraceSink& sink, std::string_view device, std::string_view operation,
                   const Exchange& exchange);

}  // namespace board
