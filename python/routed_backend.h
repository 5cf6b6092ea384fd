#pragma once
// The module's one process-wide driver backend, in front of each board's
// own: a Board opens and works on a backend of its own (a libftdi one, or a
// simulated chip), and while it opens or works on a thread, that thread's
// driver calls go to its backend. So simulated and real boards live side by
// side in one interpreter, boards on several threads never meet, and closing
// a board ends its backend, which gives its channel back.

#include "driver/driver_backend.h"

namespace python {

class RoutedBackend final : public driver::DriverBackend {
public:
    // While one lives, this thread's driver calls go to `backend`.
    class Routing {
    public:
        explicit Routing(driver::DriverBackend& backend);
        ~Routing();
        Routing(const Routing&) = delete;
        Routing& operator=(const Routing&) = delete;

    private:
        driver::DriverBackend* previous_;
    };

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
};

// Installed once, as the module loads, for the process's lifetime.
void InstallRoutedBackend();

}  // namespace python
