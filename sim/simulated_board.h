#pragma once
// The board's firmware, simulated: it takes the bytes the host writes, cuts
// them into command frames (length, payload, XOR check byte) and queues the
// acknowledgement and reply of each valid frame. Frames with a bad check
// byte, an unknown command code or a wrong payload length get no answer.
// Each write of the host is an exchange, counted from 1 at the open, and runs
// with the settings its scripted items give it. Answers are timed: a byte
// leaves no earlier than the delays say, and never before the one ahead of it.

#include "sim/board_settings.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace sim {

class SimulatedBoard {
public:
    using Microseconds = std::chrono::microseconds;
    // The time answers are timed by.
    using TimeSource = std::function<Microseconds()>;
    static Microseconds DriverTime();

    explicit SimulatedBoard(BoardSettings settings, TimeSource now = DriverTime);

    // The host opened the board's channel: exchanges count from 1 again.
    void Open() { exchange_ = 0; }
    // One write of the host, the next exchange: whether it goes out; only
    // then does the board receive the bytes.
    WriteMode Write(const std::uint8_t* data, std::size_t count);
    void Receive(const std::uint8_t* data, std::size_t count);

    // What has come out by now, taken in order; a discard leaves what is
    // still on its way.
    std::size_t Available() const;
    std::size_t Take(std::uint8_t* buffer, std::size_t wanted);
    void DiscardOutput();
    // When the next byte not out yet comes out; empty: none is on its way.
    std::optional<Microseconds> NextOutput() const;

    // The bytes the host wrote lately, in order: at least the last
    // kLogKept of them (all, for a shorter run), never more than twice that,
    // so a long run does not grow without end.
    static constexpr std::size_t kLogKept = 4096;
    const std::vector<std::uint8_t>& ReceivedLog() const { return log_; }
    // Those of the current exchange.
    const BoardSettings& Settings() const { return current_; }
    // From the next command on, as when a reading changes on the bench.
    void ChangeSettings(const BoardSettings& settings);

private:
    struct Output {
        std::uint8_t byte;
        Microseconds at;  // when it comes out
    };

    void Answer(const std::vector<std::uint8_t>& payload);
    std::vector<std::uint8_t> Reply(const std::vector<std::uint8_t>& payload) const;
    void Send(const std::vector<std::uint8_t>& bytes, Microseconds at);

    BoardSettings settings_;
    BoardSettings current_;
    unsigned long exchange_ = 0;
    TimeSource now_;
    std::vector<std::uint8_t> pending_;  // bytes of a frame not yet complete
    std::deque<Output> output_;
    std::vector<std::uint8_t> log_;
};

}  // namespace sim
