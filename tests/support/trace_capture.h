#pragma once
// A trace installed for a test: its sink keeps each write as one entry, in
// the order written, and the trace decorator goes around the backend the
// test installs. The entries are read once the sink's thread has written
// all handed over so far.

#include "common/hook.h"
#include "driver/trace_sink.h"
#include "driver/traced_backend.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TraceCapture {
public:
    explicit TraceCapture(driver::TraceFormat format = driver::TraceFormat::Text)
        : sink_(std::make_shared<driver::TraceSink>(format, [this](std::string_view entry) {
              const std::lock_guard lock(mutex_);
              entries_.emplace_back(entry);
              return common::Success();
          })),
          installed_(driver::traceSinkHook.Install(sink_)) {}

    // `inner` with its driver calls traced into this capture.
    std::unique_ptr<driver::DriverBackend> Around(std::unique_ptr<driver::DriverBackend> inner) const {
        return std::make_unique<driver::TracedBackend>(std::move(inner), sink_);
    }

    // Each write the sink made, newline included.
    std::vector<std::string> Entries() const {
        static_cast<void>(sink_->Written());
        const std::lock_guard lock(mutex_);
        return entries_;
    }

    // The entries that hold `part`.
    std::vector<std::string> EntriesWith(std::string_view part) const {
        std::vector<std::string> found;
        for (const std::string& entry : Entries()) {
            if (entry.find(part) != std::string::npos) found.push_back(entry);
        }
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> entries_;
    std::shared_ptr<driver::TraceSink> sink_;
    common::ScopedHook<std::shared_ptr<driver::TraceSink>> installed_;
};
