#pragma once
// The board's firmware, simulated: it takes the bytes the host writes, cuts
// them into command frames (length, payload, XOR check byte) and queues the
// acknowledgement and reply of each valid frame. Frames with a bad check
// byte, an unknown command code or a wrong payload length get no answer.

#include "sim/board_settings.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace sim {

class SimulatedBoard {
public:
    explicit SimulatedBoard(BoardSettings settings);

    void Receive(const std::uint8_t* data, std::size_t count);

    std::size_t Available() const { return output_.size(); }
    std::size_t Take(std::uint8_t* buffer, std::size_t wanted);
    void DiscardOutput() { output_.clear(); }

    // The bytes the host wrote lately, in order: at least the last
    // kLogKept of them (all, for a shorter run), never more than twice that,
    // so a long run does not grow without end.
    static constexpr std::size_t kLogKept = 4096;
    const std::vector<std::uint8_t>& ReceivedLog() const { return log_; }
    const BoardSettings& Settings() const { return settings_; }
    // From the next command on, as when a reading changes on the bench.
    void ChangeSettings(const BoardSettings& settings) { settings_ = settings; }

private:
    void Answer(const std::vector<std::uint8_t>& payload);
    std::vector<std::uint8_t> Reply(const std::vector<std::uint8_t>& payload) const;

    BoardSettings settings_;
    std::vector<std::uint8_t> pending_;  // bytes of a frame not yet complete
    std::deque<std::uint8_t> output_;
    std::vector<std::uint8_t> log_;
};

}  // namespace sim
