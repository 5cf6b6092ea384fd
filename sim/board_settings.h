#pragma once
// How the simulated board behaves, set from one text of comma-separated
// key=value items such as "temp=0xFC90,ad=1023" or "ack=none". An item may
// hold for some exchanges only (an exchange is one write of the host, counted
// from 1 at the board's open): "ack=none@3" the 3rd, "@2-4" the 2nd to 4th,
// "%5" every 5th, "~0.1" one in ten at random, drawn from seed=N.

#include "common/result.h"
#include "sim/peer_address.h"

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

struct BoardSettings;

// The exchanges a scripted item holds for.
struct ExchangeTerm {
    enum class Kind { Range, Every, Random };
    Kind kind = Kind::Range;
    unsigned long first = 0;  // Range: first to last, both included
    unsigned long last = 0;
    unsigned long every = 0;   // Every: every'th, 2*every'th, ...
    double probability = 0;    // Random: the chance per exchange
};

// One item that holds for some exchanges: `value` applied over the settings
// of those exchanges.
struct ScriptedItem {
    std::string text;  // as given, for messages: "ack=none@3"
    std::string key;
    std::string value;
    ExchangeTerm term;
    bool (*apply)(std::string_view value, BoardSettings& settings) = nullptr;
};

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
    std::uint32_t delayMs = 0;       // from the end of the host's write to the acknowledgement
    std::uint32_t replyDelayMs = 0;  // from the acknowledgement to the reply
    std::uint32_t seed = 0;          // of the random terms (~P)
    std::vector<ScriptedItem> script;
    std::optional<PeerAddress> peer;  // board=PEER: the developer's firmware answers instead
};

// The settings exchange `exchange` (1: the first since the open) runs with:
// `settings` with every scripted item that holds for it applied, no script.
BoardSettings SettingsForExchange(const BoardSettings& settings, unsigned long exchange);

// A key of the settings text: its name, the words it takes as its value
// (none listed for a number or a free text), whether it takes one at all
// ("absent" does not) and whether an item of it may hold for some exchanges
// only. The completion and the manual pages offer these.
struct BoardSettingKey {
    std::string_view name;
    std::vector<std::string_view> words;
    bool takesValue = true;
    bool scripted = true;
};
std::vector<BoardSettingKey> BoardSettingKeys();

// The settings `text` gives, starting from the defaults (an empty text gives
// the defaults), or an error naming the offending item.
common::Result<BoardSettings> ParseBoardSettings(std::string_view text);

}  // namespace sim
