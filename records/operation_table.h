#pragma once
// The board operations by the names scripts give them, one row each, each
// calling the board operation its panel button calls and giving back the
// text the panel would show.

#include "board/link.h"
#include "board/reading.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace records {

struct Outcome {
    bool ok = false;
    std::string value;  // the read-out's text; empty for operations without one
    std::optional<double> number;  // the read-out as a number; none for an ID or no read-out
    std::string unit;              // "°F", "V", or empty
};

// What a board operation gave, as a record's outcome.
Outcome OutcomeOf(bool ok);
Outcome OutcomeOf(const std::optional<std::string>& text);
Outcome OutcomeOf(const std::optional<int>& number);
Outcome OutcomeOf(const std::optional<board::Reading>& reading);

struct Operation {
    std::string_view name;  // e.g. "read-temp"
    Outcome (*run)(board::Link& link);
    // How its number is shown; null for an operation without one.
    const board::ReadoutFormat* readout;
};

const std::vector<Operation>& Operations();
// Null when no operation has that name.
const Operation* FindOperation(std::string_view name);
// "board-id, e0-high, ...", for usage lines.
std::string OperationNames();

}  // namespace records
