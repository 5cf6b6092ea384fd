#pragma once
// How the simulated board behaves, set from one text of comma-separated
// key=value items such as "temp=0xFC90,ad=1023" or "ack=none".

#include "common/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class ReplyMode { Full, Short, None };
// Refuse: the write fails outright; Timeout: nothing goes out within the
// write time-out, which is no failure to the driver.
enum class WriteMode { Ok, Refuse, Timeout };

struct BoardSettings {
    std::array<std::uint8_t, 6> id{'T', '2', 'C', '-', '0', '1'};
    std::uint8_t a0 = 90;
    std::uint8_t convert = 7;
    std::uint16_t ad = 512;
    std::uint16_t temp = 0x0191;
    std::optional<std::uint8_t> ack = 0x55;  // empty: the board never answers
    ReplyMode reply = ReplyMode::Full;
    std::uint8_t extra = 0;  // bytes sent after each answer
    WriteMode write = WriteMode::Ok;
    bool refuseEeprom = false;      // eeprom=refuse: writes to the EEPROM do not stick
    bool unreadableEeprom = false;  // eeprom=unreadable: reading the EEPROM fails
    bool absent = false;
};

// A key of the settings text: its name, the words it takes as its value
// (none listed for a number or a free text) and whether it takes one at all
// ("absent" does not). The completion and the manual pages offer these.
struct BoardSettingKey {
    std::string_view name;
    std::vector<std::string_view> words;
    bool takesValue = true;
};
std::vector<BoardSettingKey> BoardSettingKeys();

// The settings `text` gives, starting from the defaults (an empty text gives
// the defaults), or an error naming the offending item.
common::Result<BoardSettings> ParseBoardSettings(std::string_view text);

}  // namespace sim
