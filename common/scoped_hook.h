#pragma once
// A process-wide hook (the installed backend, the clock, a message sink...)
// replaced for as long as this guard lives: it puts back whatever was there
// before. Every hook installer returns one, so a test cannot leave its hook
// behind for the next, and nested installs unwind in order.

#include <utility>

namespace common {

template <typename Hook>
class [[nodiscard]] ScopedHook {
public:
    ScopedHook(Hook& slot, Hook replacement) : slot_(&slot), previous_(std::exchange(slot, std::move(replacement))) {}
    ~ScopedHook() {
        if (slot_ != nullptr) *slot_ = std::move(previous_);
    }
    ScopedHook(ScopedHook&& other) noexcept
        : slot_(std::exchange(other.slot_, nullptr)), previous_(std::move(other.previous_)) {}
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
    ScopedHook& operator=(ScopedHook&&) = delete;

    // What was installed before, for a hook that passes things on to it.
    const Hook& Previous() const { return previous_; }

private:
    Hook* slot_;
    Hook previous_;
};

}  // namespace common
