#include "driver/traced_backend.h"

#include "common/append_file.h"
#include "driver/clock.h"
#include "driver/device_selector.h"
#include "driver/trace_line.h"

#include <cerrno>
#include <cstring>

namespace driver {
// Lines are kept while an operation runs and written as the next one starts
// (and when the trace ends): a syscall per line would cost more than the
// exchanges it watches, and one write per operation keeps its lines
// together in a file other processes trace into too.
void LabelTrace(FT_HANDLE handle, std::string_view operation) {
    auto* traced = dynamic_cast<TracedBackend*>(InstalledBackend());
    if (traced != nullptr) traced->Label(handle, operation);
}

common::Status FlushTrace() {
    auto* traced = dynamic_cast<TracedBackend*>(InstalledBackend());
    return traced == nullptr ? common::Success() : traced->Flush();
}

TraceWriter WriteToStream(std::FILE* out) {
    return [out](std::string_view lines) -> common::Status {
        if (std::fwrite(lines.data(), 1, lines.size(), out) == lines.size() && std::fflush(out) == 0) {
            return common::Success();
        }
        return common::Failure(std::string("cannot write the trace: ") + std::strerror(errno));
    };
}

TracedBackend::TracedBackend(std::unique_ptr<DriverBackend> inner, TraceWriter write)
    : inner_(std::move(inner)), write_(std::move(write)), start_(CurrentClock().Now()) {}

// The inner backend closes its channels first, so their last calls are
// traced; a failure this late has nobody to end, so it is only said.
TracedBackend::~TracedBackend() {
    inner_.reset();
    const common::Status flushed = Flush();
    if (!flushed) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, flushed.error().c_str());
}

common::Status TracedBackend::Flush() {
    const std::lock_guard lock(mutex_);
    common::Status flushed = common::Success();
    for (auto& [handle, lane] : lanes_) {
        if (const common::Status written = FlushLocked(lane); !written) flushed = written;
    }
    return flushed;
}

// A failure stays for Flush to give.
void TracedBackend::Label(FT_HANDLE handle, std::string_view operation) {
    const std::lock_guard lock(mutex_);
    static_cast<void>(FlushLocked(lanes_[nullptr]));
    Lane& lane = lanes_[handle];
    static_cast<void>(FlushLocked(lane));
    lane.label = std::string(operation);
}

common::Status TracedBackend::FlushLocked(Lane& lane) {
    if (failure_) return common::Failure(*failure_);
    if (lane.pending.empty()) return common::Success();
    const common::Status written = write_(lane.pending);
    lane.pending.clear();
    if (!written) failure_ = written.error();
    return written;
}

common::Result<std::unique_ptr<DriverBackend>> TraceTo(const std::string& path, std::unique_ptr<DriverBackend> inner) {
    if (path == "-") {
        return std::unique_ptr<DriverBackend>(std::make_unique<TracedBackend>(std::move(inner), WriteToStream(stderr)));
    }
    common::Result<common::AppendFile> file = common::AppendFile::Open(path, "trace");
    if (!file) return common::Failure(file.error());
    auto shared = std::make_shared<common::AppendFile>(std::move(*file));
    TraceWriter write = [shared](std::string_view lines) { return shared->Append(lines); };
    return std::unique_ptr<DriverBackend>(std::make_unique<TracedBackend>(std::move(inner), std::move(write)));
}

TraceLine TracedBackend::Begin(FT_HANDLE handle, std::string_view call) {
    TraceLine line;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(CurrentClock().Now() - start_).count();
    const std::lock_guard lock(mutex_);
    line.Number(us).Text(" ").Text(lanes_[handle].label).Text(" ").Text(call).Text("(");
    return line;
}

FT_STATUS TracedBackend::End(FT_HANDLE handle, TraceLine& line, FT_STATUS status) {
    line.Text(") -> ").Number(status).Text("\n");
    const std::lock_guard lock(mutex_);
    lanes_[handle].pending.append(line.View());
    return status;
}

std::vector<DeviceInfo> TracedBackend::ListDevices() {
    std::vector<DeviceInfo> devices = inner_->ListDevices();
    TraceLine line = Begin(nullptr, "ListDevices");
    line.Text("found ").Number(static_cast<long long>(devices.size()));
    End(nullptr, line, FT_OK);
    return devices;
}

