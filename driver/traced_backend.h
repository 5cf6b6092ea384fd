#pragma once
// A backend around another that writes every driver call as one line: time
// since the trace began in microseconds, the operation the call belongs to,
// the call, its arguments, the bytes written or read in hex, and the status.
// It wraps whichever backend is installed, so nothing above the driver
// layer changes.

#include "driver/driver_backend.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace driver {

class TracedBackend final : public DriverBackend {
public:
    // Lines go to `out`, flushed one by one; the caller keeps `out` open.
    TracedBackend(std::unique_ptr<DriverBackend> inner, std::FILE* out);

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
    FT_STATUS Line(std::string_view call, const std::string& arguments, FT_STATUS status);

    std::unique_ptr<DriverBackend> inner_;
    std::FILE* out_;
    std::chrono::steady_clock::time_point start_;
};

// The operation the next calls belong to ("read-temp"), for every trace;
// whoever runs operations names them.
void LabelTrace(std::string_view operation);

}  // namespace driver
