/*
 * Gives each board's thread one slot of a result vector sized beforehand, so the threads write
 * without a lock and the order of `boards` holds whichever finishes first.
 */
#include "station/station_run.h"

#include <thread>

namespace station {

std::vector<plan::BoardRun> RunStation(const plan::TestPlan& plan, std::vector<StationBoard>& boards,
                                       const StationSetting& setting, const std::vector<BoardSink>& sinks) {
    std::vector<plan::BoardRun> runs(boards.size());
    const auto runBoard = [&](std::size_t i) {
        StationBoard& board = boards[i];
        runs[i] = board.link ? RunPlan(plan, *board.link, setting)
                             : UnopenedRun(plan, board.selector, board.reason, setting);
        for (const BoardSink& sink : sinks) sink(runs[i]);
    };
    std::vector<std::jthread> threads;
    threads.reserve(boards.size());
    for (std::size_t i = 0; i < boards.size(); ++i) threads.emplace_back(runBoard, i);
    // Must come before the return: the vector could otherwise be handed over while threads still
    // fill it.
    threads.clear();  // joins them
    return runs;
}

}  // namespace station
