/*
 * Declares the options that choose and trace a board, and turns what they collect into an
 * installed driver backend. The order is fixed: the Add functions bind the caller's variables,
 * parsing fills them, CheckDeviceOptions turns them into a DeviceChoice, and InstallChosenBackend
 * builds the backend from that. Bad device and board texts come back as failures before anything
 * is installed; a bad trace format is refused while parsing.
 */
#include "front_end/device_options.h"

#include "driver/traced_backend.h"
#include "ftdi/real_backend.h"
#include "sim/simulated_backend.h"

#include <memory>
#include <string>

namespace front_end {
namespace {

std::unique_ptr<driver::DriverBackend> Backend(const DeviceChoice& choice) {
    if (choice.simulatedBoard) return std::make_unique<sim::SimulatedBackend>(*choice.simulatedBoard);
    return ftdi::MakeRealBackend();
}

// "id, a0, ...": the simulated board's keys as its settings parser takes
// them, so that a key added there is named here too.
std::string BoardSettingKeyList() {
    std::string list;
    for (const sim::BoardSettingKey& key : sim::BoardSettingKeys()) {
        list += (list.empty() ? "" : ", ") + std::string(key.name);
    }
    return list;
}

// Throws instead of returning a failure because it runs inside CLI11's parsing, which reports a
// ValidationError like any other bad argument.
driver::TraceFormat TraceFormatNamed(const std::string& text) {
    if (text == "text") return driver::TraceFormat::Text;
    if (text == "jsonl") return driver::TraceFormat::Jsonl;
    throw CLI::ValidationError("--trace-format wants text or jsonl");
}

}  // namespace

constexpr const char* kDeviceHelp =
    "the board to open: N (index of the device list, default 1), SERIAL:CH (serial number "
    "and channel A or B) or usb:BUS-PORT[.PORT...]:CH (USB port path and channel)";

// `options` is bound by reference and filled only when the command line is parsed, so it must
// still exist then.
void AddDeviceOptions(CLI::App& command, DeviceOptions& options) {
    command.add_option("--device", options.device, kDeviceHelp)->option_text("SEL");
    command
        .add_flag("--simulate{}", options.simulate,
                  "the built-in simulated board instead of a chip; =SPEC sets it up with comma-separated "
                  "key=value items (" + BoardSettingKeyList() +
                      "), an item ending in @N, @N-M, %N or ~P holding for those exchanges only; "
                      "=board=PEER: your firmware instead, at unix:PATH, tcp:HOST:PORT or exec:COMMAND (no shell)")
        ->option_text("[=SPEC]");
    command
        .add_option("--trace", options.trace,
                    "each board exchange (stale bytes, frame, ack, reply, outcome, message) and each other "
                    "driver call, one entry each, to FILE (- : standard error)")
        ->option_text("FILE");
    command
        .add_option_function<std::string>(
            "--trace-format", [&options](const std::string& text) { options.traceFormat = TraceFormatNamed(text); },
            "the trace's entries as aligned text lines (default) or JSON Lines")
        ->option_text("text|jsonl");
}

void AddDevicesOption(CLI::App& command, std::vector<std::string>& devices) {
    // Repeated options add up, but each takes a single value: in "--device 1 --device 2 x" the
    // list gets 1 and 2, and x is left for other arguments.
    command.add_option("--device", devices, std::string(kDeviceHelp) + "; once for each board")
        ->option_text("SEL")
        ->take_all()
        ->allow_extra_args(false);
}

void AddListDevicesFlag(CLI::App& command, bool& listDevices) {
    command.add_flag("--list-devices", listDevices,
                     "list the devices the driver sees, mark the one it opens, and exit");
}

common::Result<DeviceChoice> CheckDeviceOptions(const DeviceOptions& options) {
    DeviceChoice choice;
    if (!options.device.empty()) {
        common::Result<driver::DeviceSelector> selector = driver::ParseDeviceSelector(options.device);
        if (!selector) return common::Failure(selector.error());
        choice.selector = *selector;
    }
    // Tests whether the option was given, not whether its text is empty: an empty SPEC still goes
    // to the parser and chooses the simulated board.
    if (options.simulate) {
        common::Result<sim::BoardSettings> board = sim::ParseBoardSettings(*options.simulate);
        if (!board) return common::Failure(board.error());
        choice.simulatedBoard = *board;
    }
    choice.trace = options.trace;
    choice.traceFormat = options.traceFormat;
    return choice;
}

common::Result<InstalledBackend> InstallChosenBackend(const DeviceChoice& choice) {
    if (choice.trace.empty()) return InstalledBackend{std::nullopt, driver::backendHook.Install(Backend(choice))};
    // The sink is opened before the backend is made, so a trace that cannot be opened leaves both
    // hooks untouched.
    common::Result<std::shared_ptr<driver::TraceSink>> sink = driver::TraceTo(choice.trace, choice.traceFormat);
    if (!sink) return common::Failure(sink.error());
    auto traced = std::make_unique<driver::TracedBackend>(Backend(choice), *sink);
    // Braced initialisers run left to right, so the trace sink is in place before the traced
    // backend that shares it.
    return InstalledBackend{driver::traceSinkHook.Install(*sink), driver::backendHook.Install(std::move(traced))};
}

}  // namespace front_end
