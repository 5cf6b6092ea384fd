#pragma once
// A command frame on the wire: payload length, payload (command code first),
// then the XOR of every preceding byte.

#include <array>
#include <cstddef>
#include <cstdint>

namespace board {

inline constexpr std::size_t kMaxPayload = 50;

struct CommandFrame {
    std::array<std::uint8_t, kMaxPayload + 2> bytes{};
    std::size_t size = 0;
};

// `length` must not exceed kMaxPayload.
CommandFrame BuildCommandFrame(const std::uint8_t* payload, std::size_t length);

}  // namespace board
