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

void Connect(const std::string& specText) {
    const common::Result<sim::BoardSettings> spec = sim::ParseBoardSettings(specText);
    if (!spec) throw std::runtime_error(spec.error());
    driver::InstallBackend(std::make_unique<sim::SimulatedBackend>(*spec));
    board::SetMessageSink([](std::string_view) {});
    board::OpenConnection();
}

void AcknowledgedSendCommand(benchmark::State& state) {
    Connect("");
    TimeAboveFloor(state, std::chrono::milliseconds(20), [] { board::SendCommand(kMakeE0High, 3); });
}

void ReadTemp(benchmark::State& state) {
    Connect("");
    TimeAboveFloor(state, std::chrono::milliseconds(20), [] { benchmark::DoNotOptimize(board::ReadTemp()); });
}

void NoAnswer(benchmark::State& state) {
    Connect("ack=none");
    TimeAboveFloor(state, std::chrono::milliseconds(220), [] { board::SendCommand(kMakeE0High, 3); });
}

}  // namespace

BENCHMARK(AcknowledgedSendCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReadTemp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(NoAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
