#pragma once
// A backend around another that traces the driver calls no exchange makes:
// the device list, opens, time-outs and the EEPROM calls, one entry each
// (the device, the operation, the call, its arguments and bytes in hex, its
// status). The purge, queue status, read and write calls are the board
// link's exchanges, which trace themselves, one entry each, with what those
// calls meant; they pass through untouched. Each open handle is shown as
// its device's name under its own operation label, so links working on
// other threads trace side by side.

#include "driver/driver_backend.h"
#include "driver/trace_line.h"
#include "driver/trace_sink.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace driver {

class TracedBackend final : public DriverBackend {
public:
    TracedBackend(std::unique_ptr<DriverBackend> inner, std::shared_ptr<TraceSink> sink);

    std::vector<DeviceInfo> ListDevices() override;
    FT_STATUS Open(int deviceIndex, FT_HANDLE* handle) override;
    FT_STATUS OpenBy(const DeviceSelector& selector, FT_HANDLE* handle, DeviceInfo& opened) override;
    FT_STATUS SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) override;
    FT_STATUS Purge(FT_HANDLE handle, DWORD mask) override { return inner_->Purge(handle, mask); }
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) override {
        return inner_->GetQueueStatus(handle, bytesWaiting);
    }
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) override {
        return inner_->Read(handle, buffer, wanted, bytesRead);
    }
    FT_STATUS Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) override {
        return inner_->Write(handle, buffer, count, bytesWritten);
    }
    FT_STATUS EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) override;
    FT_STATUS EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) override;
    FT_STATUS EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) override;

    // The calls on `handle` from now on belong to `operation`.
    void Label(FT_HANDLE handle, std::string_view operation);

private:
    struct Lane {
        std::string device;
        std::string label = "open";
    };

    // The call's arguments go into `arguments`; the entry is written as the
    // call ends.
    FT_STATUS Traced(FT_HANDLE handle, std::string_view call, const TraceLine& arguments, FT_STATUS status);
    void Opened(FT_HANDLE handle, std::string device);

    std::unique_ptr<DriverBackend> inner_;
    std::shared_ptr<TraceSink> sink_;
    std::mutex mutex_;                 // guards lanes_
    std::map<FT_HANDLE, Lane> lanes_;  // null: calls on no device (the list, a failed open)
};

// The operation the next calls on `handle` belong to ("read-temp"), for
// the installed trace; a link names its own.
void LabelTrace(FT_HANDLE handle, std::string_view operation);

}  // namespace driver
