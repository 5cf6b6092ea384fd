#pragma once
// Where --trace's entries go: one entry per board exchange (the board link
// writes those) and one per driver call outside an exchange (the trace
// decorator writes those), in the format chosen, each in one write so that
// links on other threads and other processes tracing into the same file
// never run into each other's entries. Process-wide, like the other sinks:
// installed at start-up with the traced backend, none when not tracing.

#include "common/hook.h"
#include "common/result.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace driver {

enum class TraceFormat { Text, Jsonl };

// Writes one entry whole, or says why not.
using TraceWriter = std::function<common::Status(std::string_view entry)>;

// Written and flushed at once; the caller keeps `out` open.
TraceWriter WriteToStream(std::FILE* out);

class TraceSink {
public:
    TraceSink(TraceFormat format, TraceWriter write) : format_(format), write_(std::move(write)) {}

    TraceFormat Format() const { return format_; }

    // After a failed write nothing more is written, as the trace has a hole
    // from then on; Written gives that failure.
    void Write(std::string_view entry);
    common::Status Written() const;

private:
    const TraceFormat format_;
    TraceWriter write_;
    mutable std::mutex mutex_;  // guards what follows, and the one file behind write_
    std::optional<std::string> failure_;
};

// Empty: no trace.
extern common::Hook<std::shared_ptr<TraceSink>> traceSinkHook;

// A sink writing to the file at `path` (appended to, as other processes may
// trace into it too; a regular file only; "-": standard error), or a line
// saying why the file cannot be used.
common::Result<std::shared_ptr<TraceSink>> TraceTo(const std::string& path, TraceFormat format);

// Whether every entry of the installed trace was written; a failure (disk
// full) is for the caller to end the run on. Success when nothing is traced.
common::Status TraceWritten();

}  // namespace driver
