// quillane: the board test panel. Reads its own options, installs the real
// driver backend or the simulated board, and runs the application object.

#include "board/connection.h"
#include "ftdi/real_backend.h"
#include "panel/command_line.h"
#include "panel/panel_app.h"
#include "records/device_table.h"
#include "res/version_record.h"
#include "sim/simulated_backend.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kUsageError = 2;

panel::CPanelApp theApp;

void PrintVersion() {
    const res::VersionRecord& version = res::Version();
    std::printf("%s %s\n%s\n", version.internalName, res::DottedVersion(version.fileVersion).c_str(),
                version.fileDescription);
}

std::unique_ptr<driver::DriverBackend> Backend(const panel::CommandLine& commandLine) {
    if (commandLine.simulatedBoard) return std::make_unique<sim::SimulatedBackend>(*commandLine.simulatedBoard);
    return ftdi::MakeRealBackend();
}

}  // namespace

int main(int argc, char** argv) {
    const panel::CommandLine commandLine = panel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
        case panel::Action::Refuse:
            std::fprintf(stderr, "quillane: %s\n", commandLine.fault.c_str());
            return kUsageError;
        case panel::Action::Help:
            std::fputs(panel::kUsage, stdout);
            return 0;
        case panel::Action::Version:
            PrintVersion();
            return 0;
        case panel::Action::ListDevices:
        case panel::Action::RunPanel:
            break;
    }

    driver::InstallBackend(Backend(commandLine));
    if (commandLine.action == panel::Action::ListDevices) {
        const std::string list =
            records::FormatDeviceList(driver::InstalledBackend()->ListDevices(), board::ChosenDevice(), "quillane");
        std::fputs(list.c_str(), stdout);
        return 0;
    }
    return theApp.Run(argc, argv);
}
