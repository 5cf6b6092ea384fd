/*
 * Builds the exception for a failed operation: its texts joined into what(), its kind chosen from
 * those texts, and its number parsed from a message's closing parentheses.
 */
#include "python/board_failure.h"

#include "board/connection.h"
#include "records/record_format.h"

#include <algorithm>
#include <charconv>

namespace python {

// The base is initialised first, so the texts are joined before `messages` is moved away; the loop
// must read the member, not the emptied parameter.
BoardFailure::BoardFailure(FailureKind kind, std::string operation, std::vector<std::string> messages)
    : std::runtime_error(records::JoinedMessages(messages)),
      kind(kind),
      operation(std::move(operation)),
      messages(std::move(messages)) {
    for (const std::string& message : this->messages) {
        if (const std::optional<int> found = MessageNumber(message)) number = found;
    }
}

BoardFailure OperationFailure(std::string_view operation, std::vector<std::string> messages) {
    const bool timedOut = std::find(messages.begin(), messages.end(), board::kTimeoutText) != messages.end();
    return {timedOut ? FailureKind::Timeout : FailureKind::NotResponding, std::string(operation), std::move(messages)};
}

std::optional<int> MessageNumber(std::string_view message) {
    if (message.empty() || message.back() != ')') return std::nullopt;
    const std::size_t open = message.rfind('(');
    if (open == std::string_view::npos) return std::nullopt;
    int number = 0;
    const char* first = message.data() + open + 1;
    const char* last = message.data() + message.size() - 1;
    const std::from_chars_result parsed = std::from_chars(first, last, number);
    // The whole text between the parentheses must be a number that fits an int: "(1287)" gives
    // 1287, while "(12a)" and "()" give none.
    if (parsed.ec != std::errc() || parsed.ptr != last || first == last) return std::nullopt;
    return number;
}

}  // namespace python
