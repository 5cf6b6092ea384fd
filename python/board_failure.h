#pragma once
// What a Board raises when the board, its chip or its EEPROM fails: the
// kind of failure, the texts the operation showed, in order, and the number
// its message carries ("...commands.(1287)" gives 1287). The module turns
// it into the Python exception of that kind.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace python {

enum class FailureKind { NotResponding, Timeout, Device, Eeprom };

class BoardFailure : public std::runtime_error {
public:
    BoardFailure(FailureKind kind, std::string operation, std::vector<std::string> messages);

    FailureKind kind;
    std::string operation;              // "read-ad5", "open", "eeprom-read"
    std::vector<std::string> messages;  // as the panel shows them
    std::optional<int> number;          // of the last message that carries one
};

// An operation that showed `messages`: a Timeout when no acknowledgement
// came at all, else NotResponding.
BoardFailure OperationFailure(std::string_view operation, std::vector<std::string> messages);

// The number in a message's closing "(N)", if it has one.
std::optional<int> MessageNumber(std::string_view message);

}  // namespace python
