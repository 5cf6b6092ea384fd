// Time one board exchange takes beyond its fixed floor (the 20 ms answer
// pause, plus the 200 ms read time-out when the board stays silent), on the
// simulated board in real time. The reported time is that excess. The
// traced pair runs the same exchanges traced to a file as --trace does: one
// entry per exchange, in text and in JSON Lines.

#include "exchange_timing.h"

#include "board/board_operations.h"
#include "board/command_frame.h"
#include "board/connection.h"
#include "board/exchange_entry.h"
#include "board/operator_message.h"
#include "driver/trace_sink.h"
#include "driver/traced_backend.h"
#include "sim/simulated_backend.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using TraceHook = common::ScopedHook<std::shared_ptr<driver::TraceSink>>;

// The simulated board, connected, with messages dropped, for one benchmark.
struct Connection {
    std::optional<TraceHook> trace;
    driver::BackendGuard backend;
    common::ScopedHook<board::MessageSink> messages;
};

// The board the benchmark running now works.
board::Link theBoard;

// A real file, appended to as --trace=FILE is; one for the whole run,
// removed as it ends.
struct TracePath {
    std::string path = "/tmp/quillane-bench-trace." + std::to_string(getpid());
    ~TracePath() { std::remove(path.c_str()); }
};

std::shared_ptr<driver::TraceSink> TraceFile(driver::TraceFormat format) {
    static const TracePath file;
    common::Result<std::shared_ptr<driver::TraceSink>> sink = driver::TraceTo(file.path, format);
    if (!sink) throw std::runtime_error(sink.error());
    return *sink;
}

Connection Connect(const std::string& settingsText, std::optional<driver::TraceFormat> traced = std::nullopt) {
    const common::Result<sim::BoardSettings> settings = sim::ParseBoardSettings(settingsText);
    if (!settings) throw std::runtime_error(settings.error());
    std::unique_ptr<driver::DriverBackend> backend = std::make_unique<sim::SimulatedBackend>(*settings);
    std::optional<TraceHook> trace;
    if (traced) {
        const std::shared_ptr<driver::TraceSink> sink = TraceFile(*traced);
        trace.emplace(driver::traceSinkHook.Install(sink));
        backend = std::make_unique<driver::TracedBackend>(std::move(backend), sink);
    }
    Connection connection{std::move(trace), driver::backendHook.Install(std::move(backend)),
                          board::messageSinkHook.Install([](std::string_view) {})};
    theBoard = board::Link();
    board::OpenConnection(theBoard);
    return connection;
}

// Each exchange is labelled as the programs label an operation.
void SendE0High() {
    theBoard.Label("e0-high");
    board::MakeE0High(theBoard);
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
    const Connection connection = Connect("", driver::TraceFormat::Text);
    TimeAboveFloor(state, std::chrono::milliseconds(20), SendE0High);
}

void ReadTempTraced(benchmark::State& state) {
    const Connection connection = Connect("", driver::TraceFormat::Text);
    TimeAboveFloor(state, std::chrono::milliseconds(20), ReadTempLabelled);
}

void ReadTempTracedJsonLines(benchmark::State& state) {
    const Connection connection = Connect("", driver::TraceFormat::Jsonl);
    TimeAboveFloor(state, std::chrono::milliseconds(20), ReadTempLabelled);
}

void NoAnswer(benchmark::State& state) {
    const Connection connection = Connect("ack=none");
    TimeAboveFloor(state, std::chrono::milliseconds(220), [] { board::SendCommand(theBoard, kMakeE0High, 3); });
}

// The trace's own part of one exchange alone, Read Temp's entry formatted
// and appended to the file, without the exchange's noise around it: after
// a 20 ms quiet, as in an exchange (a write to a file costs several times
// more then than in a tight loop).
void TraceEntryAlone(benchmark::State& state, driver::TraceFormat format) {
    const std::shared_ptr<driver::TraceSink> sink = TraceFile(format);
    board::Exchange exchange;
    exchange.time = std::chrono::system_clock::now();
    const std::uint8_t payload[] = {0xAD, 0x28};
    exchange.frame = board::BuildCommandFrame(payload, 2);
    exchange.ackExpected = board::ACK_BYTE;
    exchange.ack = board::ACK_BYTE;
    exchange.ackAfter = std::chrono::microseconds(20012);
    exchange.replyExpected = 9;
    exchange.reply = {0x91, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = std::chrono::steady_clock::now();
        board::TraceExchange(*sink, "SIM0001:B", "read-temp", exchange);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void TraceEntryText(benchmark::State& state) { TraceEntryAlone(state, driver::TraceFormat::Text); }
void TraceEntryJsonLines(benchmark::State& state) { TraceEntryAlone(state, driver::TraceFormat::Jsonl); }

}  // namespace

BENCHMARK(TraceEntryText)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(TraceEntryJsonLines)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(AcknowledgedSendCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReadTemp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(AcknowledgedSendCommandTraced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReadTempTraced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReadTempTracedJsonLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(NoAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
