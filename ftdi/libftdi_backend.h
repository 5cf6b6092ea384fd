#pragma once
// The driver backend for real FTDI chips, on libftdi1. Handles are the open
// channels; they stay open until the backend goes, at the end of the program,
// which gives each channel back to the kernel's serial driver.

#include "driver/driver_backend.h"
#include "ftdi/chip_channel.h"

#include <memory>
#include <mutex>
#include <vector>

namespace ftdi {

class LibftdiBackend final : public driver::DriverBackend {
public:
    std::vector<driver::DeviceInfo> ListDevices() override;
    FT_STATUS Open(int deviceIndex, FT_HANDLE* handle) override;
    FT_STATUS OpenBy(const driver::DeviceSelector& selector, FT_HANDLE* handle, driver::DeviceInfo& opened) override;
    FT_STATUS SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) override;
    FT_STATUS Purge(FT_HANDLE handle, DWORD mask) override;
    FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) override;
    FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) override;
    FT_STATUS Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) override;
    FT_STATUS EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) override;
    FT_STATUS EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) override;
    FT_STATUS EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) override;

private:
    ChipChannel* Find(FT_HANDLE handle);

    // Links on other threads open and find channels too; each channel is
    // worked by its own link's thread only.
    std::mutex mutex_;
    std::vector<std::unique_ptr<ChipChannel>> channels_;
};

}  // namespace ftdi
