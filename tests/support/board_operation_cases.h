/*
 * Puts operations with different return types behind one signature, so a test can loop over them
 * without knowing which is which. A row's run calls the board function on the link it is given,
 * and AsText flattens the outcome to a text, with nullopt for failure. The row's other fields hold
 * what to compare: the text, the bytes of the frame and the message on failure.
 */
#pragma once
// The nine board operations as a table: payload frame, result with the
// simulated board's defaults, and failure message, for tests on any backend.

#include "board/board_operations.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

using Messages = std::vector<std::string>;

// Runs an operation and reduces its result to a text, or nullopt on failure.
using Operation = std::function<std::optional<std::string>(board::Link& link)>;

template <typename T>
std::optional<std::string> AsText(const std::optional<T>& value) {
    if (!value) return std::nullopt;
    // if constexpr discards the branches that don't fit T; with a plain if, std::to_string would
    // have to compile for a string as well.
    if constexpr (std::is_same_v<T, int>) return std::to_string(*value);
    else if constexpr (std::is_same_v<T, board::Reading>) return value->text;
    else return *value;
}

// Success without a value becomes an empty text, which still differs from the nullopt of a
// failure.
inline std::optional<std::string> AsText(bool ok) { return ok ? std::optional<std::string>("") : std::nullopt; }

struct OperationCase {
    const char* name;
    Operation run;
    std::vector<std::uint8_t> frame;
    std::string result;  // with the simulated board's defaults
    const char* failure;
    bool hasReply;
};

// In each frame the first byte counts the bytes between it and the last, and the last is the XOR
// of those before it: for ReadA0, 0x02 ^ 0xA5 ^ 0x28 = 0x8F. A changed payload byte needs a new
// last byte. The failure text doesn't identify a row, as some rows share a number.
inline const std::vector<OperationCase>& Operations() {
    static const std::vector<OperationCase> cases = {
        {"MakeE0High", [](board::Link& link) { return AsText(board::MakeE0High(link)); }, {3, 0xA6, 0x48, 0x01, 0xEC}, "",
         "Torvane module not responding to commands.(125)", false},
        {"MakeE0Low", [](board::Link& link) { return AsText(board::MakeE0Low(link)); }, {3, 0xA6, 0x48, 0x00, 0xED}, "",
         "Torvane module not responding to commands.(126)", false},
        {"ReadA0", [](board::Link& link) { return AsText(board::ReadA0(link)); }, {2, 0xA5, 0x28, 0x8F}, "90",
         "Torvane module not responding to commands.(127)", true},
        {"GetBoardId", [](board::Link& link) { return AsText(board::GetBoardId(link)); }, {1, 0xA7, 0xA6}, "T2C-01",
         "Torvane module not responding to commands.(12)", true},
        {"SetupAd", [](board::Link& link) { return AsText(board::SetupAd(link)); }, {3, 0xA8, 0x00, 0x07, 0xAC}, "",
         "Torvane module not responding to commands.(1286)", false},
        {"SetupDigital", [](board::Link& link) { return AsText(board::SetupDigital(link)); }, {3, 0xA8, 0x07, 0x00, 0xAC}, "",
         "Torvane module not responding to commands.(1286)", false},
        {"ReadAdCh5", [](board::Link& link) { return AsText(board::ReadAdCh5(link)); }, {2, 0xA9, 0x05, 0xAE}, "2.50",
         "Torvane module not responding to commands.(1287)", true},
        {"ConvertA0", [](board::Link& link) { return AsText(board::ConvertA0(link)); }, {2, 0xAC, 0x28, 0x86}, "7",
         "Torvane module not responding to commands.(1284)", true},
        {"ReadTemp", [](board::Link& link) { return AsText(board::ReadTemp(link)); }, {2, 0xAD, 0x28, 0x87}, "77.1\u00B0 F",
         "Torvane module not responding to commands.(1284)", true},
    };
    return cases;
}

// Has no number in parentheses, so it is also the beginning of every failure text in the table.
inline const char* const kReplyFailed = "Torvane module not responding to commands.";
