#pragma once
// The panel's --log: every button press that runs a board operation is
// written down as one row, the same row quillane-cli writes for the
// operation of that name. The panel wraps each button's board call in
// Logged; with no log installed the call just runs.

#include "common/scoped_hook.h"
#include "records/operation_table.h"
#include "records/record.h"
#include "records/record_log.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace records {

struct PressLog {
    RecordLog file;
    std::string device;  // as the rows name it: "FTEMU001:B"
};

// In place for as long as the guard lives; null: presses are not logged.
common::ScopedHook<std::shared_ptr<PressLog>> LogPresses(std::shared_ptr<PressLog> log);

// Someone shown each press's record as it ends (the trend window), with or
// without a log.
struct PressWatch {
    std::string device;  // names the records when no log does
    std::function<void(const Record&)> seen;
};
common::ScopedHook<std::shared_ptr<PressWatch>> WatchPresses(std::shared_ptr<PressWatch> watch);

// True while a press's board operation runs, message boxes included, so
// nothing else that talks to the board starts in their event loops.
bool PressRunning();

// Runs `run` as the operation named `operation`, logging its row.
void RunLogged(std::string_view operation, const std::function<Outcome()>& run);

template <typename Result>
Result Logged(std::string_view operation, Result (*run)()) {
    Result result{};
    RunLogged(operation, [&] {
        result = run();
        return OutcomeOf(result);
    });
    return result;
}

}  // namespace records
