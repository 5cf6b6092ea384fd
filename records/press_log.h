#pragma once
// The panel's --log: every button press that runs a board operation is
// written down as one row, the same row quillane-cli writes for the
// operation of that name. The panel wraps each button's board call in
// Logged; with no log installed the call just runs.

#include "board/link.h"
#include "common/hook.h"
#include "records/operation_table.h"
#include "records/record.h"
#include "records/record_log.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace records {

// Rows name the device as the link does ("FTEMU001:B").
struct PressLog {
    RecordLog file;
};

// Null: presses are not logged.
extern common::Hook<std::shared_ptr<PressLog>> pressLogHook;

// Someone shown each press's record as it ends (the trend window), with or
// without a log.
struct PressWatch {
    std::function<void(const Record&)> seen;
};
extern common::Hook<std::shared_ptr<PressWatch>> pressWatchHook;

// True while a press's board operation runs, message boxes included, so
// nothing else that talks to the board starts in their event loops.
bool PressRunning();

// Runs `run` on `link` as the operation named `operation`, logging its row.
void RunLogged(std::string_view operation, board::Link& link, const std::function<Outcome(board::Link&)>& run);

template <typename Result>
Result Logged(std::string_view operation, board::Link& link, Result (*run)(board::Link&)) {
    Result result{};
    RunLogged(operation, link, [&](board::Link& on) {
        result = run(on);
        return OutcomeOf(result);
    });
    return result;
}

}  // namespace records
