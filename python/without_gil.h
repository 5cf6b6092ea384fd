#pragma once
// C++ work run with the interpreter lock let go, so other threads run
// meanwhile. When the interpreter is ending, taking the lock back ends the
// thread instead, by an unwinding that any noexcept frame on the way turns
// into an abort of the whole program; so the lock is taken back outside any
// destructor, and an exception of the work waits until it is back.

#include <pybind11/pybind11.h>

#include <exception>
#include <optional>
#include <type_traits>

namespace python {

template <typename Work>
auto WithoutGil(Work work) -> decltype(work()) {
    using Value = decltype(work());
    [[maybe_unused]] std::conditional_t<std::is_void_v<Value>, bool, std::optional<Value>> value{};
    std::exception_ptr thrown;
    PyThreadState* const state = PyEval_SaveThread();
    try {
        if constexpr (std::is_void_v<Value>) {
            work();
        } else {
            value.emplace(work());
        }
    } catch (...) {
        thrown = std::current_exception();
    }
    PyEval_RestoreThread(state);
    if (thrown) std::rethrow_exception(thrown);
    if constexpr (!std::is_void_v<Value>) return std::move(*value);
}

}  // namespace python
