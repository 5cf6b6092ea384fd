// Time one board exchange takes beyond its 20 ms answer pause through libftdi
// and the real-chip backend, in real time: over the emulated FT2232D when it
// is preloaded in place of libusb (see bench/README.md), else over the
// board attached. Beside quillane-bench's figures on the simulated board, the
// difference is what libftdi and the backend add.

#include "exchange_timing.h"

#include "board/board_operations.h"
#include "board/connection.h"
#include "board/operator_message.h"
#include "driver/clock.h"
#include "ftdi/real_backend.h"

#include <chrono>
#include <cstdio>

namespace {

// The one board every benchmark here works, opened by main.
board::Link theBoard;

void AcknowledgedSendCommandThroughLibftdi(benchmark::State& state) {
    TimeAboveFloor(state, std::chrono::milliseconds(20), [] { board::SendCommand(theBoard, kMakeE0High, 3); });
}

void ReadTempThroughLibftdi(benchmark::State& state) {
    TimeAboveFloor(state, std::chrono::milliseconds(20), [] { benchmark::DoNotOptimize(board::ReadTemp(theBoard)); });
}

// Back to back, the chip's latency timer cannot have run out when the next
// exchange drains stale input, so the drain need not ask the chip. After a
// quiet spell longer than the timer it asks, and the chip answers at once.
void AcknowledgedSendCommandAfterQuietThroughLibftdi(benchmark::State& state) {
    TimeAboveFloor(state, std::chrono::milliseconds(20 + 20), [] {
        driver::CurrentClock().SleepFor(std::chrono::milliseconds(20));
        board::SendCommand(theBoard, kMakeE0High, 3);
    });
}

}  // namespace

BENCHMARK(AcknowledgedSendCommandThroughLibftdi)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReadTempThroughLibftdi)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(AcknowledgedSendCommandAfterQuietThroughLibftdi)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    const driver::BackendGuard backend = driver::backendHook.Install(ftdi::MakeRealBackend());
    const auto messages = board::messageSinkHook.Install([](std::string_view) {});
    board::OpenConnection(theBoard);
    if (theBoard.deviceHandle == nullptr) {
        std::fprintf(stderr, "%s: no chip at device index 1: attach the board, or preload the chip emulator "
                             "(cmake --build <build dir> --target run-emulated-bench)\n", argv[0]);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
