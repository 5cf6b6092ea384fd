#include "cli/device_options.h"

#include "board/connection.h"
#include "board/operator_message.h"
#include "cli/error_line.h"
#include "ftdi/error_report.h"

#include <vector>

namespace cli {

std::optional<PreparedDevice> PrepareDevice(const front_end::DeviceOptions& options) {
    common::Result<front_end::DeviceChoice> choice = front_end::CheckDeviceOptions(options);
    if (!choice) {
        PrintError(choice.error() + " (see --help)");
        return std::nullopt;
    }
    common::Result<driver::BackendGuard> installed = front_end::InstallChosenBackend(*choice);
    if (!installed) {
        PrintError(installed.error());
        return std::nullopt;
    }
    return PreparedDevice{std::move(*choice), std::move(*installed)};
}

common::Result<OpenedBoard> OpenBoard(const front_end::DeviceChoice& choice) {
    // The backend's lines about this open are collected, so that the one
    // saying why it failed is the only one printed.
    std::vector<std::string> reasons;
    common::ScopedHook<driver::DeviceSelector> chosen = board::ChooseDevice(choice.selector);
    const common::Result<driver::DeviceInfo> device = [&] {
        const auto errors = ftdi::SetErrorSink([&](std::string_view line) { reasons.emplace_back(line); });
        common::Result<driver::DeviceInfo> resolved =
            driver::Resolve(driver::InstalledBackend()->ListDevices(), choice.selector);
        if (!resolved) return resolved;
        const auto quiet = board::SetMessageSink([](std::string_view) {});
        board::OpenConnection();
        return resolved;
    }();
    if (!device) return common::Failure(device.error() + "; quillane-cli --list-devices shows the list");
    if (board::deviceHandle != nullptr) return OpenedBoard{driver::DeviceName(*device), std::move(chosen)};
    if (!reasons.empty()) return common::Failure(reasons.back());
    return common::Failure("cannot open " + driver::DeviceName(*device) + "; is another program using it?");
}

}  // namespace cli
