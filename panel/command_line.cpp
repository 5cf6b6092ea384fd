#include "panel/command_line.h"

#include <algorithm>
#include <array>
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

CommandLine Refuse(std::string fault) { return {Action::Refuse, std::nullopt, std::move(fault)}; }

struct Options {
    bool help = false;
    bool version = false;
    bool listDevices = false;
    std::optional<std::string> simulate;
};

// Returns an empty text when `argument` is one of ours, else what is wrong.
std::string TakeOwnOption(std::string_view argument, Options& options) {
    if (argument == "--help" || argument == "-h") options.help = true;
    else if (argument == "--version") options.version = true;
    else if (argument == "--list-devices") options.listDevices = true;
    else if (argument == kSimulate || argument.substr(0, kSimulate.size() + 1) == "--simulate=") {
        if (options.simulate) return "--simulate given twice";
        options.simulate = std::string(argument.substr(std::min(argument.size(), kSimulate.size() + 1)));
    } else if (argument.substr(0, 1) == "-") {
        return "unknown option '" + std::string(argument) + "' (see --help)";
    } else {
        return "unexpected argument '" + std::string(argument) + "' (a board spec goes with --simulate=SPEC)";
    }
    return {};
}

}  // namespace

const char* const kUsage =
    "Usage: quillane [--simulate[=SPEC]] [--list-devices] [Qt options]\n"
    "       quillane --help | --version\n"
    "\n"
    "Test panel for the Torvane USB board behind an FTDI dual-channel chip.\n"
    "Without options it opens the board at driver device index 1.\n"
    "\n"
    "  --simulate         use the built-in simulated board instead of a chip\n"
    "  --simulate=SPEC    the simulated board set up by SPEC, comma-separated\n"
    "                     key=value items: id, a0, convert, ad, temp, ack,\n"
    "                     reply, extra, write, eeprom, and absent; for example\n"
    "                     --simulate=temp=0xFC90,ad=1023 or --simulate=ack=none\n"
    "  --list-devices     list the devices the driver sees and exit\n"
    "  -h, --help         show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Qt's own options, such as -platform offscreen or -style fusion, are\n"
    "passed on to Qt.\n";

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (const QtOption* qt = FindQtOption(argument)) {
            const bool inlineValue = argument.find('=') != std::string::npos;
            if (qt->value == QtValue::None || inlineValue) continue;
            if (++i == arguments.size()) return Refuse("option '" + argument + "' needs a value");
            continue;
        }
        std::string fault = TakeOwnOption(argument, options);
        if (!fault.empty()) return Refuse(std::move(fault));
    }

    CommandLine result;
    if (options.simulate) {
        const common::Result<sim::BoardSettings> spec = sim::ParseBoardSettings(*options.simulate);
        if (!spec) return Refuse(spec.error());
        result.simulatedBoard = *spec;
    }
    if (options.help) result.action = Action::Help;
    else if (options.version) result.action = Action::Version;
    else if (options.listDevices) result.action = Action::ListDevices;
    return result;
}

}  // namespace panel
