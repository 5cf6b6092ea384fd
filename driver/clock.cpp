#include "driver/clock.h"

#include <thread>

namespace driver {
namespace {

class SteadyClock final : public Clock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void SleepFor(std::chrono::microseconds duration) override { std::this_thread::sleep_for(duration); }
};

SteadyClock steadyClock;
Clock* current = &steadyClock;

}  // namespace

Clock& CurrentClock() { return *current; }

common::ScopedHook<Clock*> UseClock(Clock& clock) { return {current, &clock}; }

}  // namespace driver