FT_STATUS TracedBackend::Open(int deviceIndex, FT_HANDLE* handle) {
    const FT_STATUS status = inner_->Open(deviceIndex, handle);
    TraceLine line = Begin(*handle, "FT_Open");
    line.Number(deviceIndex).Text(", handle ").Pointer(*handle);
    return End(*handle, line, status);
}

// Resolved by the inner backend, in its one look at its list; traced as the
// driver call the selector stands for.
FT_STATUS TracedBackend::OpenBy(const DeviceSelector& selector, FT_HANDLE* handle, DeviceInfo& opened) {
    const FT_STATUS status = inner_->OpenBy(selector, handle, opened);
    const bool byIndex = selector.kind == DeviceSelector::Kind::Index;
    TraceLine line = Begin(*handle, byIndex ? "FT_Open" : "FT_OpenEx");
    if (byIndex) line.Number(selector.index);
    else line.Text(SelectorText(selector));
    line.Text(", handle ").Pointer(*handle);
    return End(*handle, line, status);
}

FT_STATUS TracedBackend::SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) {
    const FT_STATUS status = inner_->SetTimeouts(handle, readMs, writeMs);
    TraceLine line = Begin(handle, "FT_SetTimeouts");
    line.Pointer(handle).Text(", ").Number(readMs).Text(", ").Number(writeMs);
    return End(handle, line, status);
}

FT_STATUS TracedBackend::Purge(FT_HANDLE handle, DWORD mask) {
    const FT_STATUS status = inner_->Purge(handle, mask);
    TraceLine line = Begin(handle, "FT_Purge");
    line.Pointer(handle).Text(", ").Number(mask);
    return End(handle, line, status);
}

FT_STATUS TracedBackend::GetQueueStatus(FT_HANDLE handle, DWORD* bytesWaiting) {
    const FT_STATUS status = inner_->GetQueueStatus(handle, bytesWaiting);
    TraceLine line = Begin(handle, "FT_GetQueueStatus");
    line.Pointer(handle).Text(", waiting ").Number(*bytesWaiting);
    return End(handle, line, status);
}

FT_STATUS TracedBackend::Read(FT_HANDLE handle, void* buffer, DWORD wanted, DWORD* bytesRead) {
    const FT_STATUS status = inner_->Read(handle, buffer, wanted, bytesRead);
    const DWORD got = status == FT_OK ? *bytesRead : 0;
    TraceLine line = Begin(handle, "FT_Read");
    line.Pointer(handle).Text(", wanted ").Number(wanted).Text(", read ").Number(got).Bytes(buffer, got);
    return End(handle, line, status);
}

FT_STATUS TracedBackend::Write(FT_HANDLE handle, const void* buffer, DWORD count, DWORD* bytesWritten) {
    const FT_STATUS status = inner_->Write(handle, buffer, count, bytesWritten);
    TraceLine line = Begin(handle, "FT_Write");
    line.Pointer(handle).Text(", ").Number(count).Bytes(buffer, count).Text(", written ");
    line.Number(status == FT_OK ? *bytesWritten : 0);
    return End(handle, line, status);
}

FT_STATUS TracedBackend::EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) {
    const FT_STATUS status = inner_->EeProgram(handle, data);
    TraceLine line = Begin(handle, "FT_EE_Program");
    line.Pointer(handle).Text(", ").Number(data.VendorId, 16).Text(":").Number(data.ProductId, 16);
    return End(handle, line, status);
}

FT_STATUS TracedBackend::EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) {
    const FT_STATUS status = inner_->EeReadImage(handle, image);
    const DWORD got = status == FT_OK ? static_cast<DWORD>(image.size()) : 0;
    TraceLine line = Begin(handle, "FT_EE_ReadImage");
    line.Pointer(handle).Text(", read ").Number(got).Bytes(image.data(), got);
    return End(handle, line, status);
}

FT_STATUS TracedBackend::EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) {
    const FT_STATUS status = inner_->EeWriteImage(handle, image);
    const auto size = static_cast<DWORD>(image.size());
    TraceLine line = Begin(handle, "FT_EE_WriteImage");
    line.Pointer(handle).Text(", ").Number(size).Bytes(image.data(), size);
    return End(handle, line, status);
}

}  // namespace driver
