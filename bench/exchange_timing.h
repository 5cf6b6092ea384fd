#pragma once
// Times one board exchange in real time and reports only what it takes
// beyond its fixed floor (the 20 ms answer pause, plus the 200 ms read
// time-out when the board stays silent).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

template <typename Exchange>
void TimeAboveFloor(benchmark::State& state, std::chrono::milliseconds floor, Exchange exchange) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        exchange();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start - floor;
        state.SetIterationTime(elapsed.count());
    }
    state.SetLabel("above " + std::to_string(floor.count()) + " ms floor");
}

inline const std::uint8_t kMakeE0High[] = {0xA6, 0x48, 0x01};
