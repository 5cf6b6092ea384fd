#pragma once
// The panel's --log: every button press that runs a board operation is
// written down as one row, the same row quillane-cli writes for the
// operation of that name. The panel wraps each button's board call in
// Logged; with no log installed the call just runs.

#include "common/hook.h"
#include "records/operation_table.h"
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

// An operation with no result (the EEPROM write): its row tells a failure by
// the message it showed.
inline void Logged(std::string_view operation, board::Link& link, void (*run)(board::Link&)) {
    RunLogged(operation, link, [&](board::Link& on) {
        run(on);
        return Outcome{true, {}};
    });
}

}  // namespace records
