/*
 * Maps operation names to the board calls behind them and brings their different results into one
 * Outcome. Each row's lambda calls a board function, and the overload of OutcomeOf that fits its
 * return type does the conversion. Callers find a row by name and then run it on a link.
 */
#include "records/operation_table.h"

#include "board/board_operations.h"
#include "board/default_ee_data.h"

#include <optional>

namespace records {

Outcome OutcomeOf(bool ok) { return {ok, {}, std::nullopt, {}}; }

// Text alone sets no number, so an ID made of digits still has none.
Outcome OutcomeOf(const std::optional<std::string>& text) {
    return {text.has_value(), text.value_or(""), std::nullopt, {}};
}

Outcome OutcomeOf(const std::optional<int>& number) {
    // A count goes through the Reading overload, so its text, number and unit come from
    // CountReading; a missing count ends as a failure.
    return OutcomeOf(number ? std::optional<board::Reading>(board::CountReading(*number)) : std::nullopt);
}

Outcome OutcomeOf(const std::optional<board::Reading>& reading) {
    if (!reading) return OutcomeOf(false);
    return {true, reading->text, reading->number, reading->unit};
}

const std::vector<Operation>& Operations() {
    // Built once, on first use, and const from then on, so pointers into it stay valid.
    static const std::vector<Operation> operations{
        {"board-id", [](board::Link& link) { return OutcomeOf(board::GetBoardId(link)); }, nullptr},
        {"e0-high", [](board::Link& link) { return OutcomeOf(board::MakeE0High(link)); }, nullptr},
        {"e0-low", [](board::Link& link) { return OutcomeOf(board::MakeE0Low(link)); }, nullptr},
        {"read-a0", [](board::Link& link) { return OutcomeOf(board::ReadA0(link)); }, &board::kCountReadout},
        {"setup-ad", [](board::Link& link) { return OutcomeOf(board::SetupAd(link)); }, nullptr},
        {"setup-digital", [](board::Link& link) { return OutcomeOf(board::SetupDigital(link)); }, nullptr},
        {"read-ad5", [](board::Link& link) { return OutcomeOf(board::ReadAdCh5(link)); }, &board::kVoltsReadout},
        {"convert-a0", [](board::Link& link) { return OutcomeOf(board::ConvertA0(link)); }, &board::kCountReadout},
        {"read-temp", [](board::Link& link) { return OutcomeOf(board::ReadTemp(link)); }, &board::kFahrenheitReadout},
        {"write-default-ee", [](board::Link& link) { return OutcomeOf(board::WriteDefaultEeData(link)); }, nullptr},
    };
    return operations;
}

const Operation* FindOperation(std::string_view name) {
    for (const Operation& operation : Operations()) {
        if (operation.name == name) return &operation;
    }
    return nullptr;
}

std::string OperationNames() {
    std::string names;
    // The separator goes before each name but the first, so none trails.
    for (const Operation& operation : Operations()) names += (names.empty() ? "" : ", ") + std::string(operation.name);
    return names;
}

}  // namespace records
