#include "records/operation_table.h"

#include "board/board_operations.h"
#include "board/default_ee_data.h"

#include <optional>

namespace records {

Outcome OutcomeOf(bool ok) { return {ok, {}, std::nullopt, {}}; }

Outcome OutcomeOf(const std::optional<std::string>& text) {
    return {text.has_value(), text.value_or(""), std::nullopt, {}};
}

Outcome OutcomeOf(const std::optional<int>& number) {
    return OutcomeOf(number ? std::optional<board::Reading>(board::CountReading(*number)) : std::nullopt);
}

Outcome OutcomeOf(const std::optional<board::Reading>& reading) {
    if (!reading) return OutcomeOf(false);
    return {true, reading->text, reading->number, reading->unit};
}

const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations{
        {"board-id", [](board::Link& link) { return OutcomeOf(board::GetBoardId(link)); }, Readout::text},
        {"e0-high", [](board::Link& link) { return OutcomeOf(board::MakeE0High(link)); }, Readout::none},
        {"e0-low", [](board::Link& link) { return OutcomeOf(board::MakeE0Low(link)); }, Readout::none},
        {"read-a0", [](board::Link& link) { return OutcomeOf(board::ReadA0(link)); }, Readout::number},
        {"setup-ad", [](board::Link& link) { return OutcomeOf(board::SetupAd(link)); }, Readout::none},
        {"setup-digital", [](board::Link& link) { return OutcomeOf(board::SetupDigital(link)); }, Readout::none},
        {"read-ad5", [](board::Link& link) { return OutcomeOf(board::ReadAdCh5(link)); }, Readout::number},
        {"convert-a0", [](board::Link& link) { return OutcomeOf(board::ConvertA0(link)); }, Readout::number},
        {"read-temp", [](board::Link& link) { return OutcomeOf(board::ReadTemp(link)); }, Readout::number},
        {"write-default-ee", [](board::Link& link) { return OutcomeOf(board::WriteDefaultEeData(link)); }, Readout::none},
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
    for (const Operation& operation : Operations()) names += (names.empty() ? "" : ", ") + std::string(operation.name);
    return names;
}

}  // namespace records
