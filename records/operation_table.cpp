#include "records/operation_table.h"

#include "board/board_operations.h"
#include "board/default_ee_data.h"

#include <optional>

namespace records {

Outcome OutcomeOf(bool ok) { return {ok, {}, std::nullopt, {}}; }

Outcome OutcomeOf(const std::optional<std::string>& text) { return {text.has_value(), text.value_or(""), std::nullopt, {}}; }

Outcome OutcomeOf(const std::optional<int>& number) {
    return OutcomeOf(number ? std::optional<board::Reading>(board::CountReading(*number)) : std::nullopt);
}

Outcome OutcomeOf(const std::optional<board::Reading>& reading) {
    if (!reading) return OutcomeOf(false);
    return {true, reading->text, reading->number, reading->unit};
}

const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations{
        {"board-id", [] { return OutcomeOf(board::GetBoardId()); }},
        {"e0-high", [] { return OutcomeOf(board::MakeE0High()); }},
        {"e0-low", [] { return OutcomeOf(board::MakeE0Low()); }},
        {"read-a0", [] { return OutcomeOf(board::ReadA0()); }},
        {"setup-ad", [] { return OutcomeOf(board::SetupAd()); }},
        {"setup-digital", [] { return OutcomeOf(board::SetupDigital()); }},
        {"read-ad5", [] { return OutcomeOf(board::ReadAdCh5()); }},
        {"convert-a0", [] { return OutcomeOf(board::ConvertA0()); }},
        {"read-temp", [] { return OutcomeOf(board::ReadTemp()); }},
        {"write-default-ee", [] { return OutcomeOf(board::WriteDefaultEeData()); }},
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
