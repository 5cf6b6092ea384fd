// quillane-cli: the board's operations from scripts, with no display. Reads
// its options, opens the board as they say and runs the command. The main
// command's options belong to the app itself; a family of commands (such
// as one for the EEPROM) is a CLI11 subcommand of its own, given the device
// and format options with AddDeviceOptions and AddFormatOption and run when
// it was parsed; every command returns one of the exit statuses.

#include "cli/device_options.h"
#include "cli/eeprom_command.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "cli/help_format.h"
#include "cli/list_devices_command.h"
#include "cli/operations_command.h"
#include "cli/output_format.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    CLI::App app{
        "quillane-cli [--device=SEL] [--simulate[=SPEC]] [--format=text|json|csv]\n"
        "             [--repeat=N] [--interval=SECONDS] [--log=FILE] [--trace=FILE] OPERATION...\n"
        "quillane-cli --list-devices [--device=SEL] [--simulate[=SPEC]] [--format=text|json|csv]\n"
        "quillane-cli eeprom show [FILE] | save FILE [--force] | diff [FILE]\n"
        "             | write-default [--dry-run] [--force] [--no-backup] | restore FILE [--no-backup]\n"
        "quillane-cli --help | --version\n"
        "\n"
        "Runs the Torvane board's operations from scripts, one record per operation.\n"
        "Without --device it opens the board at driver device index 1.",
        "quillane-cli"};
    app.formatter(std::make_shared<cli::HelpFormat>());
    app.footer(cli::kExitStatusTable);
    app.set_version_flag("--version", "quillane-cli " QUILLANE_VERSION);

    cli::DeviceOptions device;
    cli::OperationsOptions operations;
    records::Format format = records::Format::Text;
    bool listDevices = false;
    cli::AddDeviceOptions(app, device);
    cli::AddFormatOption(app, format);
    cli::AddOperationsOptions(app, operations);
    app.add_flag("--list-devices", listDevices, "list the devices the driver sees and exit");
    cli::EepromOptions eeprom;
    const CLI::App* eepromCommand = cli::AddEepromCommand(app, eeprom);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::fputs(app.help().c_str(), stdout);
        return cli::kAllSucceeded;
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return cli::kAllSucceeded;
    } catch (const CLI::ParseError& error) {
        cli::PrintError(std::string(error.what()) + " (see --help)");
        return cli::kUsage;
    }
    if (listDevices) return cli::ListDevices(device, format);
    if (eepromCommand->parsed()) return cli::RunEeprom(eeprom, device, format);
    return cli::RunOperations(operations, device, format);
}
