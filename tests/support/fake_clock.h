#pragma once
// A clock that only moves when something sleeps on it, and remembers how long
// each sleep was.

#include "driver/clock.h"

#include <vector>

class FakeClock final : public driver::Clock {
public:
    FakeClock() = default;
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    TimePoint Now() override { return now_; }
    void SleepFor(std::chrono::microseconds duration) override {
        now_ += duration;
        sleeps.push_back(duration);
    }

    std::chrono::microseconds Elapsed() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(now_ - TimePoint{});
    }

    std::vector<std::chrono::microseconds> sleeps;

private:
    TimePoint now_{};
    common::ScopedHook<driver::Clock*> installed_ = driver::clockHook.Install(this);
};
