/*
 * Passes driver calls on to an inner backend and writes a trace entry for those it traces. The
 * inner call runs first; its arguments and status then go to Traced, which formats the entry,
 * writes it to the sink and hands the status back unchanged. The device name and operation label
 * come from the handle's lane, which threads share under mutex_. An open must set its lane before
 * it is traced, and LabelTrace renames the operation afterwards.
 */
#include "driver/traced_backend.h"

#include "driver/device_selector.h"
#include "driver/trace_entry.h"

#include <chrono>

namespace driver {

// The cast gives null when the installed backend is not a tracing one, and the label is then
// dropped, so a caller need not know whether tracing is on.
void LabelTrace(FT_HANDLE handle, std::string_view operation) {
    auto* traced = dynamic_cast<TracedBackend*>(InstalledBackend());
    if (traced != nullptr) traced->Label(handle, operation);
}

TracedBackend::TracedBackend(std::unique_ptr<DriverBackend> inner, std::shared_ptr<TraceSink> sink)
    : inner_(std::move(inner)), sink_(std::move(sink)) {}

void TracedBackend::Label(FT_HANDLE handle, std::string_view operation) {
    const std::lock_guard lock(mutex_);
    // A handle without a lane gets one here, with no device name; Traced shows that as "-".
    lanes_[handle].label = std::string(operation);
}

// Its calls are the open's until the link names its operation.
void TracedBackend::Opened(FT_HANDLE handle, std::string device) {
    const std::lock_guard lock(mutex_);
    // The whole lane is replaced, so a handle value the driver hands out again keeps neither the
    // old device nor the old label: the label is back at "open".
    lanes_[handle] = Lane{std::move(device)};
}

// Formats one finished call. In text form, time-outs of 300 and 200 that succeed read
// "FT_SetTimeouts(300, 200) -> 0"; otherwise call, arguments and status are separate keys.
FT_STATUS TracedBackend::Traced(FT_HANDLE handle, std::string_view call, const TraceLine& arguments,
                                FT_STATUS status) {
    const auto now = std::chrono::system_clock::now();
    const TraceFormat format = sink_->Format();
    std::string device;
    std::string label;
    {
        // Name and label are copied out under the lock, so formatting and the sink's write do not
        // hold up other threads' lanes.
        const std::lock_guard lock(mutex_);
        const Lane& lane = lanes_[handle];
        device = lane.device.empty() ? "-" : lane.device;
        label = lane.label;
    }
    TraceLine line = BeginEntry(format, now, device, label, "call");
    if (format == TraceFormat::Text) {
        line.Text(call).Text("(").Text(arguments.View()).Text(") -> ").Number(status);
    } else {
        Key(line, "call").Quoted(call);
        Key(line, "arguments").Quoted(arguments.View());
        Key(line, "status").Number(status);
    }
    sink_->Write(std::string(EndEntry(format, line)));
    return status;
}

std::vector<DeviceInfo> TracedBackend::ListDevices() {
    std::vector<DeviceInfo> devices = inner_->ListDevices();
    {
        const std::lock_guard lock(mutex_);
        // The null lane is shared with failed opens, which leave their device's name in it, so it
        // is set afresh before each list entry.
        lanes_[nullptr] = Lane{"-", "list"};
    }
    TraceLine arguments;
    arguments.Text("found ").Number(static_cast<long long>(devices.size()));
    Traced(nullptr, "ListDevices", arguments, FT_OK);
    return devices;
}

FT_STATUS TracedBackend::Open(int deviceIndex, FT_HANDLE* handle) {
    const FT_STATUS status = inner_->Open(deviceIndex, handle);
    // The handle is read whatever the status, so it must hold a defined value after a failed open
    // too; a null one lands in the null lane.
    Opened(*handle, SelectorText(AtIndex(deviceIndex)));
    TraceLine arguments;
    arguments.Number(deviceIndex);
    return Traced(*handle, "FT_Open", arguments, status);
}

// Resolved by the inner backend, in its one look at its list; traced as the
// driver call the selector stands for.
FT_STATUS TracedBackend::OpenBy(const DeviceSelector& selector, FT_HANDLE* handle, DeviceInfo& opened) {
    const FT_STATUS status = inner_->OpenBy(selector, handle, opened);
    // A failed open is shown under what was asked for.
    Opened(*handle, *handle != nullptr ? DeviceName(opened) : SelectorText(selector));
    // An index selector is traced as FT_Open with its number, the other kinds as FT_OpenEx with
    // the selector's text.
    const bool byIndex = selector.kind == DeviceSelector::Kind::Index;
    TraceLine arguments;
    if (byIndex) arguments.Number(selector.index);
    else arguments.Text(SelectorText(selector));
    return Traced(*handle, byIndex ? "FT_Open" : "FT_OpenEx", arguments, status);
}

FT_STATUS TracedBackend::SetTimeouts(FT_HANDLE handle, DWORD readMs, DWORD writeMs) {
    const FT_STATUS status = inner_->SetTimeouts(handle, readMs, writeMs);
    TraceLine arguments;
    arguments.Number(readMs).Text(", ").Number(writeMs);
    return Traced(handle, "FT_SetTimeouts", arguments, status);
}

FT_STATUS TracedBackend::EeProgram(FT_HANDLE handle, const FT_PROGRAM_DATA& data) {
    const FT_STATUS status = inner_->EeProgram(handle, data);
    TraceLine arguments;
    // Of the record only the vendor and product ids are traced, in base 16.
    arguments.Number(data.VendorId, 16).Text(":").Number(data.ProductId, 16);
    return Traced(handle, "FT_EE_Program", arguments, status);
}

FT_STATUS TracedBackend::EeReadImage(FT_HANDLE handle, std::vector<std::uint8_t>& image) {
    const FT_STATUS status = inner_->EeReadImage(handle, image);
    // After a failed read the count is 0, so nothing left in the vector is shown as bytes from the
    // chip.
    const std::size_t got = status == FT_OK ? image.size() : 0;
    TraceLine arguments;
    arguments.Text("read ").Number(static_cast<long long>(got)).Bytes(image.data(), got);
    return Traced(handle, "FT_EE_ReadImage", arguments, status);
}

FT_STATUS TracedBackend::EeWriteImage(FT_HANDLE handle, const std::vector<std::uint8_t>& image) {
    const FT_STATUS status = inner_->EeWriteImage(handle, image);
    TraceLine arguments;
    arguments.Number(static_cast<long long>(image.size())).Bytes(image.data(), image.size());
    return Traced(handle, "FT_EE_WriteImage", arguments, status);
}

}  // namespace driver
