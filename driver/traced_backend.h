#pragma once
// A backend around another that writes every driver call as one line: time
// since the trace began in microseconds, the operation the call belongs to,
// the call, its arguments, the bytes written or read in hex, and the status.
// It wraps whichever backend is installed, so nothing above the driver
// layer changes. Each open handle has its own operation label and its own
// lines, so links working on other threads trace side by side.

#include "common/result.h"
#include "driver/driver_backend.h"
#include "driver/trace_line.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace driver {

// Where a trace's lines go, an operation's lines in one call.
using TraceWriter = std::function<common::Status(std::string_view lines)>;

// Written and flushed at once; the caller keeps `out` open.
TraceWriter WriteToStream(std::FILE* out);

class TracedBackend final : public DriverBackend {
public:
    // A handle's lines are kept until the next Flush (or Label of that
    // handle), then written in one call.
    TracedBackend(std::unique_ptr<DriverBackend> inner, TraceWriter write);
    ~TracedBackend() override;
    TracedBackend(const TracedBackend&) = delete;
    TracedBackend& operator=(const TracedBackend&) = delete;

    std::vector<DeviceInfo> ListDevices() override;
    FT_STATUS Open(int deviceIndex, FT_HANDLE* handle) override;
    FT_STATUS OpenBy(const DeviceSelector& selector, FT_HANDLE* handle, DeviceInfo& opened) override;
    FT_STATUS SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) override;
    FT_STATUS Purge(FT_HANDLE handle, DWORD mask) override;
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) override;
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) override;
    FT_STATUS Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) override;
    FT_STATUS EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) override;
    FT_STATUS EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) override;
    FT_STATUS EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) override;

    // The lines so far written; after a failed write every later flush
    // gives that failure, as the trace has a hole from then on.
    common::Status Flush();
    // The calls on `handle` from now on belong to `operation`; its lines so
    // far (and those of no handle, the list and opens) are written first.
    void Label(FT_HANDLE handle, std::string_view operation);

private:
    struct Lane {
        std::string label = "open";
        std::string pending;
    };

    // A line starts with the time, the operation and the call, and ends with
    // the status; the arguments go between.
    TraceLine Begin(FT_HANDLE handle, std::string_view call);
    FT_STATUS End(FT_HANDLE handle, TraceLine& line, FT_STATUS status);
    common::Status FlushLocked(Lane& lane);

    std::unique_ptr<DriverBackend> inner_;
    TraceWriter write_;
    std::mutex mutex_;                 // guards what follows
    std::map<FT_HANDLE, Lane> lanes_;  // null: calls on no handle yet
    std::optional<std::string> failure_;
    std::chrono::steady_clock::time_point start_;
};

// `inner` traced to the file at `path` (appended to, as other processes may
// trace into it too; a regular file only; "-": standard error), or a line
// saying why the file cannot be used.
common::Result<std::unique_ptr<DriverBackend>> TraceTo(const std::string& path, std::unique_ptr<DriverBackend> inner);

// The operation the next calls on `handle` belong to ("read-temp"), for
// the installed trace; a link names its own. Its lines so far are flushed.
void LabelTrace(FT_HANDLE handle, std::string_view operation);

// The installed trace's lines so far written; a failure (disk full) is for
// the caller to end the run on. Success when nothing is traced.
common::Status FlushTrace();

}  // namespace driver
