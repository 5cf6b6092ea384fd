#include "sim/simulated_board.h"

#include <algorithm>
#include <numeric>

namespace sim {
namespace {

constexpr std::uint8_t kFillerByte = 0xFF;

struct Command {
    std::uint8_t code;
    std::size_t payloadLength;  // code included
};

constexpr Command kCommands[] = {
    {0xA5, 2},  // read A0
    {0xA6, 3},  // set an output pin
    {0xA7, 1},  // board identification
    {0xA8, 3},  // configure analogue/digital inputs
    {0xA9, 2},  // read an A/D channel
    {0xAC, 2},  // convert A0
    {0xAD, 2},  // read the temperature sensor
};

bool IsKnownCommand(const std::vector<std::uint8_t>& payload) {
    return std::any_of(std::begin(kCommands), std::end(kCommands), [&](const Command& command) {
        return !payload.empty() && payload[0] == command.code && payload.size() == command.payloadLength;
    });
}

std::vector<std::uint8_t> LittleEndian(std::uint16_t word) {
    return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

}  // namespace

SimulatedBoard::SimulatedBoard(BoardSettings spec) : spec_(spec) {}

void SimulatedBoard::Receive(const std::uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        log_.push_back(data[i]);
        pending_.push_back(data[i]);
        const std::size_t frameLength = pending_[0] + 2u;
        if (pending_.size() < frameLength) continue;
        const std::uint8_t check = std::accumulate(pending_.begin(), pending_.end(), std::uint8_t{0},
                                                   [](std::uint8_t a, std::uint8_t b) { return a ^ b; });
        const std::vector<std::uint8_t> payload(pending_.begin() + 1, pending_.end() - 1);
        pending_.clear();
        if (check == 0 && IsKnownCommand(payload)) Answer(payload);
    }
}

std::size_t SimulatedBoard::Take(std::uint8_t* buffer, std::size_t wanted) {
    const std::size_t count = std::min(wanted, output_.size());
    std::copy_n(output_.begin(), count, buffer);
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

void SimulatedBoard::Answer(const std::vector<std::uint8_t>& payload) {
    if (!spec_.ack) return;
    output_.push_back(*spec_.ack);
    if (*spec_.ack == 0x55) {
        std::vector<std::uint8_t> reply = Reply(payload);
        if (spec_.reply == ReplyMode::None) reply.clear();
        if (spec_.reply == ReplyMode::Short && !reply.empty()) reply.pop_back();
        output_.insert(output_.end(), reply.begin(), reply.end());
    }
    output_.insert(output_.end(), spec_.extra, kFillerByte);
}

std::vector<std::uint8_t> SimulatedBoard::Reply(const std::vector<std::uint8_t>& payload) const {
    switch (payload[0]) {
    case 0xA5: return {spec_.a0};
    case 0xA7: return {spec_.id.begin(), spec_.id.end()};
    case 0xA9: return LittleEndian(spec_.ad);
    case 0xAC: return {spec_.convert};
    case 0xAD: {
        std::vector<std::uint8_t> reply = LittleEndian(spec_.temp);
        reply.insert(reply.end(), 7, kFillerByte);  // rest of the sensor's scratchpad
        return reply;
    }
    default: return {};
    }
}

}  // namespace sim
