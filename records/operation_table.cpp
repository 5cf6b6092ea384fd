#include "records/operation_table.h"

#include "board/board_operations.h"
#include "board/default_ee_data.h"

#include <optional>

namespace records {
namespace {

Outcome FromBool(bool ok) { return {ok, {}}; }

Outcome FromText(const std::optional<std::string>& text) { return {text.has_value(), text.value_or("")}; }

Outcome FromNumber(const std::optional<int>& number) {
    return {number.has_value(), number ? std::to_string(*number) : ""};
}

// The EEPROM write gives no result: the record's messages tell whether it
// failed (see RunRecorded).
Outcome WriteDefaultEe() {
    board::WriteDefaultEeData();
    return {true, {}};
}

}  // namespace

const std::vector<Operation>& Operations() {
    static const std::vector<Operation> operations{
        {"board-id", [] { return FromText(board::GetBoardId()); }},
        {"e0-high", [] { return FromBool(board::MakeE0High()); }},
        {"e0-low", [] { return FromBool(board::MakeE0Low()); }},
        {"read-a0", [] { return FromNumber(board::ReadA0()); }},
        {"setup-ad", [] { return FromBool(board::SetupAd()); }},
        {"setup-digital", [] { return FromBool(board::SetupDigital()); }},
        {"read-ad5", [] { return FromText(board::ReadAdCh5()); }},
        {"convert-a0", [] { return FromText(board::ConvertA0()); }},
        {"read-temp", [] { return FromText(board::ReadTemp()); }},
        {"write-default-ee", WriteDefaultEe},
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
