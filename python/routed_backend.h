#pragma once
// The module's one process-wide driver backend, in front of each board's
// own: a Board opens on a backend of its own (a libftdi one, or a simulated
// chip), and every driver call on a handle goes to the backend that opened
// it. So simulated and real boards live side by side in one interpreter,
// and closing a board ends its backend, which gives its channel back.

#include "driver/driver_backend.h"

#include <map>
#include <mutex>

namespace python {

class RoutedBackend final : public driver::DriverBackend {
public:
    // While one lives, this thread's opens and device lists go to `backend`.
    class Opening {
    public:
        explicit Opening(driver::DriverBackend& backend);
        ~Opening();
        Opening(const Opening&) = delete;
        Opening& operator=(const Opening&) = delete;
    };

    // Drops the handles `backend` handed out, before it goes.
    void Forget(const driver::DriverBackend& backend);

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
    driver::DriverBackend* OwnerOf(FT_HANDLE handle);
    FT_STATUS Opened(FT_STATUS status, FT_HANDLE* handle, driver::DriverBackend* owner);

    // Boards on other threads open, close and exchange meanwhile.
    std::mutex mutex_;
    std::map<FT_HANDLE, driver::DriverBackend*> owners_;
};

// Installed once, as the module loads, for the process's lifetime.
RoutedBackend& TheRoutedBackend();

}  // namespace python
