/*
 * Owns the open channels and turns driver calls on a handle into calls on the channel behind it. A
 * handle is the channel's own address, issued by OpenBy and looked up by Find at each later call.
 * The mutex guards the list alone, not the work done on a channel.
 */
#include "ftdi/libftdi_backend.h"

#include "driver/device_selector.h"
#include "ftdi/channel_open.h"
#include "ftdi/device_list.h"
#include "ftdi/real_backend.h"

namespace ftdi {

// The qualified name matters: a plain ListDevices() would find this member and recurse without
// end.
std::vector<driver::DeviceInfo> LibftdiBackend::ListDevices() { return ftdi::ListDevices(); }

FT_STATUS LibftdiBackend::Open(int deviceIndex, FT_HANDLE* handle) {
    // Open has no way to return the device's details, so they are dropped here.
    driver::DeviceInfo opened;
    return OpenBy(driver::AtIndex(deviceIndex), handle, opened);
}

FT_STATUS LibftdiBackend::OpenBy(const driver::DeviceSelector& selector, FT_HANDLE* handle, driver::DeviceInfo& opened) {
    std::unique_ptr<ChipChannel> channel;
    // Runs outside the lock, so a slow open does not hold up lookups by other threads. On failure
    // the handle is left unwritten and nothing joins the list.
    const FT_STATUS status = OpenChannel(selector, channel, opened);
    if (status != FT_OK) return status;
    *handle = channel.get();
    const std::lock_guard lock(mutex_);
    // The list may move its pointers as it grows, but the channel stays where it is, so handles
    // already issued remain good.
    channels_.push_back(std::move(channel));
    return FT_OK;
}

ChipChannel* LibftdiBackend::Find(FT_HANDLE handle) {
    const std::lock_guard lock(mutex_);
    for (const auto& channel : channels_) {
        // Addresses are compared without following the handle, so an unknown one is harmless and
        // ends as FT_INVALID_HANDLE.
        if (channel.get() == handle) return channel.get();
    }
    return nullptr;
}

// Find has released the lock by the time the channel works, so one link's wait does not block
// another. This relies on no channel leaving the list while the backend lives; a close added later
// would need more than this lock. The calls below follow the same pattern.
FT_STATUS LibftdiBackend::SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) {
    ChipChannel* channel = Find(handle);
    return channel != nullptr ? channel->SetTimeouts(readMs, writeMs) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::Purge(FT_HANDLE handle, DWORD mask) {
    ChipChannel* channel = Find(handle);
    return channel != nullptr ? channel->Purge(mask) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) {
    ChipChannel* channel = Find(handle);
    return channel != nullptr ? channel->GetQueueStatus(bytesWaiting) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) {
    ChipChannel* channel = Find(handle);
    return channel != nullptr ? channel->Read(buffer, wanted, bytesRead) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) {
    ChipChannel* channel = Find(handle);
    return channel != nullptr ? channel->Write(buffer, count, bytesWritten) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) {
    ChipChannel* channel = Find(handle);
    return channel != nullptr ? channel->EeProgram(data) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) {
    ChipChannel* channel = Find(handle);
    return channel != nullptr ? channel->EeReadImage(image) : FT_INVALID_HANDLE;
}

FT_STATUS LibftdiBackend::EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) {
    ChipChannel* channel = Find(handle);
    return channel != nullptr ? channel->EeWriteImage(image) : FT_INVALID_HANDLE;
}

std::unique_ptr<driver::DriverBackend> MakeRealBackend() { return std::make_unique<LibftdiBackend>(); }

}  // namespace ftdi
