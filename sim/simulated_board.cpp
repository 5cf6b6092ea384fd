/*
 * Turns a stream of bytes into answers that come out at set times. Write counts the exchange,
 * picks its settings into current_ and feeds Receive, which gathers bytes in pending_ until a
 * frame is whole; Answer then queues the acknowledgement, the reply and any surplus bytes in
 * output_. Each queued byte carries its due time, and the reading methods see only those that
 * Arrived counts as due. That count relies on output_ being in time order, which Send keeps.
 */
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

// A code without a row here is dropped before Answer, so a new command needs a row, and a case in
// Reply if it returns data.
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
        // The empty test must come first: a frame with length byte 0 has no payload[0]. It also
        // lets Reply read payload[0] unchecked.
        return !payload.empty() && payload[0] == command.code && payload.size() == command.payloadLength;
    });
}

// Low byte first: 401, which is 0x0191, becomes 0x91 0x01.
std::vector<std::uint8_t> LittleEndian(std::uint16_t word) {
    return {static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8)};
}

}  // namespace

// settings_ is declared before current_, so it is already filled when current_ is worked out from
// it.
SimulatedBoard::SimulatedBoard(BoardSettings settings, TimeSource now)
    : settings_(std::move(settings)), current_(SettingsForExchange(settings_, 0)), now_(std::move(now)) {}

// Answers already queued keep their bytes and times.
void SimulatedBoard::ChangeSettings(const BoardSettings& settings) {
    settings_ = settings;
    current_ = SettingsForExchange(settings_, exchange_);
}

WriteMode SimulatedBoard::Write(const std::uint8_t* data, std::size_t count) {
    ++exchange_;
    if (!settings_.script.empty()) current_ = SettingsForExchange(settings_, exchange_);
    // A write that is refused or times out leaves no bytes in pending_, yet has counted as an
    // exchange.
    if (current_.write == WriteMode::Ok) Receive(data, count);
    return current_.write;
}

void SimulatedBoard::Receive(const std::uint8_t* data, std::size_t count) {
    Log(data, count);
    for (std::size_t i = 0; i < count; ++i) {
        pending_.push_back(data[i]);
        // The length byte counts the payload only; itself and the check byte make the 2. The frame
        // 01 A7 A6 has 1 + 2 = 3 bytes. A frame may span several writes, and one write may hold
        // several frames.
        const std::size_t frameLength = pending_[0] + 2u;
        if (pending_.size() < frameLength) continue;
        // The check byte is included, so a good frame comes to 0: 01 ^ A7 ^ A6 = 0.
        const std::uint8_t check = std::accumulate(pending_.begin(), pending_.end(), std::uint8_t{0},
                                                   [](std::uint8_t a, std::uint8_t b) { return a ^ b; });
        const std::vector<std::uint8_t> payload(pending_.begin() + 1, pending_.end() - 1);
        // Cleared whether or not the frame is valid, so the next byte is taken as a length again.
        pending_.clear();
        if (check == 0 && IsKnownCommand(payload)) Answer(payload);
    }
}

std::size_t SimulatedBoard::Arrived() const {
    const Microseconds now = now_();
    const auto due = std::find_if(output_.begin(), output_.end(), [&](const Output& out) { return out.at > now; });
    return static_cast<std::size_t>(due - output_.begin());
}

std::size_t SimulatedBoard::Take(std::uint8_t* buffer, std::size_t wanted) {
    const std::size_t count = std::min(wanted, Arrived());
    for (std::size_t i = 0; i < count; ++i) buffer[i] = output_[i].byte;
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

// Drops only what is out already; an answer still on its way arrives after the purge.
void SimulatedBoard::DiscardOutput() {
    output_.erase(output_.begin(), output_.begin() + static_cast<std::ptrdiff_t>(Arrived()));
}

std::optional<SimulatedBoard::Microseconds> SimulatedBoard::NextOutput() const {
    const std::size_t out = Arrived();
    if (out == output_.size()) return std::nullopt;
    return output_[out].at;
}

// True means a byte is due for the next Take. The sleep runs on the driver clock, so a `now` given
// to the constructor has to advance with it.
bool SimulatedBoard::AwaitOutput(Microseconds deadline) {
    const std::optional<Microseconds> next = NextOutput();
    if (!next || *next > deadline) {
        SleepUntil(deadline);
        return false;
    }
    SleepUntil(*next);
    return true;
}

void SimulatedBoard::Send(const std::vector<std::uint8_t>& bytes, Microseconds at) {
    // The firmware answers one frame after another: nothing overtakes.
    if (!output_.empty()) at = std::max(at, output_.back().at);
    for (std::uint8_t byte : bytes) output_.push_back({byte, at});
}

void SimulatedBoard::Answer(const std::vector<std::uint8_t>& payload) {
    const BoardSettings& settings = current_;
    // No acknowledgement set means a silent board: no reply and no surplus bytes either.
    if (!settings.ack) return;
    const Microseconds ackAt = now_() + std::chrono::milliseconds(settings.delayMs);
    Send({*settings.ack}, ackAt);
    // Counted from the acknowledgement: delays of 20 and 5 ms put the reply at 25 ms.
    const Microseconds replyAt = ackAt + std::chrono::milliseconds(settings.replyDelayMs);
    if (*settings.ack == 0x55) {
        std::vector<std::uint8_t> reply = Reply(payload);
        if (settings.reply == ReplyMode::None) reply.clear();
        if (settings.reply == ReplyMode::Short && !reply.empty()) reply.pop_back();
        Send(reply, replyAt);
    }
    // Surplus bytes follow any acknowledgement, even where no reply was sent.
    Send(std::vector<std::uint8_t>(settings.extra, kFillerByte), replyAt);
}

std::vector<std::uint8_t> SimulatedBoard::Reply(const std::vector<std::uint8_t>& payload) const {
    switch (payload[0]) {
    case 0xA5: return {current_.a0};
    case 0xA7: return {current_.id.begin(), current_.id.end()};
    case 0xA9: return LittleEndian(current_.ad);
    case 0xAC: return {current_.convert};
    case 0xAD: {
        std::vector<std::uint8_t> reply = LittleEndian(current_.temp);
        reply.insert(reply.end(), 7, kFillerByte);  // rest of the sensor's scratchpad
        return reply;
    }
    // Commands that only set something (0xA6, 0xA8) end here: acknowledged, with no data.
    default: return {};
    }
}

}  // namespace sim
