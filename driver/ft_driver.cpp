/*
 * Checks the arguments of each driver call and passes it to the one installed backend. FT_Open
 * hands over an index and OpenDevice a selector, while FT_OpenEx parses its text into a selector
 * and goes on through OpenDevice. Unless a backend overrides OpenBy, the selector is resolved
 * against the device list and the match opened by its index. The resulting handle goes unchanged
 * into the later calls. With no backend installed, valid arguments get FT_DEVICE_NOT_FOUND from
 * the opens and FT_INVALID_HANDLE from the rest.
 */
#include "driver/ft_driver.h"

#include "common/line_capture.h"
#include "driver/device_selector.h"
#include "driver/driver_backend.h"

#include <algorithm>
#include <string>

namespace driver {

constinit common::Hook<std::unique_ptr<DriverBackend>> backendHook;
constinit common::Hook<common::LineSink> lineSinkHook;

// A backend with no error lines of its own (the simulated chip) says why on
// standard error, as the real one does through its own; an index past the
// list fails quietly, as FT_Open does.
FT_STATUS DriverBackend::OpenBy(const DeviceSelector& selector, FT_HANDLE* handle, DeviceInfo& opened) {
    const common::Result<DeviceInfo> device = Resolve(ListDevices(), selector);
    if (!device) {
        if (selector.kind == DeviceSelector::Kind::Index) return Open(selector.index, handle);
        common::LineCapture::Send(lineSinkHook.Get(), NoMatchLine(device.error()));
        return FT_DEVICE_NOT_FOUND;
    }
    // Filled in before the open, so a failed open can leave a record here too; the status alone
    // tells whether the device is open.
    opened = *device;
    return Open(device->index, handle);
}

FT_STATUS OpenDevice(const DeviceSelector& selector, FT_HANDLE* handle, DeviceInfo* opened) {
    if (handle == nullptr || opened == nullptr) return FT_INVALID_PARAMETER;
    *handle = nullptr;
    if (InstalledBackend() == nullptr) return FT_DEVICE_NOT_FOUND;
    const FT_STATUS status = InstalledBackend()->OpenBy(selector, handle, *opened);
    // The backend may have stored something before it failed; clearing it again keeps the promise
    // that a failed open leaves a null handle.
    if (status != FT_OK) *handle = nullptr;
    return status;
}

DriverBackend* InstalledBackend() { return backendHook.Get().get(); }

}  // namespace driver

using driver::InstalledBackend;

FT_STATUS FT_Open(int deviceIndex, FT_HANDLE* handle) {
    if (handle == nullptr) return FT_INVALID_PARAMETER;
    *handle = nullptr;
    if (InstalledBackend() == nullptr) return FT_DEVICE_NOT_FOUND;
    const FT_STATUS status = InstalledBackend()->Open(deviceIndex, handle);
    if (status != FT_OK) *handle = nullptr;
    return status;
}

FT_STATUS FT_OpenEx(const char* where, DWORD flags, FT_HANDLE* handle) {
    if (handle == nullptr || where == nullptr) return FT_INVALID_PARAMETER;
    *handle = nullptr;
    if (flags != FT_OPEN_BY_SERIAL_NUMBER && flags != FT_OPEN_BY_LOCATION) return FT_INVALID_PARAMETER;
    // The prefix selects the parser's port path form: "1-2.3:B" by location becomes "usb:1-2.3:B",
    // while a serial number goes in as given.
    const std::string text = (flags == FT_OPEN_BY_LOCATION ? "usb:" : "") + std::string(where);
    const common::Result<driver::DeviceSelector> selector = driver::ParseDeviceSelector(text);
    const auto wanted = flags == FT_OPEN_BY_LOCATION ? driver::DeviceSelector::Kind::Location
                                                     : driver::DeviceSelector::Kind::Serial;
    // The parser takes every selector form, so the kind is compared with the flag: "1" parses as
    // an index and is refused under either flag.
    if (!selector || selector->kind != wanted) return FT_INVALID_PARAMETER;
    driver::DeviceInfo opened;
    return driver::OpenDevice(*selector, handle, &opened);
}

FT_STATUS FT_SetTimeouts(FT_HANDLE handle, DWORD readTimeoutMs, DWORD writeTimeoutMs) {
    if (handle == nullptr || InstalledBackend() == nullptr) return FT_INVALID_HANDLE;
    return InstalledBackend()->SetTimeouts(handle, readTimeoutMs, writeTimeoutMs);
}

FT_STATUS FT_Purge(FT_HANDLE handle, DWORD mask) {
    if (handle == nullptr || InstalledBackend() == nullptr) return FT_INVALID_HANDLE;
    return InstalledBackend()->Purge(handle, mask);
}

FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) {
    if (bytesWaiting == nullptr) return FT_INVALID_PARAMETER;
    if (handle == nullptr || InstalledBackend() == nullptr) return FT_INVALID_HANDLE;
    return InstalledBackend()->GetQueueStatus(handle, bytesWaiting);
}

FT_STATUS FT_Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) {
    // A null buffer is accepted only when no bytes are wanted.
    if (bytesRead == nullptr || (buffer == nullptr && wanted > 0)) return FT_INVALID_PARAMETER;
    if (handle == nullptr || InstalledBackend() == nullptr) return FT_INVALID_HANDLE;
    return InstalledBackend()->Read(handle, buffer, wanted, bytesRead);
}

FT_STATUS FT_Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) {
    if (bytesWritten == nullptr || (buffer == nullptr && count > 0)) return FT_INVALID_PARAMETER;
    if (handle == nullptr || InstalledBackend() == nullptr) return FT_INVALID_HANDLE;
    return InstalledBackend()->Write(handle, buffer, count, bytesWritten);
}

FT_STATUS FT_EE_Program(FT_HANDLE handle, const FT_PROGRAM_DATA* data) {
    if (data == nullptr) return FT_INVALID_PARAMETER;
    if (handle == nullptr || InstalledBackend() == nullptr) return FT_INVALID_HANDLE;
    return InstalledBackend()->EeProgram(handle, *data);
}

FT_STATUS FT_EE_ReadImage(FT_HANDLE handle, void* buffer, DWORD size, DWORD* bytesRead) {
    if (bytesRead == nullptr || (buffer == nullptr && size > 0)) return FT_INVALID_PARAMETER;
    if (handle == nullptr || InstalledBackend() == nullptr) return FT_INVALID_HANDLE;
    std::vector<std::uint8_t> image;
    if (const FT_STATUS status = InstalledBackend()->EeReadImage(handle, image); status != FT_OK) return status;
    *bytesRead = static_cast<DWORD>(image.size());
    // The size is reported before this check, so a caller with room for 128 bytes facing a
    // 256-byte image gets 256 in *bytesRead and an untouched buffer. A null buffer with size 0
    // therefore asks for the size alone.
    if (image.size() > size) return FT_INSUFFICIENT_RESOURCES;
    std::copy(image.begin(), image.end(), static_cast<std::uint8_t*>(buffer));
    return FT_OK;
}

FT_STATUS FT_EE_WriteImage(FT_HANDLE handle, const void* image, DWORD size) {
    // Bounded before the copy below, which reads `size` bytes from the caller's memory: 1 to 256
    // pass.
    if (image == nullptr || size == 0 || size > FT_EE_MAX_IMAGE_SIZE) return FT_INVALID_PARAMETER;
    if (handle == nullptr || InstalledBackend() == nullptr) return FT_INVALID_HANDLE;
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    return InstalledBackend()->EeWriteImage(handle, std::vector<std::uint8_t>(bytes, bytes + size));
}
