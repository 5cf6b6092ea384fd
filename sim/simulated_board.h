#pragma once
// The board's firmware, simulated: it takes the bytes the host writes, cuts
// them into command frames (length, payload, XOR check byte) and queues the
// acknowledgement and reply of each valid frame. Frames with a bad check
// byte, an unknown command code or a wrong payload length get no answer.
// Each write of the host is an exchange, counted from 1 at the open, and runs
// with the settings its scripted items give it. Answers are timed: a byte
// leaves no earlier than the delays say, and never before the one ahead of it.

#include "sim/board_firmware.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace sim {

class SimulatedBoard final : public BoardFirmware {
public:
    // The time answers are timed by.
    using TimeSource = std::function<Microseconds()>;

    explicit SimulatedBoard(BoardSettings settings, TimeSource now = DriverTime);

    // Exchanges count from 1 again.
    void Open() override { exchange_ = 0; }
    // The next exchange, with its own settings.
    WriteMode Write(const std::uint8_t* data, std::size_t count) override;
    void Receive(const std::uint8_t* data, std::size_t count);

    std::size_t Available() override { return Arrived(); }
    std::size_t Take(std::uint8_t* buffer, std::size_t wanted) override;
    void DiscardOutput() override;
    // Sleeps until the next byte comes out (on the driver clock).
    bool AwaitOutput(Microseconds deadline) override;
    // When the next byte not out yet comes out; empty: none is on its way.
    std::optional<Microseconds> NextOutput() const;

    const BoardSettings& Settings() const override { return current_; }
    // From the next command on, as when a reading changes on the bench.
    void ChangeSettings(const BoardSettings& settings);

private:
    std::size_t Arrived() const;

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
};

}  // namespace sim
