#pragma once
// Where --trace's entries go: one entry per board exchange (the board link
// writes those) and one per driver call outside an exchange (the trace
// decorator writes those), in the format chosen, each in one write so that
// links on other threads and other processes tracing into the same file
// never run into each other's entries. Process-wide, like the other sinks:
// installed at start-up with the traced backend, none when not tracing.
//
// The entries are formatted and written by a thread of the sink's own, in
// the order they were handed over, so that the exchange waits for neither
// (after the exchange's 20 ms quiet, each costs tens of microseconds, the
// append's system calls most). Written and the sink's end wait until every
// entry handed over is written.

#include "common/hook.h"
#include "common/result.h"

#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace driver {

enum class TraceFormat { Text, Jsonl };

// Writes one entry whole, or says why not.
using TraceWriter = std::function<common::Status(std::string_view entry)>;

// Gives an entry's text; run on the sink's writer thread, so what it
// formats from is its own copy.
using TraceEntry = std::function<std::string()>;

// Written and flushed at once; the caller keeps `out` open.
TraceWriter WriteToStream(std::FILE* out);

class TraceSink {
public:
    TraceSink(TraceFormat format, TraceWriter write);
    TraceSink(const TraceSink&) = delete;
    TraceSink& operator=(const TraceSink&) = delete;
    // Writes what is still waiting, then ends the writer thread.
    ~TraceSink();

    TraceFormat Format() const { return format_; }

    // Hands `entry` to the writer thread and returns. It waits only when
    // kWaiting entries are waiting already: a disk that far behind slows the
    // boards down rather than losing entries.
    void Write(TraceEntry entry);
    void Write(std::string entry);

    // Once every entry handed over so far is written (this thread writes
    // those the writer thread has not begun on): whether all were. After a
    // failed write nothing more is written, as the trace has a hole from
    // then on, and this gives that failure.
    common::Status Written();

    static constexpr std::size_t kWaiting = 1024;

private:
    void WriteAll();
    void WriteNext(std::unique_lock<std::mutex>& lock);

    const TraceFormat format_;
    const TraceWriter write_;
    std::mutex mutex_;  // guards what follows
    std::condition_variable handedOver_;
    std::condition_variable taken_;  // an entry written, or a failure
    std::deque<TraceEntry> waiting_;
    bool writing_ = false;
    bool ending_ = false;
    std::optional<std::string> failure_;
    std::thread writer_;  // last: it starts on the members above
};

// Empty: no trace.
extern common::Hook<std::shared_ptr<TraceSink>> traceSinkHook;

// A sink writing to the file at `path` (appended to, as other processes may
// trace into it too; a regular file only; "-": standard error), or a line
// saying why the file cannot be used.
common::Result<std::shared_ptr<TraceSink>> TraceTo(const std::string& path, TraceFormat format);

// Whether every entry of the installed trace was written, once they are; a
// failure (disk full) is for the caller to end the run on. Success when
// nothing is traced.
common::Status TraceWritten();

}  // namespace driver
