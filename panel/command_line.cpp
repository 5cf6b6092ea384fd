#include "panel/command_line.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace panel {
namespace {

enum class QtValue { None, Next, NextOrInline };

struct QtOption {
    std::string_view name;
    QtValue value;
};

// Qt reads these itself, with one dash or two; only the last three also as
// -name=value.
constexpr std::array<QtOption, 22> kQtOptions{{
    {"platform", QtValue::Next},        {"platformpluginpath", QtValue::Next}, {"platformtheme", QtValue::Next},
    {"plugin", QtValue::Next},          {"qwindowgeometry", QtValue::Next},    {"qwindowicon", QtValue::Next},
    {"qwindowtitle", QtValue::Next},    {"session", QtValue::Next},            {"display", QtValue::Next},
    {"geometry", QtValue::Next},        {"title", QtValue::Next},              {"name", QtValue::Next},
    {"visual", QtValue::Next},          {"icon", QtValue::Next},               {"reverse", QtValue::None},
    {"widgetcount", QtValue::None},     {"nograb", QtValue::None},             {"dograb", QtValue::None},
    {"testability", QtValue::None},     {"style", QtValue::NextOrInline},      {"stylesheet", QtValue::NextOrInline},
    {"qmljsdebugger", QtValue::NextOrInline},
}};

constexpr std::string_view kSimulate = "--simulate";
constexpr std::string_view kTrend = "--trend";
constexpr std::string_view kEndOfOptions = "--";

const QtOption* FindQtOption(std::string_view argument) {
    if (argument.size() < 2 || argument[0] != '-') return nullptr;
    argument.remove_prefix(argument[1] == '-' ? 2 : 1);
    const std::string_view name = argument.substr(0, argument.find('='));
    const bool inlineValue = name.size() < argument.size();
    const auto* option = std::find_if(kQtOptions.begin(), kQtOptions.end(), [&](const QtOption& o) {
        return o.name == name && (!inlineValue || o.value == QtValue::NextOrInline);
    });
    return option != kQtOptions.end() ? option : nullptr;
}

CommandLine Refuse(std::string fault) {
    CommandLine refused;
    refused.action = Action::Refuse;
    refused.fault = std::move(fault);
    return refused;
}

struct Options {
    bool help = false;
    bool version = false;
    bool listDevices = false;
    bool platformGiven = false;
    std::optional<std::string> simulate;
    std::optional<std::string> device;
    std::optional<std::string> log;
    std::optional<std::string> trace;
    std::optional<std::string> trend;
    std::optional<std::string> interval;
};

// Our options that take a value, as --name=VALUE or --name VALUE.
struct ValuedOption {
    std::string_view name;
    std::optional<std::string> Options::*value;
};

constexpr std::array<ValuedOption, 4> kValuedOptions{{
    {"--device", &Options::device},
    {"--log", &Options::log},
    {"--trace", &Options::trace},
    {"--interval", &Options::interval},
}};

const ValuedOption* FindValuedOption(std::string_view argument) {
    const std::string_view name = argument.substr(0, argument.find('='));
    const auto* option = std::find_if(kValuedOptions.begin(), kValuedOptions.end(),
                                      [&](const ValuedOption& o) { return o.name == name; });
    return option != kValuedOptions.end() ? option : nullptr;
}

// Takes the valued option at arguments[i], and its value from the next
// argument when it has none inline.
common::Status TakeValuedOption(const ValuedOption& option, const std::vector<std::string>& arguments,
                                std::size_t& i, Options& options) {
    const std::string& argument = arguments[i];
    std::optional<std::string>& value = options.*option.value;
    if (value) return common::Failure(std::string(option.name) + " given twice");
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
    } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
    } else {
        return common::Failure("option '" + argument + "' needs a value");
    }
    if (value->empty()) return common::Failure("option '" + std::string(option.name) + "' needs a value");
    return common::Success();
}

// An option whose value is optional (--simulate, --trend): only inline.
bool TakeOptionalValue(std::string_view argument, std::string_view name, std::optional<std::string>& value,
                       common::Status& taken) {
    if (argument != name && argument.substr(0, name.size() + 1) != std::string(name) + "=") return false;
    if (value) taken = common::Failure(std::string(name) + " given twice");
    else value = std::string(argument.substr(std::min(argument.size(), name.size() + 1)));
    return true;
}

// Fails when `argument` is not one of ours.
common::Status TakeOwnOption(std::string_view argument, Options& options) {
    common::Status taken = common::Success();
    if (argument == "--help" || argument == "-h") options.help = true;
    else if (argument == "--version") options.version = true;
    else if (argument == "--list-devices") options.listDevices = true;
    else if (TakeOptionalValue(argument, kSimulate, options.simulate, taken)) return taken;
    else if (TakeOptionalValue(argument, kTrend, options.trend, taken)) return taken;
    else if (argument.substr(0, 1) == "-") {
        return common::Failure("unknown option '" + std::string(argument) + "' (see --help)");
    } else {
        return common::Failure("unexpected argument '" + std::string(argument) +
                               "' (a board spec goes with --simulate=SPEC)");
    }
    return common::Success();
}

