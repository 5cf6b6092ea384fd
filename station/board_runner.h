#pragma once
// One board through a test plan on its own link: every step's samples
// taken and judged, the run ended early when a step fails and the plan
// says so, a board without a serial number given one by the write of the
// default EEPROM record. Touches only its link, so each board of a station
// runs on a thread of its own.

#include "board/link.h"
#include "plan/board_run.h"
#include "plan/test_plan.h"
#include "station/serial_counter.h"

#include <optional>
#include <string>

namespace station {

// What every board of one station's run shares.
struct StationSetting {
    std::string station;                  // the station's name in every run
    std::optional<SerialCounter> counter;  // where new boards' serial numbers come from
};

plan::BoardRun RunPlan(const plan::TestPlan& plan, board::Link& link, const StationSetting& setting);

// A board that could not be opened: verdict error, and why.
plan::BoardRun UnopenedRun(const plan::TestPlan& plan, const driver::DeviceSelector& selector,
                           const std::string& reason, const StationSetting& setting);

// The unit's id: its serial number, "usb-PORT" without one.
std::string UnitId(const driver::DeviceInfo& device);

}  // namespace station
