/*
 * Passes driver calls on to whichever backend the calling thread has routed, and answers for
 * itself when there is none. A Routing object sets the thread's pointer and puts the old one back
 * when it ends, so driver calls must be made on the thread that holds the Routing, while it lives.
 * The pointer is per thread, so the one shared instance needs no lock to choose a backend.
 */
#include "python/routed_backend.h"

#include <memory>

namespace python {
namespace {

// The backend of the board this thread opens or works now.
thread_local driver::DriverBackend* routed = nullptr;

}  // namespace

// The initialiser saves the old pointer before the body replaces it, which lets routings nest:
// with A routed and then B, previous_ in B's object is A.
RoutedBackend::Routing::Routing(driver::DriverBackend& backend) : previous_(routed) { routed = &backend; }

// Must run on the thread that made the object, inner routings first: ending B brings back A, and
// ending A brings back null.
RoutedBackend::Routing::~Routing() { routed = previous_; }

// Outside a board's work no device is there and no handle is valid.
std::vector<driver::DeviceInfo> RoutedBackend::ListDevices() {
    return routed != nullptr ? routed->ListDevices() : std::vector<driver::DeviceInfo>{};
}

FT_STATUS RoutedBackend::Open(int deviceIndex, FT_HANDLE* handle) {
    // Without a routing, *handle is left as it was, so callers must go by the status.
    return routed != nullptr ? routed->Open(deviceIndex, handle) : FT_DEVICE_NOT_FOUND;
}

FT_STATUS RoutedBackend::OpenBy(const driver::DeviceSelector& selector, FT_HANDLE* handle,
                                driver::DeviceInfo& opened) {
    return routed != nullptr ? routed->OpenBy(selector, handle, opened) : FT_DEVICE_NOT_FOUND;
}

FT_STATUS RoutedBackend::SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) {
    return routed != nullptr ? routed->SetTimeouts(handle, readMs, writeMs) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::Purge(FT_HANDLE handle, DWORD mask) {
    return routed != nullptr ? routed->Purge(handle, mask) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) {
    // Without a routing the count is not written; Read and Write leave theirs alone in the same
    // way.
    return routed != nullptr ? routed->GetQueueStatus(handle, bytesWaiting) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) {
    return routed != nullptr ? routed->Read(handle, buffer, wanted, bytesRead) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) {
    return routed != nullptr ? routed->Write(handle, buffer, count, bytesWritten) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) {
    return routed != nullptr ? routed->EeProgram(handle, data) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) {
    return routed != nullptr ? routed->EeReadImage(handle, image) : FT_INVALID_HANDLE;
}

FT_STATUS RoutedBackend::EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) {
    return routed != nullptr ? routed->EeWriteImage(handle, image) : FT_INVALID_HANDLE;
}

void InstallRoutedBackend() {
    // Never uninstalled: boards Python still holds at exit go on calling it
    // until the interpreter is gone.
    new driver::BackendGuard(driver::backendHook.Install(std::make_unique<RoutedBackend>()));
}

}  // namespace python
