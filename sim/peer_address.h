#pragma once
// Where an external board's firmware is reached: "unix:PATH" (a stream
// socket), "tcp:HOST:PORT", or "exec:COMMAND", a program started with the
// byte stream on its standard input and output. COMMAND is split into words
// at spaces and tabs, no shell: '...' or "..." keep spaces in a word, and
// nothing else (no variables, globs, escapes or redirections) is special.

#include "common/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct PeerAddress {
    enum class Kind { Unix, Tcp, Exec };
    Kind kind = Kind::Unix;
    std::string text;                // as given: "tcp:localhost:5000"
    std::string path;                // Unix
    std::string host;                // Tcp
    std::string port;                // Tcp, 1 to 65535
    std::vector<std::string> argv;   // Exec: the program, then its arguments
};

common::Result<PeerAddress> ParsePeerAddress(std::string_view text);

}  // namespace sim
