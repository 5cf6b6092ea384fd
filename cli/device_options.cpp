#include "cli/device_options.h"

#include "board/connection.h"
#include "cli/error_line.h"
#include "driver/traced_backend.h"
#include "ftdi/error_report.h"
#include "ftdi/real_backend.h"
#include "sim/simulated_backend.h"

#include <memory>
#include <vector>

namespace cli {
namespace {

std::unique_ptr<driver::DriverBackend> Backend(const DeviceChoice& choice) {
    if (choice.simulatedBoard) return std::make_unique<sim::SimulatedBackend>(*choice.simulatedBoard);
    return ftdi::MakeRealBackend();
}

}  // namespace

void AddDeviceOptions(CLI::App& command, DeviceOptions& options) {
    command.add_option("--device", options.device,
                       "the board to open: N (index of the device list, default 1), SERIAL:CH (serial number "
                       "and channel A or B) or usb:BUS-PORT[.PORT...]:CH (USB port path and channel)")
        ->option_text("SEL");
    command
        .add_flag("--simulate{}", options.simulate,
                  "the built-in simulated board instead of a chip; =SPEC sets it up with comma-separated "
                  "key=value items (id, a0, convert, ad, temp, ack, reply, extra, write, eeprom, absent)")
        ->option_text("[=SPEC]");
    command.add_option("--trace", options.trace, "every driver call, one line each, to FILE (- : standard error)")
        ->option_text("FILE");
}

common::Result<DeviceChoice> CheckDeviceOptions(const DeviceOptions& options) {
    DeviceChoice choice;
    if (!options.device.empty()) {
        common::Result<driver::DeviceSelector> selector = driver::ParseDeviceSelector(options.device);
        if (!selector) return common::Failure(selector.error());
        choice.selector = *selector;
    }
    if (options.simulate) {
        common::Result<sim::BoardSettings> board = sim::ParseBoardSettings(*options.simulate);
        if (!board) return common::Failure(board.error());
        choice.simulatedBoard = *board;
    }
    choice.trace = options.trace;
    return choice;
}

common::Result<driver::BackendGuard> InstallBackend(const DeviceChoice& choice) {
    if (choice.trace.empty()) return driver::backendHook.Install(Backend(choice));
    common::Result<std::unique_ptr<driver::DriverBackend>> traced = driver::TraceTo(choice.trace, Backend(choice));
    if (!traced) return common::Failure(traced.error());
    return driver::backendHook.Install(std::move(*traced));
}

std::optional<PreparedDevice> PrepareDevice(const DeviceOptions& options) {
    common::Result<DeviceChoice> choice = CheckDeviceOptions(options);
    if (!choice) {
        PrintError(choice.error() + " (see --help)");
        return std::nullopt;
    }
    common::Result<driver::BackendGuard> installed = InstallBackend(*choice);
    if (!installed) {
        PrintError(installed.error());
        return std::nullopt;
    }
    return PreparedDevice{std::move(*choice), std::move(*installed)};
}

namespace {

// Why `selector` did not open: nothing matches it (the list is read for
// that only now, the open having failed), or what the backend said while
// opening it.
std::string OpenFailure(const driver::DeviceSelector& selector, const std::vector<std::string>& reasons) {
    const auto quiet = ftdi::errorSinkHook.Install([](std::string_view) {});
    const common::Result<driver::DeviceInfo> device =
        driver::Resolve(driver::InstalledBackend()->ListDevices(), selector);
    if (!device) return device.error() + "; quillane-cli --list-devices shows the list";
    if (!reasons.empty()) return reasons.back();
    return "cannot open " + driver::DeviceName(*device) + "; is another program using it?";
}

}  // namespace

common::Result<board::Link> OpenBoard(const DeviceChoice& choice) {
    // The backend's lines about this open are collected, so that the one
    // saying why it failed is the only one printed.
    std::vector<std::string> reasons;
    board::Link link(choice.selector);
    {
        const auto collect = [&](std::string_view line) { reasons.emplace_back(line); };
        const auto errors = ftdi::errorSinkHook.Install(collect);
        const auto lines = driver::lineSinkHook.Install(collect);
        link.SendMessagesTo([](std::string_view) {});
        board::OpenConnection(link);
        link.SendMessagesTo({});
    }
    if (link.deviceHandle == nullptr) return common::Failure(OpenFailure(choice.selector, reasons));
    return link;
}

}  // namespace cli
