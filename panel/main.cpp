// quillane: the board test panel. Reads its own options, installs the real
// driver backend or the simulated board, and runs the application object.

#include "driver/trace_sink.h"
#include "front_end/device_list_output.h"
#include "panel/command_line.h"
#include "panel/panel_app.h"
#include "records/press_log.h"
#include "res/version_record.h"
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

int ReportUsageError(const std::string& fault) {
    std::fprintf(stderr, "quillane: %s\n", fault.c_str());
    return kUsageError;
}

// The trend window's title and series name the device as resolved, before
// the panel opens it; one that resolves to nothing keeps the selector's own
// text, as the link names it then.
std::string DeviceName(const driver::DeviceSelector& selector) {
    const common::Result<driver::DeviceInfo> device =
        driver::Resolve(driver::InstalledBackend()->ListDevices(), selector);
    return device ? driver::DeviceName(*device) : driver::SelectorText(selector);
}

// What was traced outside a press (the list, an open no press followed, the
// trend's samples) is on disk before the program ends; a failure is said, as
// after a press.
int TraceKept(int status) {
    const common::Status traced = driver::TraceWritten();
    if (!traced) std::fprintf(stderr, "quillane: %s\n", traced.error().c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const panel::CommandLine commandLine = panel::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
        case panel::Action::UsageError:
            return ReportUsageError(commandLine.fault);
        case panel::Action::Help:
            std::fputs(panel::HelpText().c_str(), stdout);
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
        if (!opened) return ReportUsageError(opened.error());
        log.emplace(std::move(*opened));
    }
    common::Result<front_end::InstalledBackend> installed = front_end::InstallChosenBackend(commandLine.device);
    if (!installed) return ReportUsageError(installed.error());
    if (commandLine.action == panel::Action::RunPanel && !panel::DisplayAvailable(commandLine)) {
        std::fputs("quillane: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); quillane-cli runs the "
                   "board's operations without one\n",
                   stderr);
        return kNoDisplay;
    }
    if (commandLine.action == panel::Action::ListDevices) {
        return TraceKept(front_end::PrintDeviceList(commandLine.device.selector, "quillane") ? 0 : kUnreadableDevices);
    }

    std::shared_ptr<records::PressLog> presses;
    if (log) presses = std::make_shared<records::PressLog>(records::PressLog{std::move(*log)});
    const auto logged = records::pressLogHook.Install(presses);
    theApp.OpenOn(commandLine.device.selector);
    if (commandLine.trend) {
        theApp.OpenBeside(
            trend::TrendBeside(*commandLine.trend, DeviceName(commandLine.device.selector), commandLine.log));
    }
    return TraceKept(theApp.Run(argc, argv));
}
