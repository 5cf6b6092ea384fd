/*
 * Turns the arguments into a CommandLine holding either an action with its checked settings or a
 * usage error with its text. Missing values are looked for before CLI11 parses, since it would
 * take the next argument instead. After the parse, the leftovers are matched against Qt's options,
 * repeats and empty values are refused, and Checked converts the raw texts. The first fault found
 * ends the work, and nothing is opened here.
 */
#include "panel/command_line.h"

#include "front_end/empty_inline_value.h"
#include "front_end/help_format.h"
#include "panel/qt_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

namespace panel {
namespace {

// Written by hand, apart from the option list CLI11 makes, so a new option in AddOptions needs
// adding here too.
constexpr const char* kSynopsis =
    "Usage: quillane [--device=SEL] [--simulate[=SPEC]] [--log=FILE]\n"
    "                [--trace=FILE [--trace-format=text|jsonl]]\n"
    "                [--trend[=OPERATIONS] [--interval=SECONDS]] [Qt options]\n"
    "       quillane --list-devices [--device=SEL] [--simulate[=SPEC]]\n"
    "       quillane --help | --version\n"
    "\n"
    "Test panel for the Torvane USB board behind an FTDI dual-channel chip.\n"
    "Without options it opens the board at driver device index 1.";

constexpr const char* kFooter =
    "Qt's own options, such as -platform offscreen or -style fusion, are passed on\n"
    "to Qt; -- ends the options. With no display (neither DISPLAY nor\n"
    "WAYLAND_DISPLAY set, no -platform) quillane exits with status 1: quillane-cli\n"
    "runs the board's operations without one.\n"
    "\n"
    "Exit status:\n"
    "  0  the panel closed\n"
    "  1  no display, or --list-devices could not read some chip's descriptors\n"
    "  2  usage: unknown option, bad SPEC, selector or number, or a log or trace\n"
    "     that cannot be opened (nothing was opened)\n";

// The raw values as CLI11 stores them, before any checking. An empty log or interval means the
// option was not given, because an empty value is refused. The trend has three states: absent,
// present but empty for a bare --trend, and present with a list.
struct Options {
    bool help = false;
    bool version = false;
    bool listDevices = false;
    front_end::DeviceOptions device;
    std::string log;
    std::optional<std::string> trend;
    std::string interval;
};

// --help and --version are flags of our own: CLI11's would end the parse at
// once, and a usage error or --help would no longer win over --version.
void AddOptions(CLI::App& app, Options& options) {
    app.formatter(std::make_shared<front_end::HelpFormat>());
    app.footer(kFooter);
    // Called without a name, this removes CLI11's own help flag, which would otherwise clash with
    // the one added below.
    app.set_help_flag();
    app.allow_extras();  // Qt's options, checked against Qt's list
    // Defaults reach only the options added after this call, so it has to stay above them.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);  // "given twice" is ours to say
    app.add_flag("-h,--help", options.help, "Print this help message and exit");
    app.add_flag("--version", options.version, "Display program version information and exit");
    front_end::AddDeviceOptions(app, options.device);
    app.add_option("--log", options.log, "append one CSV row per button press to FILE")->option_text("FILE");
    // The braces give a bare --trend an empty value, so it needs no argument and does not take the
    // next one.
    app.add_flag("--trend{}", options.trend,
                 "open the Trend window beside the panel: a chart per operation, sampled between presses; "
                 "OPERATIONS is a comma list of read-temp, read-ad5, read-a0 and convert-a0 (default "
                 "read-temp,read-ad5); with --log it starts with the log's readings of the device")
        ->option_text("[=OPERATIONS]");
    app.add_option("--interval", options.interval, "seconds between the trend's samples (default 1, at least 0.1)")
        ->option_text("SECONDS");
    front_end::AddListDevicesFlag(app, options.listDevices);
}

CommandLine UsageError(std::string fault) {
    CommandLine refused;
    refused.action = Action::UsageError;
    refused.fault = std::move(fault);
    return refused;
}

// An option whose value is missing: "--log=", whose value CLI11 would take
// from the next argument, or a last argument that wants one.
common::Status ValueGiven(const CLI::App& app, const std::vector<std::string>& arguments) {
    if (const std::string empty = front_end::EmptyInlineValue(app, arguments); !empty.empty()) {
        // The last character is the equals sign: "--log=" is reported as '--log'.
        return common::Failure("option '" + empty.substr(0, empty.size() - 1) + "' needs a value");
    }
    // After "--" the last argument is no longer an option, even if it is spelt like one.
    const bool ended = std::find(arguments.begin(), arguments.end(), "--") != arguments.end();
    if (!ended && !arguments.empty() && front_end::TakesValue(app, arguments.back())) {
        return common::Failure("option '" + arguments.back() + "' needs a value");
    }
    return common::Success();
}

// What CLI11 left over: Qt's options with their values, or a usage error.
common::Status CheckExtras(const std::vector<std::string>& extras, bool& platformGiven) {
    for (std::size_t i = 0; i < extras.size(); ++i) {
        const std::string& extra = extras[i];
        if (extra == "--") {
            // A closing "--" with nothing behind it is allowed; anything after it is refused, as
            // there are no positional arguments.
            if (i + 1 == extras.size()) break;
            return common::Failure("unexpected argument '" + extras[i + 1] + "' (quillane takes options only)");
        }
        // Qt's list is tried before the dash test below, which would call Qt's options unknown.
        if (const QtOption* qt = FindQtOption(extra)) {
            platformGiven = platformGiven || qt->name == "platform";
            // Nothing more to consume: the option takes no value or carries it inline, as in
            // "-style=fusion".
            if (qt->value == QtValue::None || extra.find('=') != std::string::npos) continue;
            // Steps over the value, so that "offscreen" after "-platform" is not judged as an
            // argument of its own.
            if (++i == extras.size()) return common::Failure("option '" + extra + "' needs a value");
            continue;
        }
        if (extra.rfind('-', 0) == 0) return common::Failure("unknown option '" + extra + "' (see --help)");
        return common::Failure("unexpected argument '" + extra + "' (a board spec goes with --simulate=SPEC)");
    }
    return common::Success();
}

// CLI11 keeps the last value of an option given more than once: two
// different values are refused, as is an empty value where one is needed.
common::Status CheckRepeatsAndValues(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        const CLI::results_t& values = option->results();
        // This finds the first neighbouring pair that differs; if there is none, all values are
        // equal. So "--log=a --log=a" passes, while a followed by b is refused.
        if (std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) != values.end()) {
            return common::Failure(option->get_name() + " given twice");
        }
        // Options that may stand bare have a minimum of 0 and are let through. This catches an
        // empty value given as a separate argument, which the test for "--log=" does not see.
        if (option->get_expected_min() > 0 && !values.empty() && values.back().empty()) {
            return common::Failure("option '" + option->get_name() + "' needs a value");
        }
    }
    return common::Success();
}

