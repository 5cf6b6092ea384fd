#pragma once
// How the simulated board behaves, set from one text of comma-separated
// key=value items such as "temp=0xFC90,ad=1023" or "ack=none".

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

enum class ReplyMode { Full, Short, None };

struct BoardSettings {
    std::array<std::uint8_t, 6> id{'T', '2', 'C', '-', '0', '1'};
    std::uint8_t a0 = 90;
    std::uint8_t convert = 7;
    std::uint16_t ad = 512;
    std::uint16_t temp = 0x0191;
    std::optional<std::uint8_t> ack = 0x55;  // empty: the board never answers
    ReplyMode reply = ReplyMode::Full;
    std::uint8_t extra = 0;  // bytes sent after each answer
    bool refuseWrite = false;
    bool refuseEeprom = false;
    bool absent = false;
};

// Fills `spec` (starting from the defaults) and returns true, or returns false
// with `error` naming the offending item. An empty text gives the defaults.
bool ParseBoardSettings(std::string_view text, BoardSettings& spec, std::string& error);

}  // namespace sim
