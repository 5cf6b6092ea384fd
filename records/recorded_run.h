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
// calls meanwhile are traced as the operation's.
Record RecordRun(std::string_view operation, const std::string& device, const std::function<Outcome()>& run);
Record RunRecorded(const Operation& operation, const std::string& device);

// "2026-12-18T16:48:03.123Z"
std::string IsoTime(std::chrono::system_clock::time_point time);

}  // namespace records
