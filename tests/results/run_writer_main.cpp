// A station process for the store's tests: three boards (threads) that
// each finish RUNS runs at once and hand them to the results sink, as the
// test command's runner does. Usage: run_writer TARGET PREFIX RUNS.

#include "results/run_keeper.h"
#include "support/board_runs.h"

#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    results::RunKeeper keeper(results::ChooseTarget(std::string(argv[1])));
    const std::function<void(const plan::BoardRun&)> sink = keeper.Sink();
    const std::string prefix = argv[2];
    const int runs = std::stoi(argv[3]);
    std::vector<std::thread> boards;
    for (int board = 1; board <= 3; ++board) {
        boards.emplace_back([&, board] {
            for (int i = 0; i < runs; ++i) {
                const std::string id = prefix + "-" + std::to_string(board) + "-" + std::to_string(i);
                sink(testing_support::MakeRun({.runId = id, .unit = prefix + "U" + std::to_string(board), .samples = 15}));
            }
        });
    }
    for (std::thread& board : boards) board.join();
    return keeper.AnyLost() ? 1 : 0;
}
