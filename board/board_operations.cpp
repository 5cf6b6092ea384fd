#include "board/board_operations.h"

#include "board/connection.h"
#include "board/reply_decoding.h"

#include <cstdint>
#include <initializer_list>

namespace board {
namespace {

// Sends the payload; on no acknowledgement shows `failure` and returns false.
bool Command(Link& link, std::initializer_list<std::uint8_t> payload, const char* failure) {
    if (SendCommand(link, payload.begin(), payload.size()) == 1) return true;
    link.Show(failure);
    return false;
}

// Sends the payload and reads a reply of exactly N bytes into `reply`.
template <std::size_t N>
bool Query(Link& link, std::initializer_list<std::uint8_t> payload, const char* failure, std::uint8_t (&reply)[N]) {
    if (!Command(link, payload, failure)) return false;
    if (ReadReply(link, reply, N) == FT_OK) return true;
    link.Show(kReplyFailed);
    return false;
}

}  // namespace

bool MakeE0High(Link& link) { return Command(link, {0xA6, 0x48, 0x01}, "Torvane module not responding to commands.(125)"); }

bool MakeE0Low(Link& link) { return Command(link, {0xA6, 0x48, 0x00}, "Torvane module not responding to commands.(126)"); }

std::optional<int> ReadA0(Link& link) {
    FT_Purge(link.deviceHandle, FT_PURGE_RX);
    std::uint8_t reply[1] = {};
    if (!Query(link, {0xA5, 0x28}, "Torvane module not responding to commands.(127)", reply)) return std::nullopt;
    return reply[0];
}

std::optional<std::string> GetBoardId(Link& link) {
    std::uint8_t reply[6] = {};
    if (!Query(link, {0xA7}, "Torvane module not responding to commands.(12)", reply)) return std::nullopt;
    return DecodeBoardId(reply);
}

bool SetupAd(Link& link) { return Command(link, {0xA8, 0x00, 0x07}, "Torvane module not responding to commands.(1286)"); }

bool SetupDigital(Link& link) { return Command(link, {0xA8, 0x07, 0x00}, "Torvane module not responding to commands.(1286)"); }

std::optional<Reading> ReadAdCh5(Link& link) {
    std::uint8_t reply[2] = {};
    if (!Query(link, {0xA9, 0x05}, "Torvane module not responding to commands.(1287)", reply)) return std::nullopt;
    return DecodeAdVolts(reply);
}

std::optional<Reading> ConvertA0(Link& link) {
    std::uint8_t reply[1] = {};
    if (!Query(link, {0xAC, 0x28}, "Torvane module not responding to commands.(1284)", reply)) return std::nullopt;
    return CountReading(reply[0]);
}

std::optional<Reading> ReadTemp(Link& link) {
    std::uint8_t reply[9] = {};
    if (!Query(link, {0xAD, 0x28}, "Torvane module not responding to commands.(1284)", reply)) return std::nullopt;
    return DecodeTemperature(reply);
}

}  // namespace board
