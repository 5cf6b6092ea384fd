#pragma once
// The one service the board link takes from whoever hosts it: showing the
// operator a message and returning once it has been dismissed.

#include <functional>
#include <string_view>

namespace board {

using MessageSink = std::function<void(std::string_view text)>;

// The host installs its sink before the first board call; with none
// installed messages go to standard error. Returns the sink it replaces.
MessageSink SetMessageSink(MessageSink sink);
void ShowMessage(std::string_view text);

// Installs a sink for its own lifetime, then puts the previous one back.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink sink) : previous_(SetMessageSink(std::move(sink))) {}
    ~ScopedMessageSink() { SetMessageSink(std::move(previous_)); }
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink previous_;
};

}  // namespace board
