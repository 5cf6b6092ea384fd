// quillane: the board test panel. Reads its own options, installs the real
// driver backend or the simulated board, and runs the application object.

#include "driver/traced_backend.h"
#include "ftdi/real_backend.h"
#include "panel/command_line.h"
#include "panel/panel_app.h"
#include "records/device_table.h"
#include "records/press_log.h"
#include "res/version_record.h"
#include "sim/simulated_backend.h"
#include "trend/trend_window.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNoDisplay = 1;
constexpr int kUnreadableDevices = 1;
constexpr int kUsageError = 2;

panel::CPanelApp theApp;

// GNU style: the program's name and version first, then the record's description.
void PrintVersion() {
    const res::VersionRecord& version = res::Version();
    std::printf("quillane %s\n%s\n", res::DottedVersion(version.fileVersion).c_str(), version.fileDescription);
}

int Refuse(const std::string& fault) {
    std::fprintf(stderr, "quillane: %s\n", fault.c_str());
    return kUsageError;
}

std::unique_ptr<driver::DriverBackend> Backend(const panel::CommandLine& commandLine) {
    if (commandLine.simulatedBoard) return std::make_unique<sim::SimulatedBackend>(*commandLine.simulatedBoard);
    return ftdi::MakeRealBackend();
}

common::Result<std::unique_ptr<driver::DriverBackend>> TracedIfAsked(const panel::CommandLine& commandLine) {
    if (commandLine.trace.empty()) return Backend(commandLine);
    return driver::TraceTo(commandLine.trace, Backend(commandLine));
}

int ListDevices(const driver::DeviceSelector& chosen) {
    const std::vector<driver::DeviceInfo> devices = driver::InstalledBackend()->ListDevices();
    std::fputs(records::FormatDeviceList(devices, chosen, "quillane").c_str(), stdout);
    // The backend said why, chip by chip, as it failed to read them.
    return records::AnyUnreadable(devices) ? kUnreadableDevices : 0;
}

// The trend window's title and series name the device as resolved, before
// the panel opens it; one that resolves to nothing keeps the selector's own
// text, as the link names it then.
std::string DeviceName(const driver::DeviceSelector& selector) {
    const common::Result<driver::DeviceInfo> device =
        driver::Resolve(driver::InstalledBackend()->ListDevices(), selector);
    return device ? driver::DeviceName(*device) : driver::SelectorText(selector);
}

}  // namespace

int main(int argc, char** argv) {
    const panel::CommandLine commandLine = panel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
        case panel::Action::Refuse:
            return Refuse(commandLine.fault);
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
    // The options first, files included: a usage error is told before the
    // want of a display is.
    std::optional<records::RecordLog> log;
    if (!commandLine.log.empty()) {
        common::Result<records::RecordLog> opened = records::RecordLog::Open(commandLine.log);
        if (!opened) return Refuse(opened.error());
        log.emplace(std::move(*opened));
    }
    common::Result<std::unique_ptr<driver::DriverBackend>> backend = TracedIfAsked(commandLine);
    if (!backend) return Refuse(backend.error());
    if (commandLine.action == panel::Action::RunPanel && !panel::DisplayAvailable(commandLine)) {
        std::fputs("quillane: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); quillane-cli runs the "
                   "board's operations without one\n",
                   stderr);
        return kNoDisplay;
    }
    const driver::BackendGuard installed = driver::backendHook.Install(std::move(*backend));
    if (commandLine.action == panel::Action::ListDevices) return ListDevices(commandLine.device);

    std::shared_ptr<records::PressLog> presses;
    if (log) presses = std::make_shared<records::PressLog>(records::PressLog{std::move(*log)});
    const auto logged = records::pressLogHook.Install(presses);
    theApp.OpenOn(commandLine.device);
    if (commandLine.trend) {
        theApp.OpenBeside(trend::TrendBeside(*commandLine.trend, DeviceName(commandLine.device), commandLine.log));
    }
    return theApp.Run(argc, argv);
}
