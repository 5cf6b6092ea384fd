#include "cli/operations_command.h"

#include "board/default_ee_data.h"
#include "board/operator_message.h"
#include "cli/error_line.h"
#include "cli/exit_status.h"
#include "cli/standard_output.h"
#include "driver/clock.h"
#include "driver/trace_sink.h"
#include "eeprom/notice.h"
#include "ftdi/error_report.h"
#include "records/operation_table.h"
#include "records/record_log.h"
#include "records/recorded_run.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

namespace cli {
namespace {

// A day between rounds and a million rounds: beyond either a run is a
// mistake, and the wait stays far inside what the clock can count.
constexpr int kMaxRepeat = 1000000;
constexpr int kMaxInterval = 86400;

void ParseRepeat(const std::string& text, int& repeat) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < 1 || value > kMaxRepeat) {
        throw CLI::ValidationError("--repeat wants a whole number from 1 to " + std::to_string(kMaxRepeat));
    }
    repeat = value;
}

void ParseInterval(const std::string& text, double& interval) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) || value < 0 ||
        value > kMaxInterval) {
        throw CLI::ValidationError("--interval wants seconds from 0 to " +
                                   std::to_string(kMaxInterval));
    }
    interval = value;
}

// None without --log.
common::Result<std::optional<records::RecordLog>> OpenLog(const std::string& path) {
    if (path.empty()) return std::optional<records::RecordLog>{};
    common::Result<records::RecordLog> log = records::RecordLog::Open(path);
    if (!log) return common::Failure(log.error());
    return std::optional<records::RecordLog>(std::move(*log));
}

// A board that cannot be opened still leaves its rows: every operation that
// would have run, failed, with the reason.
void LogUnopened(records::RecordLog& log, const OperationsOptions& options, const std::string& device,
                 const std::string& reason) {
    for (int round = 0; round < options.repeat; ++round) {
        for (const std::string& operation : options.operations) {
            records::Record record;
            record.time = records::IsoTime(std::chrono::system_clock::now());
            record.device = device;
            record.operation = operation;
            record.messages = {reason};
            const common::Status written = log.Write(record);
            if (!written) {
                PrintError(written.error());
                return;
            }
        }
    }
}

// What has to be on disk after an operation: its log row and its trace
// lines. A failure ends the run.
bool Kept(std::optional<records::RecordLog>& log, const records::Record& record) {
    const common::Status written = log ? log->Write(record) : common::Success();
    if (!written) {
        PrintError(written.error());
        return false;
    }
    const common::Status traced = driver::TraceWritten();
    if (!traced) PrintError(traced.error());
    return traced.ok();
}

// The rounds on the open board, each operation's record kept, then printed.
int RunRounds(const OperationsOptions& options, board::Link& link, std::optional<records::RecordLog>& log,
              records::Format format) {
    const std::string device = link.Name();
    // Every line for a person watching says whose it is, so parallel boards
    // can be told apart: "quillane-cli: FTEMU001:B read-temp: Timeout occurred".
    std::string running = device;
    const auto toStandardError = [&running](std::string_view line) { PrintError(running + ": " + std::string(line)); };
    const auto messages = board::messageSinkHook.Install(toStandardError);
    const auto errors = ftdi::errorSinkHook.Install(toStandardError);
    const auto notices = eeprom::noticeSinkHook.Install(toStandardError);
    const auto backups = board::skipEeBackupHook.Install(options.noBackup);
    if (!PrintOut(records::Preamble(format))) return kAllSucceeded;
    bool allSucceeded = true;
    const driver::Clock::TimePoint first = driver::CurrentClock().Now();
    for (int round = 0; round < options.repeat; ++round) {
        // Round starts are `interval` apart, whatever the operations took.
        driver::WaitForStart(first, round, options.interval);
        for (const std::string& operationName : options.operations) {
            running = device + " " + operationName;
            const records::Record record = records::RunRecorded(*records::FindOperation(operationName), link);
            allSucceeded = allSucceeded && record.ok;
            // The log first: whatever standard output shows is already on disk.
            if (!Kept(log, record)) return kSomeFailed;
            // Standard output gone (its reader ended, as `| head -1` does, or the disk
            // is full): the run stops there.
            if (!PrintOut(records::FormatRecord(record, format))) return allSucceeded ? kAllSucceeded : kSomeFailed;
        }
    }
    return allSucceeded ? kAllSucceeded : kSomeFailed;
}

}  // namespace

void AddOperationsOptions(CLI::App& command, OperationsOptions& options) {
    std::vector<std::string> names;
    for (const records::Operation& operation : records::Operations()) names.emplace_back(operation.name);
    command.add_option("OPERATION", options.operations, "the operations, run in this order: " + records::OperationNames())
        ->check(CLI::IsMember(names))
        ->option_text("...");
    command
        .add_option_function<std::string>(
            "--repeat", [&options](const std::string& text) { ParseRepeat(text, options.repeat); },
            "run the round N times (1 to " + std::to_string(kMaxRepeat) + ", default 1)")
        ->option_text("N");
    command
        .add_option_function<std::string>(
            "--interval", [&options](const std::string& text) { ParseInterval(text, options.interval); },
            "seconds between round starts (0 to " + std::to_string(kMaxInterval) +
                ", default 0)")
        ->option_text("SECONDS");
    command.add_option("--log", options.log,
                       "append one CSV row per operation to FILE (header only when the file is new)")
        ->option_text("FILE");
    command.add_flag("--no-backup", options.noBackup, "write-default-ee without a backup of the EEPROM first");
}

int RunOperations(const OperationsOptions& options, const front_end::DeviceOptions& device, records::Format format) {
    if (options.operations.empty()) {
        PrintError("no operation given; expected one or more of " + records::OperationNames() + " (see --help)");
        return kUsageError;
    }
    const std::optional<PreparedDevice> prepared = PrepareDevice(device);
    if (!prepared) return kUsageError;
    common::Result<std::optional<records::RecordLog>> opened = OpenLog(options.log);
    if (!opened) {
        PrintError(opened.error());
        return kUsageError;
    }
    std::optional<records::RecordLog>& log = *opened;
    common::Result<board::Link> board = OpenBoard(prepared->choice);
    if (!board) {
        PrintError(board.error());
        if (log) LogUnopened(*log, options, driver::SelectorText(prepared->choice.selector), board.error());
        return TraceKept(kNoDevice);
    }
    return RunRounds(options, *board, log, format);
}

}  // namespace cli
