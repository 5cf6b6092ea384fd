#pragma once
// Runs one board operation and writes down what happened: its outcome, the
// reply bytes, every operator message it showed, when and how long.

#include "records/operation_table.h"
#include "records/record.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace records {

// Messages go to the record and on to the sink installed before, so the
// operator still sees them. The operation counts as failed when it showed
// any message, so an EEPROM write the chip refused is a failure. Driver
// calls meanwhile are traced as the operation's. The record names the
// link's device; only the link is touched, so links on other threads run
// theirs meanwhile.
Record RecordRun(std::string_view operation, board::Link& link, const std::function<Outcome(board::Link&)>& run);
Record RunRecorded(const Operation& operation, board::Link& link);

// "2026-12-18T16:48:03.123Z"
std::string IsoTime(std::chrono::system_clock::time_point time);

}  // namespace records
