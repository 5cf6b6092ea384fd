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

struct PressLog {
    RecordLog file;
    std::string device;  // as the rows name it: "FTEMU001:B"
};

// Null: presses are not logged.
extern common::Hook<std::shared_ptr<PressLog>> pressLogHook;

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

// An operation with no result (the EEPROM write): its row tells a failure by
// the message it showed.
inline void Logged(std::string_view operation, void (*run)()) {
    RunLogged(operation, [&] {
        run();
        return Outcome{true, {}};
    });
}

}  // namespace records
