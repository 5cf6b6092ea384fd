#pragma once
// Every sleep and time-out wait of the driver layer and the board link goes
// through this clock, so tests can run 200 ms time-outs in no real time.

#include "common/scoped_hook.h"

#include <chrono>

namespace driver {

class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint Now() = 0;
    virtual void SleepFor(std::chrono::microseconds duration) = 0;
};

// The process-wide clock: the real steady clock unless a test replaces it.
Clock& CurrentClock();
// `clock` is the current clock while the guard lives. The caller keeps
// ownership.
common::ScopedHook<Clock*> UseClock(Clock& clock);

}  // namespace driver
