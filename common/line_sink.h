#pragma once
// Where a subsystem's one-line reports for the user go: to the sink a host
// or a test installed, or else to standard error after the program's name,
// as command-line tools write theirs.

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string_view>

namespace common {

using LineSink = std::function<void(std::string_view line)>;

inline void SendLine(const LineSink& sink, std::string_view line) {
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%s: %.*s\n", program_invocation_short_name, static_cast<int>(line.size()), line.data());
}

}  // namespace common
