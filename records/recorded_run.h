#pragma once
// Runs one board operation and writes down what happened: its outcome, the
// reply bytes, every operator message it showed, when and how long.

#include "records/operation_table.h"
#include "records/record.h"

#include <chrono>
#include <string>

namespace records {

// Messages go to the record and also, one by one, to `alsoShow` when set
// (the panel's boxes, a terminal). The operation counts as failed when it
// showed any message, so an EEPROM write the chip refused is a failure.
Record RunRecorded(const Operation& operation, const std::string& device,
                   const std::function<void(std::string_view)>& alsoShow = {});

// "2026-12-18T16:48:03.123Z"
std::string IsoTime(std::chrono::system_clock::time_point time);

}  // namespace records
