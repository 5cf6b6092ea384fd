#pragma once
// The one service the board link takes from whoever hosts it: showing the
// operator a message and returning once it has been dismissed.

#include "common/scoped_hook.h"

#include <functional>
#include <string_view>

namespace board {

using MessageSink = std::function<void(std::string_view text)>;

// The host installs its sink before the first board call, for as long as the
// guard lives; with none installed messages go to standard error.
common::ScopedHook<MessageSink> SetMessageSink(MessageSink sink);
void ShowMessage(std::string_view text);

}  // namespace board
