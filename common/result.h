#pragma once
// One error style for the failures that are ours to describe: a result is
// either its value or an Error carrying one line for the user (what went
// wrong and, where we know it, what to check); a subsystem whose callers
// tell its failures apart gives an error of its own, a code beside the
// text. Driver calls keep FT_STATUS
// and the board link keeps its integer results; everything else returns a
// Result or a Status.

#include <string>
#include <utility>
#include <variant>

namespace common {

struct Error {
    std::string text;
};

// `E` carries the line as its `text`.
template <typename T, typename E = Error>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(E error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    T& value() { return std::get<T>(state_); }
    const T& value() const { return std::get<T>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only for a failed result.
    const std::string& error() const { return failure().text; }
    const E& failure() const { return std::get<E>(state_); }

private:
    std::variant<T, E> state_;
};

// The value of a result that carries nothing but its success.
struct Done {};
using Status = Result<Done>;

inline Status Success() { return Done{}; }
inline Error Failure(std::string text) { return Error{std::move(text)}; }

}  // namespace common
