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

SimulatedBoard::SimulatedBoard(BoardSettings settings) : settings_(settings) {}

void SimulatedBoard::Receive(const std::uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Dropping the older half at once keeps the cost per byte constant.
        if (log_.size() == 2 * kLogKept) log_.erase(log_.begin(), log_.begin() + kLogKept);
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
    if (!settings_.ack) return;
    output_.push_back(*settings_.ack);
    if (*settings_.ack == 0x55) {
        std::vector<std::uint8_t> reply = Reply(payload);
        if (settings_.reply == ReplyMode::None) reply.clear();
        if (settings_.reply == ReplyMode::Short && !reply.empty()) reply.pop_back();
        output_.insert(output_.end(), reply.begin(), reply.end());
    }
    output_.insert(output_.end(), settings_.extra, kFillerByte);
}

std::vector<std::uint8_t> SimulatedBoard::Reply(const std::vector<std::uint8_t>& payload) const {
    switch (payload[0]) {
    case 0xA5: return {settings_.a0};
    case 0xA7: return {settings_.id.begin(), settings_.id.end()};
    case 0xA9: return LittleEndian(settings_.ad);
    case 0xAC: return {settings_.convert};
    case 0xAD: {
        std::vector<std::uint8_t> reply = LittleEndian(settings_.temp);
        reply.insert(reply.end(), 7, kFillerByte);  // rest of the sensor's scratchpad
        return reply;
    }
    default: return {};
    }
}

}  // namespace sim
