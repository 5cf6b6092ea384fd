#pragma once
// A backend around another that writes every driver call as one line: time
// since the trace began in microseconds, the operation the call belongs to,
// the call, its arguments, the bytes written or read in hex, and the status.
// It wraps whichever backend is installed, so nothing above the driver
// layer changes.

#include "common/result.h"
#include "driver/driver_backend.h"
#include "driver/trace_line.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace driver {

class TracedBackend final : public DriverBackend {
public:
    // Lines go to `out`, flushed at each LabelTrace; `closeOut`: the backend closes
    // it at its end, else the caller keeps it open.
    TracedBackend(std::unique_ptr<DriverBackend> inner, std::FILE* out, bool closeOut = false);
    ~TracedBackend() override;
    TracedBackend(const TracedBackend&) = delete;
    TracedBackend& operator=(const TracedBackend&) = delete;

    std::vector<DeviceInfo> ListDevices() override;
    FT_STATUS Open(int deviceIndex, FT_HANDLE* handle) override;
    FT_STATUS OpenBy(const DeviceSelector& selector, FT_HANDLE* handle) override;
    FT_STATUS SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) override;
    FT_STATUS Purge(FT_HANDLE handle, DWORD mask) override;
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) override;
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) override;
    FT_STATUS Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) override;
    FT_STATUS EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) override;
    FT_STATUS EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) override;
    FT_STATUS EeRead(FT_HANDLE handle, EeRecord& record) override;
    FT_STATUS EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) override;

private:
    // A line starts with the time, the operation and the call, and ends with
    // the status; the arguments go between.
    TraceLine Begin(std::string_view call) const;
    FT_STATUS End(TraceLine& line, FT_STATUS status);

    std::unique_ptr<DriverBackend> inner_;
    std::FILE* out_;
    bool closeOut_;
    std::chrono::steady_clock::time_point start_;
};

// `inner` traced to the file at `path` (created afresh; "-": standard
// error), or a line saying why the file cannot be opened.
common::Result<std::unique_ptr<DriverBackend>> TraceTo(const std::string& path, std::unique_ptr<DriverBackend> inner);

// The operation the next calls belong to ("read-temp"), for every trace;
// whoever runs operations names them. The lines so far are flushed.
void LabelTrace(std::string_view operation);

}  // namespace driver
