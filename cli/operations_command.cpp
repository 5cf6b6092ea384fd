#include "cli/operations_command.h"

#include "cli/error_line.h"
#include "board/default_ee_data.h"
#include "board/operator_message.h"
#include "cli/exit_status.h"
#include "driver/clock.h"
#include "records/operation_table.h"
#include "records/record_log.h"
#include "records/recorded_run.h"

#include <chrono>
#include <cstdio>
#include <optional>

namespace cli {
namespace {

void PrintMessage(std::string_view text) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void Print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);  // a script reading the pipe sees each record as it happens
}

// Round starts are `interval` apart, whatever the operations took.
void WaitForRound(driver::Clock::TimePoint first, int round, double interval) {
    const auto start = first + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                   std::chrono::duration<double>(interval * round));
    const auto now = driver::CurrentClock().Now();
    if (start > now) driver::CurrentClock().SleepFor(std::chrono::duration_cast<std::chrono::microseconds>(start - now));
}

}  // namespace

void AddOperationsOptions(CLI::App& command, OperationsOptions& options) {
    std::vector<std::string> names;
    for (const records::Operation& operation : records::Operations()) names.emplace_back(operation.name);
    command.add_option("OPERATION", options.operations, "the operations, run in this order: " + records::OperationNames())
        ->check(CLI::IsMember(names))
        ->option_text("...");
    command.add_option("--repeat", options.repeat, "run the round of operations N times (default 1)")
        ->check(CLI::PositiveNumber)
        ->option_text("N");
    command.add_option("--interval", options.interval, "seconds from one round's start to the next (default 0)")
        ->check(CLI::NonNegativeNumber)
        ->option_text("SECONDS");
    command.add_option("--log", options.log,
                       "append one CSV row per operation to FILE (header only when the file is new)")
        ->option_text("FILE");
    command.add_flag("--no-backup", options.noBackup, "write-default-ee without a backup of the EEPROM first");
}

int RunOperations(const OperationsOptions& options, const DeviceOptions& device, records::Format format) {
    if (options.operations.empty()) {
        PrintError("no operation given; expected one or more of " + records::OperationNames() + " (see --help)");
        return kUsage;
    }
    const std::optional<PreparedDevice> prepared = PrepareDevice(device);
    if (!prepared) return kUsage;
    std::optional<records::RecordLog> log;
    if (!options.log.empty()) {
        common::Result<records::RecordLog> opened = records::RecordLog::Open(options.log);
        if (!opened) {
            PrintError(opened.error());
            return kUsage;
        }
        log.emplace(std::move(*opened));
    }
    const common::Result<OpenedBoard> board = OpenBoard(prepared->choice);
    if (!board) {
        PrintError(board.error());
        return kNoDevice;
    }

    // Boxed texts go to standard error in every format, for a person watching.
    const auto messages = board::SetMessageSink(PrintMessage);
    const auto backups = board::SkipEeBackup(options.noBackup);
    Print(records::Preamble(format));
    bool allSucceeded = true;
    const driver::Clock::TimePoint first = driver::CurrentClock().Now();
    for (int round = 0; round < options.repeat; ++round) {
        WaitForRound(first, round, options.interval);
        for (const std::string& operationName : options.operations) {
            const records::Record record =
                records::RunRecorded(*records::FindOperation(operationName), board->name);
            allSucceeded = allSucceeded && record.ok;
            // The log first: whatever standard output shows is already on disk.
            if (log) {
                const common::Status written = log->Write(record);
                if (!written) PrintError(written.error());
            }
            Print(records::FormatRecord(record, format));
        }
    }
    return allSucceeded ? kAllSucceeded : kSomeFailed;
}

}  // namespace cli
