#include "driver/traced_backend.h"

#include "driver/clock.h"
#include "driver/device_selector.h"
#include "driver/hex_text.h"

#include <cerrno>
#include <cstring>

namespace driver {
namespace {

std::string& Label() {
    static std::string label = "-";
    return label;
}

std::string Hex(const void* bytes, DWORD count) { return count > 0 ? " " + HexText(bytes, count) : ""; }

std::string Handle(FT_HANDLE handle) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", handle);
    return text;
}

}  // namespace

void LabelTrace(std::string_view operation) { Label() = std::string(operation); }

TracedBackend::TracedBackend(std::unique_ptr<DriverBackend> inner, std::FILE* out, bool closeOut)
    : inner_(std::move(inner)), out_(out), closeOut_(closeOut), start_(CurrentClock().Now()) {}

// The inner backend closes its channels first, so their last calls are traced.
TracedBackend::~TracedBackend() {
    inner_.reset();
    if (closeOut_) std::fclose(out_);
}

common::Result<std::unique_ptr<DriverBackend>> TraceTo(const std::string& path, std::unique_ptr<DriverBackend> inner) {
    std::FILE* out = path == "-" ? stderr : std::fopen(path.c_str(), "w");
    if (out == nullptr) {
        return common::Failure("cannot open the trace " + path + ": " + std::strerror(errno) +
                               "; check the folder exists and is writable");
    }
    return std::unique_ptr<DriverBackend>(std::make_unique<TracedBackend>(std::move(inner), out, out != stderr));
}

FT_STATUS TracedBackend::Line(std::string_view call, const std::string& arguments, FT_STATUS status) {
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(CurrentClock().Now() - start_).count();
    std::fprintf(out_, "%10lld %s %.*s(%s) -> %u\n", static_cast<long long>(us), Label().c_str(),
                 static_cast<int>(call.size()), call.data(), arguments.c_str(), status);
    std::fflush(out_);
    return status;
}

std::vector<DeviceInfo> TracedBackend::ListDevices() {
    std::vector<DeviceInfo> devices = inner_->ListDevices();
    Line("ListDevices", "found " + std::to_string(devices.size()), FT_OK);
    return devices;
}

FT_STATUS TracedBackend::Open(int deviceIndex, FT_HANDLE* handle) {
    const FT_STATUS status = inner_->Open(deviceIndex, handle);
    return Line("FT_Open", std::to_string(deviceIndex) + ", handle " + Handle(*handle), status);
}

// Resolved against the inner backend's list, so the list and the open are
// traced as the calls they are.
FT_STATUS TracedBackend::OpenBy(const DeviceSelector& selector, FT_HANDLE* handle) {
    const FT_STATUS status = inner_->OpenBy(selector, handle);
    return Line("FT_OpenEx", SelectorText(selector) + ", handle " + Handle(*handle), status);
}

FT_STATUS TracedBackend::SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) {
    const FT_STATUS status = inner_->SetTimeouts(handle, readMs, writeMs);
    return Line("FT_SetTimeouts", Handle(handle) + ", " + std::to_string(readMs) + ", " + std::to_string(writeMs),
                status);
}

FT_STATUS TracedBackend::Purge(FT_HANDLE handle, DWORD mask) {
    const FT_STATUS status = inner_->Purge(handle, mask);
    return Line("FT_Purge", Handle(handle) + ", " + std::to_string(mask), status);
}

FT_STATUS TracedBackend::GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) {
    const FT_STATUS status = inner_->GetQueueStatus(handle, bytesWaiting);
    return Line("FT_GetQueueStatus", Handle(handle) + ", waiting " + std::to_string(*bytesWaiting), status);
}

FT_STATUS TracedBackend::Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) {
    const FT_STATUS status = inner_->Read(handle, buffer, wanted, bytesRead);
    const DWORD got = status == FT_OK ? *bytesRead : 0;
    return Line("FT_Read",
                Handle(handle) + ", wanted " + std::to_string(wanted) + ", read " + std::to_string(got) +
                    Hex(buffer, got),
                status);
}

FT_STATUS TracedBackend::Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) {
    const FT_STATUS status = inner_->Write(handle, buffer, count, bytesWritten);
    return Line("FT_Write",
                Handle(handle) + ", " + std::to_string(count) + Hex(buffer, count) + ", written " +
                    std::to_string(status == FT_OK ? *bytesWritten : 0),
                status);
}

FT_STATUS TracedBackend::EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) {
    const FT_STATUS status = inner_->EeProgram(handle, data);
    char ids[32];
    std::snprintf(ids, sizeof ids, "%04X:%04X", data.VendorId, data.ProductId);
    return Line("FT_EE_Program", Handle(handle) + ", " + ids, status);
}

FT_STATUS TracedBackend::EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) {
    const FT_STATUS status = inner_->EeReadImage(handle, image);
    const DWORD got = status == FT_OK ? static_cast<DWORD>(image.size()) : 0;
    return Line("FT_EE_ReadImage", Handle(handle) + ", read " + std::to_string(got) + Hex(image.data(), got), status);
}

FT_STATUS TracedBackend::EeRead(FT_HANDLE handle, EeRecord& record) {
    const FT_STATUS status = inner_->EeRead(handle, record);
    return Line("FT_EE_Read", Handle(handle) + (status == FT_OK ? ", serial " + record.serialNumber : ""), status);
}

FT_STATUS TracedBackend::EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) {
    const FT_STATUS status = inner_->EeWriteImage(handle, image);
    const auto size = static_cast<DWORD>(image.size());
    return Line("FT_EE_WriteImage", Handle(handle) + ", " + std::to_string(size) + Hex(image.data(), size), status);
}

}  // namespace driver
