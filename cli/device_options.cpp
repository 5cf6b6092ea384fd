#include "cli/device_options.h"

#include "board/connection.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "common/line_capture.h"
#include "driver/trace_sink.h"

#include <vector>

namespace cli {

std::optional<PreparedDevice> PrepareDevice(const front_end::DeviceOptions& options) {
    common::Result<front_end::DeviceChoice> choice = front_end::CheckDeviceOptions(options);
    if (!choice) {
        PrintError(choice.error() + " (see --help)");
        return std::nullopt;
    }
    common::Result<front_end::InstalledBackend> installed = front_end::InstallChosenBackend(*choice);
    if (!installed) {
        PrintError(installed.error());
        return std::nullopt;
    }
    return PreparedDevice{std::move(*choice), std::move(*installed)};
}

int TraceKept(int status) {
    const common::Status traced = driver::TraceWritten();
    if (traced) return status;
    PrintError(traced.error());
    return status == kAllSucceeded ? kSomeFailed : status;
}

namespace {

// Why `selector` did not open: nothing matches it (the list is read for
// that only now, the open having failed), or what the backend said while
// opening it.
std::string OpenFailure(const driver::DeviceSelector& selector, const std::vector<std::string>& reasons) {
    const common::LineCapture quiet([](std::string_view) {});
    const common::Result<driver::DeviceInfo> device =
        driver::Resolve(driver::InstalledBackend()->ListDevices(), selector);
    if (!device) return device.error() + "; quillane-cli --list-devices shows the list";
    if (!reasons.empty()) return reasons.back();
    return "cannot open " + driver::DeviceName(*device) + "; is another program using it?";
}

}  // namespace

common::Result<board::Link> OpenBoard(const front_end::DeviceChoice& choice) {
    // The backend's lines about this open are collected on this thread (other
    // threads open boards of their own meanwhile), so that the one saying
    // why it failed is the only one printed.
    std::vector<std::string> reasons;
    board::Link link(choice.selector);
    {
        const common::LineCapture collect([&](std::string_view line) { reasons.emplace_back(line); });
        link.SendMessagesTo([](std::string_view) {});
        board::OpenConnection(link);
        link.SendMessagesTo({});
    }
    if (link.deviceHandle == nullptr) return common::Failure(OpenFailure(choice.selector, reasons));
    return link;
}

}  // namespace cli
