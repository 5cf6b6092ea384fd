#pragma once
// The services the board link takes from whoever hosts it: showing the
// operator a message and returning once it has been dismissed, and asking
// a question answered Yes or No, where the host has someone to ask.

#include "common/hook.h"

#include <functional>
#include <optional>
#include <string_view>

namespace board {

using MessageSink = std::function<void(std::string_view text)>;

// The host installs its sink before the first board call; with none
// installed messages go to standard error.
extern common::Hook<MessageSink> messageSinkHook;
void ShowMessage(std::string_view text);

// true for Yes. A host with an operator at hand installs its sink; with none
// (a script) AskOperator gives no answer and the caller decides alone.
using QuestionSink = std::function<bool(std::string_view question)>;
extern common::Hook<QuestionSink> questionSinkHook;
std::optional<bool> AskOperator(std::string_view question);

}  // namespace board