common::Status TrendOf(const Options& options, CommandLine& result) {
    trend::TrendOptions trend;
    if (!options.trend->empty()) {
        common::Result<std::vector<std::string>> operations = trend::ParseOperations(*options.trend);
        if (!operations) return common::Failure(operations.error());
        trend.operations = std::move(*operations);
    }
    if (options.interval) {
        const common::Result<std::chrono::milliseconds> interval = trend::ParseInterval(*options.interval);
        if (!interval) return common::Failure(interval.error());
        trend.interval = *interval;
    }
    result.trend = std::move(trend);
    return common::Success();
}

}  // namespace

const char* const kUsage =
    "Usage: quillane [--device=SEL] [--simulate[=SPEC]] [--log=FILE] [--trace=FILE]\n"
    "                [--trend[=OPERATIONS] [--interval=SECONDS]] [Qt options]\n"
    "       quillane --list-devices [--device=SEL] [--simulate[=SPEC]]\n"
    "       quillane --help | --version\n"
    "\n"
    "Test panel for the Torvane USB board behind an FTDI dual-channel chip.\n"
    "Without options it opens the board at driver device index 1.\n"
    "\n"
    "  --device=SEL       the board to open: N (index of the device list),\n"
    "                     SERIAL:CH (serial number, channel A or B) or\n"
    "                     usb:BUS-PORT[.PORT...]:CH (USB port path, channel)\n"
    "  --simulate         use the built-in simulated board instead of a chip\n"
    "  --simulate=SPEC    the simulated board set up by SPEC, comma-separated\n"
    "                     key=value items: id, a0, convert, ad, temp, ack,\n"
    "                     reply, extra, write, delay, reply-delay, eeprom,\n"
    "                     seed, and absent; an item ending in @N, @N-M, %N or\n"
    "                     ~P holds for those exchanges only; for example\n"
    "                     --simulate=temp=0xFC90,ad=1023 or --simulate=ack=none@3\n"
    "  --simulate=board=PEER  your firmware behind channel B instead: PEER is\n"
    "                     unix:PATH, tcp:HOST:PORT or exec:COMMAND (no shell)\n"
    "  --log=FILE         append one CSV row per button press to FILE\n"
    "  --trace=FILE       write every driver call to FILE (- : standard error)\n"
    "  --trend[=OPERATIONS]  open the Trend window beside the panel: a chart\n"
    "                     per operation, sampled between presses; OPERATIONS\n"
    "                     is a comma list of read-temp, read-ad5, read-a0 and\n"
    "                     convert-a0 (default read-temp,read-ad5); with --log\n"
    "                     it starts with the log's readings of the device\n"
    "  --interval=SECONDS  seconds between the trend's samples (default 1,\n"
    "                     at least 0.1)\n"
    "  --list-devices     list the devices the driver sees, mark the one\n"
    "                     quillane opens, and exit\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "  --                 end of the options\n"
    "\n"
    "Qt's own options, such as -platform offscreen or -style fusion, are\n"
    "passed on to Qt. With no display (neither DISPLAY nor WAYLAND_DISPLAY\n"
    "set, no -platform) quillane exits with status 1: quillane-cli runs the\n"
    "board's operations without one.\n"
    "\n"
    "Exit status: 0 the panel closed; 1 no display, or --list-devices could\n"
    "not read some chip's descriptors; 2 a usage error (nothing was opened).\n";

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    bool endOfOptions = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (endOfOptions) return Refuse("unexpected argument '" + argument + "' (quillane takes options only)");
        if (argument == kEndOfOptions) {
            endOfOptions = true;
            continue;
        }
        if (const ValuedOption* valued = FindValuedOption(argument)) {
            const common::Status taken = TakeValuedOption(*valued, arguments, i, options);
            if (!taken) return Refuse(taken.error());
            continue;
        }
        if (const QtOption* qt = FindQtOption(argument)) {
            options.platformGiven = options.platformGiven || qt->name == "platform";
            const bool inlineValue = argument.find('=') != std::string::npos;
            if (qt->value == QtValue::None || inlineValue) continue;
            if (++i == arguments.size()) return Refuse("option '" + argument + "' needs a value");
            continue;
        }
        const common::Status taken = TakeOwnOption(argument, options);
        if (!taken) return Refuse(taken.error());
    }

    CommandLine result;
    result.platformGiven = options.platformGiven;
    result.log = options.log.value_or("");
    result.trace = options.trace.value_or("");
    if (options.device) {
        const common::Result<driver::DeviceSelector> selector = driver::ParseDeviceSelector(*options.device);
        if (!selector) return Refuse(selector.error());
        result.device = *selector;
    }
    if (options.simulate) {
        const common::Result<sim::BoardSettings> spec = sim::ParseBoardSettings(*options.simulate);
        if (!spec) return Refuse(spec.error());
        result.simulatedBoard = *spec;
    }
    if (options.interval && !options.trend) return Refuse("--interval goes with --trend");
    if (options.trend) {
        const common::Status trend = TrendOf(options, result);
        if (!trend) return Refuse(trend.error());
    }
    if (options.help) result.action = Action::Help;
    else if (options.version) result.action = Action::Version;
    else if (options.listDevices) result.action = Action::ListDevices;
    return result;
}

bool DisplayAvailable(const CommandLine& commandLine) {
    if (commandLine.platformGiven) return true;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace panel
