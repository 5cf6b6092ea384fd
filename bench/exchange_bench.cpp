// Time one board exchange takes beyond its fixed floor (the 20 ms answer
// pause, plus the 200 ms read time-out when the board stays silent), on the
// simulated board in real time. The reported time is that excess.

#include "exchange_timing.h"

#include "board/board_operations.h"
#include "board/connection.h"
#include "board/operator_message.h"
#include "sim/simulated_backend.h"

#include <chrono>
#include <memory>
#include <string>

namespace {

// The simulated board, connected, with messages dropped, for one benchmark.
struct Connection {
    driver::BackendGuard backend;
    common::ScopedHook<board::MessageSink> messages;
};

Connection Connect(const std::string& settingsText) {
    const common::Result<sim::BoardSettings> settings = sim::ParseBoardSettings(settingsText);
    if (!settings) throw std::runtime_error(settings.error());
    Connection connection{driver::InstallBackend(std::make_unique<sim::SimulatedBackend>(*settings)),
                          board::SetMessageSink([](std::string_view) {})};
    board::OpenConnection();
    return connection;
}

void AcknowledgedSendCommand(benchmark::State& state) {
    const Connection connection = Connect("");
    TimeAboveFloor(state, std::chrono::milliseconds(20), [] { board::SendCommand(kMakeE0High, 3); });
}

void ReadTemp(benchmark::State& state) {
    const Connection connection = Connect("");
    TimeAboveFloor(state, std::chrono::milliseconds(20), [] { benchmark::DoNotOptimize(board::ReadTemp()); });
}

void NoAnswer(benchmark::State& state) {
    const Connection connection = Connect("ack=none");
    TimeAboveFloor(state, std::chrono::milliseconds(220), [] { board::SendCommand(kMakeE0High, 3); });
}

}  // namespace

BENCHMARK(AcknowledgedSendCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReadTemp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(NoAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
