#include "board/operator_message.h"

#include <cstdio>
#include <string>

namespace board {
constinit common::Hook<MessageSink> messageSinkHook;

void ShowMessage(std::string_view text) {
    if (const MessageSink& sink = messageSinkHook.Get()) {
        sink(text);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace board
