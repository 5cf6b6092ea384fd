#pragma once
// A process-wide hook (the installed backend, the clock, a message sink...)
// and its scoped install: Install replaces it for as long as the returned
// guard lives, which puts back whatever was there before. Every hook is one
// of these, so a test cannot leave its hook behind for the next, and nested
// installs unwind in order. Hooks are installed at start-up and by tests,
// never while board operations run on other threads: an install is not
// safe against another thread's Get or install. What one thread alone
// should hear is a common::LineCapture of its own.

#include <optional>
#include <utility>

namespace common {

template <typename T>
class Hook;

template <typename T>
class [[nodiscard]] ScopedHook {
public:
    ScopedHook(Hook<T>& hook, T replacement)
        : hook_(&hook), previous_(std::exchange(hook.value_, std::optional<T>(std::move(replacement)))) {}
    ~ScopedHook() {
        if (hook_ != nullptr) hook_->value_ = std::move(previous_);
    }
    ScopedHook(ScopedHook&& other) noexcept
        : hook_(std::exchange(other.hook_, nullptr)), previous_(std::move(other.previous_)) {}
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;
    ScopedHook& operator=(ScopedHook&&) = delete;

    // What was installed before, for a hook that passes things on to it.
    const T& Previous() const { return previous_ ? *previous_ : Hook<T>::Empty(); }

private:
    Hook<T>* hook_;
    std::optional<T> previous_;
};

// Constant-initialised, so a hook can be installed during static
// initialisation (the application object installs its message sink) with
// no order to get wrong. Empty until installed: Get gives T's default.
// Never destroyed: a thread still working a board as the process exits (a
// Python daemon thread) calls through its hooks while static objects go,
// so what a hook holds at exit, and its empty value, stay.
template <typename T>
class Hook {
public:
    constexpr Hook() : value_() {}
    ~Hook() {}
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    const T& Get() const { return value_ ? *value_ : Empty(); }
    ScopedHook<T> Install(T replacement) { return {*this, std::move(replacement)}; }

private:
    friend class ScopedHook<T>;
    static const T& Empty() {
        static const T* const empty = new T{};
        return *empty;
    }

    union {
        std::optional<T> value_;
    };
};

}  // namespace common
