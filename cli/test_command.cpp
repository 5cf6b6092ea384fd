/*
 * Runs a test plan on the station's boards and turns what came of it into an exit status. RunTest
 * checks the options, the plan and the device list first, and returns kUsageError at the first
 * problem, before a board is opened. RunChecked then opens the boards and gives RunStation the
 * sinks that pass each run to the log, the report files, standard output and the store. A failed
 * write does not stop the run: it is kept in a flag, which ExitStatus weighs together with the
 * verdicts at the end.
 */
#include "cli/test_command.h"

#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "cli/results_option.h"
#include "cli/test_boards.h"
#include "common/whole_file.h"
#include "driver/trace_sink.h"
#include "eeprom/notice.h"
#include "ftdi/error_report.h"
#include "plan/junit_report.h"
#include "plan/plan_file.h"
#include "plan/report_file.h"
#include "plan/run_lines.h"
#include "records/record_log.h"
#include "results/run_keeper.h"
#include "station/station_run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <mutex>

namespace cli {
namespace {

std::string HostName() {
    // The buffer is zeroed and one byte is held back from gethostname, so even a name cut off at
    // 255 bytes ends in a zero.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
    return name;
}

// The places to write checked before anything is opened.
common::Status CheckPlaces(const TestOptions& options) {
    std::error_code error;
    // With an error_code, is_directory() returns false instead of throwing, so a folder that
    // cannot be examined is refused like a missing one.
    if (!options.reportDir.empty() && !std::filesystem::is_directory(options.reportDir, error))
        return common::Failure("--report-dir=" + options.reportDir + " is no folder; create it first");
    if (!options.junit.empty()) {
        const std::filesystem::path junit(options.junit);
        // A bare "out.xml" has no parent path, so the current folder is the one checked;
        // "ci/out.xml" needs `ci` to exist already.
        const std::filesystem::path folder = junit.has_parent_path() ? junit.parent_path() : ".";
        if (std::filesystem::is_directory(junit, error) || !std::filesystem::is_directory(folder, error))
            return common::Failure("--junit=" + options.junit + " names no file in an existing folder");
    }
    return common::Success();
}

// Everything the run needs that the command line and the plan give,
// checked: a usage error says what is wrong.
struct Checked {
    plan::TestPlan plan;
    station::StationSetting setting;
    // Empty when no log was asked for. Outputs refers to this member instead of copying it, so the
    // Checked object has to outlive the run.
    std::optional<records::RecordLog> log;
};

common::Result<Checked> CheckOptions(const TestOptions& options, const std::string& log) {
    common::Result<plan::TestPlan> plan = plan::ReadPlanFile(options.plan);
    if (!plan) return common::Failure(plan.error());
    if (const common::Status places = CheckPlaces(options); !places) return common::Failure(places.error());
    Checked checked{std::move(*plan), {options.station.empty() ? HostName() : options.station, std::nullopt}, {}};
    if (!options.serialCounter.empty()) {
        // The counter is checked before it goes into the setting, so a counter in the setting is
        // one that passed.
        station::SerialCounter counter(options.serialCounter);
        if (const common::Status usable = counter.Check(); !usable) return common::Failure(usable.error());
        checked.setting.counter = std::move(counter);
    }
    // The log is opened last, so a bad plan, folder or counter is reported without touching it.
    if (!log.empty()) {
        common::Result<records::RecordLog> opened = records::RecordLog::Open(log);
        if (!opened) return common::Failure(opened.error());
        checked.log = std::move(*opened);
    }
    return checked;
}

// Standard output, the log and the report files, each written from the
// boards' threads one run at a time. A row or file that cannot be written
// is said on standard error and makes the run a failure.
class Outputs {
public:
    Outputs(records::Format format, std::optional<records::RecordLog>& log, std::string reportDir)
        : format_(format), log_(log), reportDir_(std::move(reportDir)) {}

    void Print(const plan::BoardRun& run) {
        // The lock spans the whole text of a run, so lines of two boards do not mix.
        const std::lock_guard lock(mutex_);
        // A reader gone (`| head`) stops only the printing.
        PrintOut(plan::RunLines(run, format_));
    }

    void Log(const plan::BoardRun& run) {
        if (!log_) return;
        // Held over all samples of the run, which keeps its rows together in the log. A row that
        // fails does not end the loops: the later ones are still tried.
        const std::lock_guard lock(mutex_);
        for (const plan::StepRun& step : run.steps) {
            for (const plan::Sample& sample : step.samples) Keep(log_->Write(sample.record));
        }
    }

    void Report(const plan::BoardRun& run) {
        if (reportDir_.empty()) return;
        // The file is written before the lock is taken, so a slow disk does not hold up the other
        // boards' printing; the lock covers the error line and the flag.
        const common::Result<std::filesystem::path> written = plan::WriteReportFile(reportDir_, run);
        const std::lock_guard lock(mutex_);
        Keep(written ? common::Success() : common::Failure(written.error()));
    }

    // Reads the flag without the lock, so it may be called only once the boards' threads are done,
    // as RunChecked does after RunStation.
    bool AllWritten() const { return allWritten_; }

private:
    // Callers hold mutex_. The flag only ever goes from true to false, so one failed write marks
    // the whole run.
    void Keep(const common::Status& status) {
        if (status) return;
        PrintError(status.error());
        allWritten_ = false;
    }

