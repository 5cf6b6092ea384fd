// Time one board exchange takes beyond its fixed floor (the 20 ms answer
// pause, plus the 200 ms read time-out when the board stays silent), on the
// simulated board in real time. The reported time is that excess. The
// trace's rows run the same exchanges untraced and traced to a file as
// --trace does (one entry per exchange, in text and in JSON Lines) in turn,
// and print what the trace adds.

#include "exchange_timing.h"

#include "board/board_operations.h"
#include "board/command_frame.h"
#include "board/connection.h"
#include "board/exchange_entry.h"
#include "board/operator_message.h"
#include "driver/trace_sink.h"
#include "driver/traced_backend.h"
#include "sim/simulated_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Seconds `exchange` took above `floor`.
template <typename Exchange>
double AboveFloor(std::chrono::milliseconds floor, Exchange exchange) {
    const auto start = std::chrono::steady_clock::now();
    exchange();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start - floor).count();
}

// The trace's cost as a user feels it: the same exchange untraced and
// traced, in turn on one connection (the trace put aside for the untraced
// one), so that both see the same machine; the time reported is the traced
// one's, and the counters are the medians of both and of what the trace
// added to each pair. `written` adds the wait for the entry to be on disk
// (driver::TraceWritten), as quillane-cli ends each operation with.
void TraceCost(benchmark::State& state, driver::TraceFormat format, void (*exchange)(), bool written) {
    const Connection connection = Connect("", format);
    const auto floor = std::chrono::milliseconds(20);
    const auto traced = [&] {
        exchange();
        if (written && !driver::TraceWritten()) throw std::runtime_error("the trace could not be written");
    };
    std::vector<double> untracedTimes;
    std::vector<double> tracedTimes;
    std::vector<double> added;
    for (auto _ : state) {
        double untraced = 0;
        const auto withoutTrace = [&] {
            const TraceHook off = driver::traceSinkHook.Install(nullptr);
            untraced = AboveFloor(floor, exchange);
        };
        // Either may go first, so neither always follows the other's entry.
        const bool untracedFirst = untracedTimes.size() % 2 == 0;
        if (untracedFirst) withoutTrace();
        const double tracedTime = AboveFloor(floor, traced);
        if (!untracedFirst) withoutTrace();
        state.SetIterationTime(tracedTime);
        untracedTimes.push_back(untraced);
        tracedTimes.push_back(tracedTime);
        added.push_back(tracedTime - untraced);
    }
    state.counters["untraced_ms"] = Median(untracedTimes) * 1e3;
    state.counters["traced_ms"] = Median(tracedTimes) * 1e3;
    state.counters["added_ms"] = Median(added) * 1e3;
    state.SetLabel("above 20 ms floor");
}

void AcknowledgedSendCommandTraceCost(benchmark::State& state) {
    TraceCost(state, driver::TraceFormat::Text, SendE0High, false);
}
void ReadTempTraceCost(benchmark::State& state) { TraceCost(state, driver::TraceFormat::Text, ReadTempLabelled, false); }
void ReadTempTraceCostJsonLines(benchmark::State& state) {
    TraceCost(state, driver::TraceFormat::Jsonl, ReadTempLabelled, false);
}
void ReadTempTraceCostWritten(benchmark::State& state) {
    TraceCost(state, driver::TraceFormat::Text, ReadTempLabelled, true);
}

void NoAnswer(benchmark::State& state) {
    const Connection connection = Connect("ack=none");
    TimeAboveFloor(state, std::chrono::milliseconds(220), [] { board::SendCommand(theBoard, kMakeE0High, 3); });
}

// The trace's own part of one exchange alone, without the exchange's noise
// around it: Read Temp's entry formatted and handed to the sink's writer
// thread, after a 20 ms quiet, as in an exchange (a system call costs
// several times more then than in a tight loop). `written` waits for the
// writer too: the entry formatted and appended to the file, the append's
// system calls and the writer thread's wake-up included.
void TraceEntryAlone(benchmark::State& state, driver::TraceFormat format, bool written) {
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
        if (written && !sink->Written()) throw std::runtime_error("the trace could not be written");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void TraceEntryText(benchmark::State& state) { TraceEntryAlone(state, driver::TraceFormat::Text, false); }
void TraceEntryJsonLines(benchmark::State& state) { TraceEntryAlone(state, driver::TraceFormat::Jsonl, false); }
void TraceEntryTextWritten(benchmark::State& state) { TraceEntryAlone(state, driver::TraceFormat::Text, true); }

}  // namespace

BENCHMARK(TraceEntryText)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(TraceEntryJsonLines)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(TraceEntryTextWritten)->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(AcknowledgedSendCommand)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReadTemp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(AcknowledgedSendCommandTraceCost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(ReadTempTraceCost)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(ReadTempTraceCostJsonLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(ReadTempTraceCostWritten)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(NoAnswer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
