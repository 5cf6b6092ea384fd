#include "cli/device_options.h"

#include "board/connection.h"
#include "board/operator_message.h"
#include "driver/traced_backend.h"
#include "ftdi/error_report.h"
#include "ftdi/real_backend.h"
#include "sim/simulated_backend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace cli {
namespace {

// The trace file stays open until the program ends, as the backend does.
struct FileCloser {
    void operator()(std::FILE* file) const {
        if (file != stderr) std::fclose(file);
    }
};

common::Result<std::FILE*> OpenTrace(const std::string& path) {
    static std::unique_ptr<std::FILE, FileCloser> file;
    file.reset(path == "-" ? stderr : std::fopen(path.c_str(), "w"));
    if (file) return file.get();
    return common::Failure("cannot open the trace " + path + ": " + std::strerror(errno) +
                           "; check the folder exists and is writable");
}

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

common::Status InstallBackend(const DeviceChoice& choice) {
    if (choice.trace.empty()) {
        driver::InstallBackend(Backend(choice));
        return common::Success();
    }
    const common::Result<std::FILE*> trace = OpenTrace(choice.trace);
    if (!trace) return common::Failure(trace.error());
    driver::LabelTrace("open");
    driver::InstallBackend(std::make_unique<driver::TracedBackend>(Backend(choice), *trace));
    return common::Success();
}

common::Result<std::string> OpenBoard(const DeviceChoice& choice) {
    // The backend's lines about this open are collected, so that the one
    // saying why it failed is the only one printed.
    std::vector<std::string> reasons;
    ftdi::SetErrorSink([&](std::string_view line) { reasons.emplace_back(line); });
    const common::Result<driver::DeviceInfo> device =
        driver::Resolve(driver::InstalledBackend()->ListDevices(), choice.selector);
    if (device) {
        const board::ScopedMessageSink quiet([](std::string_view) {});
        board::ChooseDevice(choice.selector);
        board::OpenConnection();
    }
    ftdi::SetErrorSink(nullptr);
    if (!device) return common::Failure(device.error() + "; check the cable, and quillane-cli --list-devices");
    if (board::deviceHandle != nullptr) return driver::DeviceName(*device);
    if (!reasons.empty()) return common::Failure(reasons.back());
    return common::Failure("cannot open " + driver::DeviceName(*device) + "; is another program using it?");
}

}  // namespace cli