    std::mutex mutex_;
    records::Format format_;
    std::optional<records::RecordLog>& log_;
    std::string reportDir_;
    bool allWritten_ = true;
};

// The order of the tests sets the rank: pass, fail and error together give kNoDevice, while pass
// and marginal with a failed write give kSomeFailed.
int ExitStatus(const std::vector<plan::BoardRun>& runs, bool allWritten) {
    const auto any = [&runs](plan::Verdict verdict) {
        return std::any_of(runs.begin(), runs.end(), [verdict](const plan::BoardRun& run) { return run.verdict == verdict; });
    };
    if (any(plan::Verdict::error)) return kNoDevice;
    if (any(plan::Verdict::fail) || !allWritten) return kSomeFailed;
    return kAllSucceeded;
}

int RunChecked(Checked& checked, const TestOptions& options, const std::vector<driver::DeviceSelector>& selectors,
               const front_end::DeviceChoice& choice, records::Format format) {
    std::vector<station::StationBoard> boards = OpenStationBoards(selectors, choice);
    Outputs outputs(format, checked.log, options.reportDir);
    results::RunKeeper keeper(results::ChooseTarget(options.results), [](std::string_view line) { PrintError(line); });
    // Printed before RunStation starts, since from then on the sinks print runs and the preamble
    // has to precede them.
    PrintOut(plan::RunPreamble(format));
    // The store last: a server that is slow to answer holds back no output.
    const std::vector<station::BoardSink> sinks{
        [&outputs](const plan::BoardRun& run) { outputs.Log(run); },
        [&outputs](const plan::BoardRun& run) { outputs.Report(run); },
        [&outputs](const plan::BoardRun& run) { outputs.Print(run); },
        keeper.Sink(),
    };
    // The sinks refer to `outputs` and `keeper`, so both have to live until this call returns.
    // Boards that did not open are passed along too.
    const std::vector<plan::BoardRun> runs = station::RunStation(checked.plan, boards, checked.setting, sinks);
    bool allWritten = outputs.AllWritten() && !keeper.AnyLost();
    // Only text gets the closing summary; in JSON or CSV a reader would meet it among the records.
    if (format == records::Format::Text) PrintOut(plan::StationSummary(runs));
    if (!options.junit.empty()) {
        // One document covers all the boards, so it can be built only when every run is in.
        const std::string document = plan::JunitDocument(checked.plan, runs);
        if (const common::Status junit = common::ReplaceWholeFile(options.junit, document); !junit) {
            PrintError(junit.error());
            allWritten = false;
        }
    }
    // Asked after the run, so a trace that could not be written counts against the exit status
    // even when every board passed.
    if (const common::Status traced = driver::TraceWritten(); !traced) {
        PrintError(traced.error());
        allWritten = false;
    }
    return ExitStatus(runs, allWritten);
}

}  // namespace

CLI::App* AddTestCommand(CLI::App& app, TestOptions& options) {
    CLI::App* test = app.add_subcommand("test", "run test plan PLAN on each board at once, judging every sample");
    // Lets options of `app`, such as --format, be given after `test`.
    test->fallthrough();
    test->add_option("PLAN", options.plan, "the test plan, a TOML file")->required();
    front_end::AddDevicesOption(*test, options.devices);
    test->add_flag("--all", options.all, "every dual-channel chip's channel B on the bus, instead of --device");
    test->add_option("--report-dir", options.reportDir, "one JSON report per board run into the folder DIR")
        ->option_text("DIR");
    test->add_option("--junit", options.junit, "the runs as JUnit XML into FILE, for CI servers")->option_text("FILE");
    test->add_option("--station", options.station, "the station's name in the reports (default: the host name)")
        ->option_text("NAME");
    test->add_option("--serial-counter", options.serialCounter,
                     "FILE holds the next serial number for boards without one (serial_format)")
        ->option_text("FILE");
    AddResultsOption(*test, options.results);
    return test;
}

int RunTest(const TestOptions& options, const front_end::DeviceOptions& device, const std::string& log,
            records::Format format) {
    common::Result<Checked> checked = CheckOptions(options, log);
    if (!checked) {
        PrintError(checked.error());
        return kUsageError;
    }
    // The selectors and the serial number check below read the installed backend's device list, so
    // the device options are dealt with first.
    const std::optional<PreparedDevice> prepared = PrepareDevice(device);
    if (!prepared) return kUsageError;
    const common::Result<std::vector<driver::DeviceSelector>> selectors = StationSelectors(options);
    if (!selectors) {
        PrintError(selectors.error() + " (see --help)");
        return kUsageError;
    }
    // The cheap tests come first: the devices are listed only when the plan assigns serial numbers
    // and no counter was given.
    if (plan::AssignsSerialNumbers(checked->plan) && !checked->setting.counter && SomeBoardLacksSerial(*selectors)) {
        PrintError(options.plan + " gives boards without a serial number one (serial_format), and one has none: "
                   "--serial-counter=FILE says where the next number is kept");
        return kUsageError;
    }
    // Both sinks are in place before RunChecked opens the boards, so messages from the opening
    // reach standard error as well.
    const auto errors = ftdi::errorSinkHook.Install([](std::string_view line) { PrintError(line); });
    const auto notices = eeprom::noticeSinkHook.Install([](std::string_view line) { PrintError(line); });
    return RunChecked(*checked, options, *selectors, prepared->choice, format);
}

}  // namespace cli
