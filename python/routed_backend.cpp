#include "python/routed_backend.h"

#include <memory>

namespace python {
namespace {

thread_local driver::DriverBackend* opening = nullptr;

}  // namespace

RoutedBackend::Opening::Opening(driver::DriverBackend& backend) { opening = &backend; }

RoutedBackend::Opening::~Opening() { opening = nullptr; }

void RoutedBackend::Forget(const driver::DriverBackend& backend) {
    const std::lock_guard lock(mutex_);
    std::erase_if(owners_, [&](const auto& entry) { return entry.second == &backend; });
}

driver::DriverBackend* RoutedBackend::OwnerOf(FT_HANDLE handle) {
    const std::lock_guard lock(mutex_);
    const auto found = owners_.find(handle);
    return found == owners_.end() ? nullptr : found->second;
}

FT_STATUS RoutedBackend::Opened(FT_STATUS status, FT_HANDLE* handle, driver::DriverBackend* owner) {
    if (status != FT_OK) return status;
    const std::lock_guard lock(mutex_);
    owners_[*handle] = owner;
    return FT_OK;
}

std::vector<driver::DeviceInfo> RoutedBackend::ListDevices() {
    return opening != nullptr ? opening->ListDevices() : std::vector<driver::DeviceInfo>{};
}

FT_STATUS RoutedBackend::Open(int deviceIndex, FT_HANDLE* handle) {
    if (opening == nullptr) return FT_DEVICE_NOT_FOUND;
    return Opened(opening->Open(deviceIndex, handle), handle, opening);
}

FT_STATUS RoutedBackend::OpenBy(const driver::DeviceSelector& selector, FT_HANDLE* handle,
                                driver::DeviceInfo& opened) {
    if (opening == nullptr) return FT_DEVICE_NOT_FOUND;
    return Opened(opening->OpenBy(selector, handle, opened), handle, opening);
}

FT_STATUS RoutedBackend::SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) {
    driver::DriverBackend* owner = OwnerOf(handle);
    return owner != nullptr ? owner->SetTimeouts(handle, readMs, writeMs) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::Purge(FT_HANDLE handle, DWORD mask) {
    driver::DriverBackend* owner = OwnerOf(handle);
    return owner != nullptr ? owner->Purge(handle, mask) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) {
    driver::DriverBackend* owner = OwnerOf(handle);
    return owner != nullptr ? owner->GetQueueStatus(handle, bytesWaiting) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) {
    driver::DriverBackend* owner = OwnerOf(handle);
    return owner != nullptr ? owner->Read(handle, buffer, wanted, bytesRead) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) {
    driver::DriverBackend* owner = OwnerOf(handle);
    return owner != nullptr ? owner->Write(handle, buffer, count, bytesWritten) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) {
    driver::DriverBackend* owner = OwnerOf(handle);
    return owner != nullptr ? owner->EeProgram(handle, data) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) {
    driver::DriverBackend* owner = OwnerOf(handle);
    return owner != nullptr ? owner->EeReadImage(handle, image) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) {
    driver::DriverBackend* owner = OwnerOf(handle);
    return owner != nullptr ? owner->EeWriteImage(handle, image) : FT_INVALID_HANDLE;
}

RoutedBackend& TheRoutedBackend() {
    // Never uninstalled: boards Python still holds at exit go on calling it
    // until the interpreter is gone.
    static RoutedBackend* const routed = [] {
        auto backend = std::make_unique<RoutedBackend>();
        RoutedBackend* const raw = backend.get();
        new driver::BackendGuard(driver::backendHook.Install(std::move(backend)));
        return raw;
    }();
    return *routed;
}

}  // namespace python
