// quillane-cli: the board's operations from scripts, with no display. Reads
// its options, opens the board as they say and runs the command. The main
// command's options belong to the app itself; a family of commands (such
// as one for the EEPROM) is a CLI11 subcommand of its own, given the device
// and format options with AddDeviceOptions and AddFormatOption and run when
// it was parsed; every command returns one of the exit statuses.

#include "cli/eeprom_command.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "cli/list_devices_command.h"
#include "cli/operations_command.h"
#include "cli/results_command.h"
#include "cli/output_format.h"
#include "cli/test_command.h"
#include "front_end/device_options.h"
#include "front_end/empty_inline_value.h"
#include "front_end/help_format.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Operations belong to the main command only: given with a command (eeprom,
// results) or --list-devices they would be dropped unrun. `command`: the
// command given, empty for none.
std::string MixedCommands(bool listDevices, const std::string& command, const cli::OperationsOptions& operations) {
    if (listDevices && !command.empty()) return "--list-devices and " + command + " are separate commands; give one";
    if (operations.operations.empty() || (!listDevices && command.empty())) return {};
    return "operations (" + operations.operations.front() + ") cannot be given with " +
           (command.empty() ? "--list-devices" : command) + "; run them on their own";
}

// "eeprom" with no command of its own, or one it does not have: the word
// after it would otherwise be taken for an operation.
std::string MissingEepromCommand(const CLI::App& app, const CLI::App& eeprom) {
    if (!eeprom.parsed()) return {};
    std::string names;
    for (const CLI::App* command : eeprom.get_subcommands([](const CLI::App*) { return true; })) {
        if (command->parsed()) return {};
        names += (names.empty() ? "" : ", ") + command->get_name();
    }
    const CLI::results_t& words = app.get_option("OPERATION")->results();
    if (words.empty()) return "eeprom wants one of " + names;
    return "eeprom has no command " + words.front() + "; it has " + names;
}

// The main command's own options have no meaning for a test run, whose
// plan says what runs and how often.
std::string OptionsBesideTest(const CLI::App& app, const cli::OperationsOptions& operations) {
    if (!operations.operations.empty())
        return "operations (" + operations.operations.front() + ") cannot be given with test; the plan names them";
    for (const char* option : {"--repeat", "--interval", "--no-backup", "--list-devices"}) {
        if (app.count(option) > 0) return std::string(option) + " cannot be given with test; the plan says what runs";
    }
    return {};
}

int Run(int argc, char** argv) {
    // A reader that goes away (`| head -1`) shows as EPIPE, and the run stops
    // quietly with what it has so far, instead of dying of the signal.
    std::signal(SIGPIPE, SIG_IGN);

    CLI::App app{
        "Usage: quillane-cli [--device=SEL] [--simulate[=SPEC]] [--format=text|json|csv]\n"
        "                    [--repeat=N] [--interval=SECONDS] [--log=FILE]\n"
        "                    [--trace=FILE [--trace-format=text|jsonl]] OPERATION...\n"
        "       quillane-cli --list-devices [--device=SEL] [--simulate[=SPEC]]\n"
        "                    [--format=text|json|csv]\n"
        "       quillane-cli eeprom show [FILE] | save FILE [--force] | diff [FILE]\n"
        "                    | write-default [--dry-run] [--force] [--no-backup]\n"
        "                      [--serial=TEXT]\n"
        "                    | restore FILE [--no-backup]\n"
        "       quillane-cli test PLAN [--device=SEL... | --all] [--simulate[=SPEC]]\n"
        "                    [--format=text|json|csv] [--report-dir=DIR] [--junit=FILE]\n"
        "                    [--log=FILE] [--trace=FILE] [--station=NAME]\n"
        "                    [--serial-counter=FILE] [--results=FILE|URI|none]\n"
        "       quillane-cli results [--results=FILE|URI|none] [--unit=ID]\n"
        "                    [--station=NAME] [--plan=NAME] [--since=TIME]\n"
        "                    [--until=TIME] [--verdict=pass|marginal|fail|error]\n"
        "                    [--format=text|json|csv]\n"
        "                    | yield [--by=day|station|plan|step] | push\n"
        "       quillane-cli --help | --version\n"
        "\n"
        "Runs the Torvane board's operations from scripts, one record per operation.\n"
        "Without --device it opens the board at driver device index 1.",
        "quillane-cli"};
    app.formatter(std::make_shared<front_end::HelpFormat>());
    app.footer(cli::kExitStatusTable);
    app.set_version_flag("--version", "quillane-cli " QUILLANE_VERSION);

    front_end::DeviceOptions device;
    cli::OperationsOptions operations;
    records::Format format = records::Format::Text;
    bool listDevices = false;
    front_end::AddDeviceOptions(app, device);
    cli::AddFormatOption(app, format);
    cli::AddOperationsOptions(app, operations);
    front_end::AddListDevicesFlag(app, listDevices);
    cli::EepromOptions eeprom;
    const CLI::App* eepromCommand = cli::AddEepromCommand(app, eeprom);
    cli::ResultsOptions results;
    const CLI::App* resultsCommand = cli::AddResultsCommand(app, results);
    cli::TestOptions test;
    const CLI::App* testCommand = cli::AddTestCommand(app, test);

    if (const std::string empty = front_end::EmptyInlineValue(app, {argv + 1, argv + argc}); !empty.empty()) {
        cli::PrintError(empty + " gives no value; write " + empty + "VALUE (see --help)");
        return cli::kUsageError;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return cli::kAllSucceeded;
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return cli::kAllSucceeded;
    } catch (const CLI::ParseError& error) {
        const std::string eeprom = MissingEepromCommand(app, *eepromCommand);
        cli::PrintError((eeprom.empty() ? std::string(error.what()) : eeprom) + " (see --help)");
        return cli::kUsageError;
    }
    const std::string command = eepromCommand->parsed() ? "eeprom" : resultsCommand->parsed() ? "results" : "";
    if (const std::string mixed = MixedCommands(listDevices, command, operations); !mixed.empty()) {
        cli::PrintError(mixed + " (see --help)");
        return cli::kUsageError;
    }
    if (testCommand->parsed()) {
        if (const std::string mixed = OptionsBesideTest(app, operations); !mixed.empty()) {
            cli::PrintError(mixed + " (see --help)");
            return cli::kUsageError;
        }
        if (!device.device.empty()) test.devices.insert(test.devices.begin(), device.device);
        return cli::RunTest(test, device, operations.log, format);
    }
    if (listDevices) return cli::RunListDevices(device, format);
    if (eepromCommand->parsed()) return cli::RunEeprom(eeprom, device, format);
    if (resultsCommand->parsed()) return cli::RunResults(results, format);
    return cli::RunOperations(operations, device, format);
}

}  // namespace

int main(int argc, char** argv) { return cli::CheckedOutput(Run(argc, argv)); }
