#pragma once
// The one service the board link takes from whoever hosts it: showing the
// operator a message and returning once it has been dismissed.

#include "common/hook.h"

#include <functional>
#include <string_view>

namespace board {

using MessageSink = std::function<void(std::string_view text)>;

// The host installs its sink before the first board call; with none
// installed messages go to standard error.
extern common::Hook<MessageSink> messageSinkHook;
void ShowMessage(std::string_view text);

}  // namespace board
