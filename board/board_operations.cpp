#include "board/board_operations.h"

#include "board/connection.h"
#include "board/operator_message.h"
#include "board/reply_decoding.h"

#include <cstdint>
#include <initializer_list>

namespace board {
namespace {

constexpr const char* kReplyFailed = "Torvane module not responding to commands.";

// Sends the payload; on no acknowledgement shows `failure` and returns false.
bool Command(std::initializer_list<std::uint8_t> payload, const char* failure) {
    if (SendCommand(payload.begin(), payload.size()) == 1) return true;
    ShowMessage(failure);
    return false;
}

// Sends the payload and reads a reply of exactly N bytes into `reply`.
template <std::size_t N>
bool Query(std::initializer_list<std::uint8_t> payload, const char* failure, std::uint8_t (&reply)[N]) {
    if (!Command(payload, failure)) return false;
    if (ReadReply(reply, N) == FT_OK) return true;
    ShowMessage(kReplyFailed);
    return false;
}

}  // namespace

bool MakeE0High() { return Command({0xA6, 0x48, 0x01}, "Torvane module not responding to commands.(125)"); }

bool MakeE0Low() { return Command({0xA6, 0x48, 0x00}, "Torvane module not responding to commands.(126)"); }

std::optional<int> ReadA0() {
    FT_Purge(deviceHandle, FT_PURGE_RX);
    std::uint8_t reply[1] = {};
    if (!Query({0xA5, 0x28}, "Torvane module not responding to commands.(127)", reply)) return std::nullopt;
    return reply[0];
}

std::optional<std::string> GetBoardId() {
    std::uint8_t reply[6] = {};
    if (!Query({0xA7}, "Torvane module not responding to commands.(12)", reply)) return std::nullopt;
    return DecodeBoardId(reply);
}

bool SetupAd() { return Command({0xA8, 0x00, 0x07}, "Torvane module not responding to commands.(1286)"); }

bool SetupDigital() { return Command({0xA8, 0x07, 0x00}, "Torvane module not responding to commands.(1286)"); }

std::optional<Reading> ReadAdCh5() {
    std::uint8_t reply[2] = {};
    if (!Query({0xA9, 0x05}, "Torvane module not responding to commands.(1287)", reply)) return std::nullopt;
    return DecodeAdVolts(reply);
}

std::optional<Reading> ConvertA0() {
    std::uint8_t reply[1] = {};
    if (!Query({0xAC, 0x28}, "Torvane module not responding to commands.(1284)", reply)) return std::nullopt;
    return CountReading(reply[0]);
}

std::optional<Reading> ReadTemp() {
    std::uint8_t reply[9] = {};
    if (!Query({0xAD, 0x28}, "Torvane module not responding to commands.(1284)", reply)) return std::nullopt;
    return DecodeTemperature(reply);
}

}  // namespace board
