#pragma once
// The lines the backend and the driver layer send from one thread, taken by
// a sink of that thread's own for as long as a LineCapture lives: an open
// collects why it failed without installing a process-wide sink, so boards
// open on several threads at once, each hearing only its own lines.
// Captures nest; the innermost takes the lines.

#include "common/line_sink.h"

#include <string_view>
#include <utility>

namespace common {

class [[nodiscard]] LineCapture {
public:
    explicit LineCapture(LineSink sink) : sink_(std::move(sink)), outer_(std::exchange(innermost, this)) {}
    ~LineCapture() { innermost = outer_; }
    LineCapture(const LineCapture&) = delete;
    LineCapture& operator=(const LineCapture&) = delete;

    // `line` to this thread's capture, else as SendLine sends it to `sink`.
    static void Send(const LineSink& sink, std::string_view line) {
        if (innermost != nullptr) {
            if (innermost->sink_) innermost->sink_(line);
            return;
        }
        SendLine(sink, line);
    }

private:
    static inline thread_local LineCapture* innermost = nullptr;

    LineSink sink_;
    LineCapture* outer_;
};

}  // namespace common
