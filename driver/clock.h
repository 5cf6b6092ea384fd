#pragma once
// Every sleep and time-out wait of the driver layer and the board link goes
// through this clock, so tests can run 200 ms time-outs in no real time.

#include "common/hook.h"

#include <chrono>

namespace driver {

class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint Now() = 0;
    virtual void SleepFor(std::chrono::microseconds duration) = 0;
};

// The process-wide clock: the real steady clock unless a test installs
// another (the installer keeps ownership).
extern common::Hook<Clock*> clockHook;
Clock& CurrentClock();

// Starts `seconds` apart: the start of number `count` (from 0) after
// `first`, slept until on the current clock when it is still ahead.
void WaitForStart(Clock::TimePoint first, int count, double seconds);

}  // namespace driver
