/*
 * Passes messages and questions to the host's sinks, with standard error or no answer as the
 * fallback.
 */
#include "board/operator_message.h"

#include <cstdio>
#include <string>

namespace board {

constinit common::Hook<MessageSink> messageSinkHook;
constinit common::Hook<QuestionSink> questionSinkHook;

void ShowMessage(std::string_view text) {
    if (const MessageSink& sink = messageSinkHook.Get()) {
        sink(text);
        return;
    }
    // A string_view need not end in a zero byte, so the precision bounds the print.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

std::optional<bool> AskOperator(std::string_view question) {
    const QuestionSink& sink = questionSinkHook.Get();
    if (!sink) return std::nullopt;
    return sink(question);
}

}  // namespace board