// Needs options.trend to be set, as it is dereferenced untested. What the user left out keeps the
// value TrendOptions starts with.
common::Result<trend::TrendOptions> TrendOf(const Options& options) {
    trend::TrendOptions trend;
    if (!options.trend->empty()) {
        common::Result<std::vector<std::string>> operations = trend::ParseOperations(*options.trend);
        if (!operations) return common::Failure(operations.error());
        trend.operations = std::move(*operations);
    }
    if (!options.interval.empty()) {
        const common::Result<std::chrono::milliseconds> interval = trend::ParseInterval(options.interval);
        if (!interval) return common::Failure(interval.error());
        trend.interval = *interval;
    }
    return trend;
}

// The settings are checked whatever the action, so a bad selector is a usage error even beside
// --help.
common::Result<CommandLine> Checked(const Options& options, bool platformGiven) {
    CommandLine result;
    result.platformGiven = platformGiven;
    result.log = options.log;
    common::Result<front_end::DeviceChoice> device = front_end::CheckDeviceOptions(options.device);
    if (!device) return common::Failure(device.error());
    result.device = std::move(*device);
    if (!options.interval.empty() && !options.trend) return common::Failure("--interval goes with --trend");
    if (options.trend) {
        common::Result<trend::TrendOptions> trend = TrendOf(options);
        if (!trend) return common::Failure(trend.error());
        result.trend = std::move(*trend);
    }
    // The order is the precedence: --help wins over --version, and both win over --list-devices.
    if (options.help) result.action = Action::Help;
    else if (options.version) result.action = Action::Version;
    else if (options.listDevices) result.action = Action::ListDevices;
    return result;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    // Declared before the parser, which keeps references to these fields and fills them during the
    // parse.
    Options options;
    CLI::App app{kSynopsis, "quillane"};
    AddOptions(app, options);
    if (const common::Status given = ValueGiven(app, arguments); !given) return UsageError(given.error());
    try {
        // CLI11 takes arguments from the back of the vector and consumes them, hence a reversed
        // copy: "--log", "a" becomes "a", "--log".
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 takes them
        app.parse(reversed);
    } catch (const CLI::ParseError& error) {
        return UsageError(std::string(error.what()) + " (see --help)");
    }
    bool platformGiven = false;
    if (const common::Status extras = CheckExtras(app.remaining(), platformGiven); !extras) {
        return UsageError(extras.error());
    }
    // Has to follow the parse, which is what fills each option's results.
    if (const common::Status checked = CheckRepeatsAndValues(app); !checked) return UsageError(checked.error());
    common::Result<CommandLine> result = Checked(options, platformGiven);
    return result ? std::move(*result) : UsageError(result.error());
}

// Sets up a parser with the same AddOptions and parses nothing, so the help lists the very options
// ParseCommandLine accepts.
std::string HelpText() {
    Options options;
    CLI::App app{kSynopsis, "quillane"};
    AddOptions(app, options);
    return app.help();
}

// Looks only at settings and does not try to connect, so true means a display was named, not that
// it works.
bool DisplayAvailable(const CommandLine& commandLine) {
    if (commandLine.platformGiven) return true;
    // QT_QPA_PLATFORM selects Qt's platform just as -platform does. A variable set to nothing
    // counts as unset.
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

}  // namespace panel
