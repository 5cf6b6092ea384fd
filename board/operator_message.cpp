#include "board/operator_message.h"

#include <cstdio>
#include <string>

namespace board {
namespace {
MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}
QuestionSink& Questions() {
    static QuestionSink sink;
    return sink;
}
}  // namespace

common::ScopedHook<MessageSink> SetMessageSink(MessageSink sink) { return {Sink(), std::move(sink)}; }

void ShowMessage(std::string_view text) {
    if (Sink()) {
        Sink()(text);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

common::ScopedHook<QuestionSink> SetQuestionSink(QuestionSink sink) { return {Questions(), std::move(sink)}; }

std::optional<bool> AskOperator(std::string_view question) {
    if (!Questions()) return std::nullopt;
    return Questions()(question);
}

}  // namespace board
