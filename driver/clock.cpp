#include "driver/clock.h"

#include <sys/prctl.h>

#include <thread>

namespace driver {
namespace {

class SteadyClock final : public Clock {
public:
    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    // The kernel may end a sleep up to the thread's timer slack late (50 us
    // by default) to group wake-ups. Every wait here is part of an exchange,
    // which takes that much longer, so it sleeps with the least slack and
    // gives the thread its own back afterwards.
    void SleepFor(std::chrono::microseconds duration) override {
        const int slack = prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0);
        prctl(PR_SET_TIMERSLACK, kLeastSlackNs, 0, 0, 0);
        std::this_thread::sleep_for(duration);
        if (slack > 0) prctl(PR_SET_TIMERSLACK, slack, 0, 0, 0);
    }

private:
    static constexpr unsigned long kLeastSlackNs = 1;  // 0 would mean "the default"
};

// Never destroyed, as the hooks are not: a thread may still sleep on it as
// the process exits.
Clock& Steady() {
    static Clock* const steady = new SteadyClock;
    return *steady;
}

}  // namespace

constinit common::Hook<Clock*> clockHook;

Clock& CurrentClock() { return clockHook.Get() != nullptr ? *clockHook.Get() : Steady(); }

void WaitForStart(Clock::TimePoint first, int count, double seconds) {
    const auto start = first + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(seconds * count));
    const auto now = CurrentClock().Now();
    if (start > now) CurrentClock().SleepFor(std::chrono::duration_cast<std::chrono::microseconds>(start - now));
}

}  // namespace driver
