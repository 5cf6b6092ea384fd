// Time one board exchange takes beyond its fixed floor (the 20 ms answer
// pause, plus the 200 ms read time-out when the board stays silent), on the
// simulated board in real time. The reported time is that excess. The
// traced pair runs the same exchanges with every driver call written to a
// trace file, as --trace does.

#include "exchange_timing.h"

#include "board/board_operations.h"
#include "board/connection.h"
#include "board/operator_message.h"
#include "driver/traced_backend.h"
#include "sim/simulated_backend.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// The simulated board, connected, with messages dropped, for one benchmark.
struct Connection {
    driver::BackendGuard backend;
    common::ScopedHook<board::MessageSink> messages;
};

// The board the benchmark running now works.
board::Link theBoard;

std::unique_ptr<driver::DriverBackend> Backend(const std::string& settingsText, bool traced) {
    const common::Result<sim::BoardSettings> settings = sim::ParseBoardSettings(settingsText);
    if (!settings) throw std::runtime_error(settings.error());
    auto simulated = std::make_unique<sim::SimulatedBackend>(*settings);
    if (!traced) return simulated;
    // A real file, written once per operation as --trace=FILE is; one for
    // the whole run.
    static std::FILE* const file = std::tmpfile();
    return std::make_unique<driver::TracedBackend>(std::move(simulated), driver::WriteToStream(file));
}

Connection Connect(const std::string& settingsText, bool traced = false) {
    Connection connection{driver::backendHook.Install(Backend(settingsText, traced)),
                          board::messageSinkHook.Install([](std::string_view) {})};
    theBoard = board::Link();
    board::OpenConnection(theBoard);
    return connection;
}

// Each exchange is labelled as the programs label an operation, which is
// when a trace flushes its lines.
void SendE0High() {
    theBoard.Label("e0-high");
    board::SendCommand(theBoard, kMakeE0High, 3);
}

void ReadTempLabelled() {
    theBoard.Label("read-temp");
    benchmark::DoNotOptimize(board::ReadTemp(theBoard));
}

void AcknowledgedSendCommand(benchmark::State& state) {
    const Connection connection = Connect("");
    TimeAboveFloor(state, std::chrono::milliseconds(20), SendE0High);
}

void ReadTemp(benchmark::State& state) {
    const Connection connection = Connect("");
    TimeAboveFloor(state, std::chrono::milliseconds(20), ReadTempLabelled);
}

void AcknowledgedSendCommandTraced(benchmark::State& state) {
    const Connection connection = Connect("", true);
    TimeAboveFloor(state, std::chrono::milliseconds(20), SendE0High);
}

void ReadTempTraced(benchmark::State& state) {
    const Connection connection = Connect("", true);
    TimeAboveFloor(state, std::chrono::milliseconds(20), ReadTempLabelled);
}

void NoAnswer(benchmark::State& state) {
    const Connection connection = Connect("ack=none");
    TimeAboveFloor(state, std::chrono::milliseconds(220), [] { board::SendCommand(theBoard, kMakeE0High, 3); });
}

}  // namespace

BENCHMARK(AcknowledgedSendCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReadTemp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(AcknowledgedSendCommandTraced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReadTempTraced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(NoAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
