#pragma once
// The boards of a `test` run: each --device, every dual-channel chip's
// channel B with --all, or device 1; then opened, one link each.

#include "cli/test_command.h"
#include "common/result.h"
#include "plan/test_plan.h"
#include "station/station_run.h"

#include <vector>

namespace cli {

// The selectors checked, on the installed backend: a usage error names
// what is wrong.
common::Result<std::vector<driver::DeviceSelector>> StationSelectors(const TestOptions& options);

// Whether a board the selectors name has no serial number, so that the
// plan would give it one: read from the device list, nothing opened.
bool SomeBoardLacksSerial(const std::vector<driver::DeviceSelector>& selectors);

// Each board opened, all at once, its link's messages on standard error under
// its name; one that does not open says why there.
std::vector<station::StationBoard> OpenStationBoards(const std::vector<driver::DeviceSelector>& selectors,
                                                     const front_end::DeviceChoice& choice);

}  // namespace cli
