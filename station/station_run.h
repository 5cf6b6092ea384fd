#pragma once
// A station's boards through one plan at the same time: each open board on
// a thread of its own with its own link, a board that could not be opened
// written down as such. Every finished run goes to each sink in turn, from
// its board's thread, so sinks of several boards run at once.

#include "board/link.h"
#include "plan/board_run.h"
#include "plan/test_plan.h"
#include "station/board_runner.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace station {

using BoardSink = std::function<void(const plan::BoardRun& run)>;

struct StationBoard {
    driver::DeviceSelector selector;
    std::optional<board::Link> link;  // empty: it could not be opened
    std::string reason;               // why not
};

// The runs in the order of `boards`.
std::vector<plan::BoardRun> RunStation(const plan::TestPlan& plan, std::vector<StationBoard>& boards,
                                       const StationSetting& setting, const std::vector<BoardSink>& sinks);

}  // namespace station
