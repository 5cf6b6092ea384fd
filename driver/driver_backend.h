#pragma once
// What a driver backend provides: the seven operations on its own handles,
// the EEPROM reads and the image write, plus the device list. A backend hands
// out opaque handles; a null or unknown handle gets a non-zero status and
// nothing is touched.

#include "common/hook.h"
#include "common/line_sink.h"
#include "driver/ft_driver.h"

#include <cstdint>

#include <memory>
#include <string>
#include <vector>

namespace driver {

struct DeviceInfo {
    int index = 0;
    std::string chip;         // e.g. "FT2232D"
    char channel = 'A';       // 'A', 'B', ...
    std::string serialNumber;
    std::string description;
    std::string portPath;     // the USB port path, as Linux names it: "1-2.3"
    bool readable = true;     // false: its descriptors could not be read (access denied)
    std::uint16_t release = 0;  // the USB device's release number (bcdDevice): which chip it is
    bool simulated = false;     // the simulated board's chip, not one on the bus
};

struct DeviceSelector;

class DriverBackend {
public:
    virtual ~DriverBackend() = default;

    // Reads descriptors only: never claims a channel or detaches a driver.
    virtual std::vector<DeviceInfo> ListDevices() = 0;

    virtual FT_STATUS Open(int deviceIndex, FT_HANDLE* handle) = 0;
    // Opens the one device of the list the selector names, and says which
    // it was in `opened`: by default resolved against the backend's own
    // device list, then opened by its index.
    virtual FT_STATUS OpenBy(const DeviceSelector& selector, FT_HANDLE* handle, DeviceInfo& opened);
    virtual FT_STATUS SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) = 0;
    virtual FT_STATUS Purge(FT_HANDLE handle, DWORD mask) = 0;
    virtual FT_STATUS GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) = 0;
    virtual FT_STATUS Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) = 0;
    virtual FT_STATUS Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) = 0;
    virtual FT_STATUS EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) = 0;

    // The EEPROM image as the chip holds it (128 or 256 bytes), and an image
    // written whole and verified by reading it back.
    virtual FT_STATUS EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) = 0;
    virtual FT_STATUS EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) = 0;
};

// The backend is chosen once at start-up; tests install a fresh one per case.
// The install guard's end destroys it and puts the previous backend back.
using BackendGuard = common::ScopedHook<std::unique_ptr<DriverBackend>>;
extern common::Hook<std::unique_ptr<DriverBackend>> backendHook;
DriverBackend* InstalledBackend();

// Where the driver layer's own lines go (why an open by selector matched
// nothing, on a backend with no error lines of its own); empty: standard
// error, after the program's name. A common::LineCapture on the calling
// thread takes them first.
extern common::Hook<common::LineSink> lineSinkHook;

}  // namespace driver
