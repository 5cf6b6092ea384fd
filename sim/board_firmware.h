#pragma once
// What answers behind the board's channel: the built-in simulated board, or
// the developer's own firmware reached as a peer. The host's bytes go in one
// write (one exchange) at a time; its answers come out as they arrive.

#include "sim/board_settings.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sim {

class BoardFirmware;
// The driver clock's time, what answers are timed by.
std::chrono::microseconds DriverTime();

class BoardFirmware {
public:
    using Microseconds = std::chrono::microseconds;

    virtual ~BoardFirmware() = default;

    // The host opened the board's channel.
    virtual void Open() = 0;
    // One write of the host: whether it goes out; only then does the
    // firmware receive the bytes.
    virtual WriteMode Write(const std::uint8_t* data, std::size_t count) = 0;
    // What has come out by now, taken in order; a discard leaves what is
    // still on its way.
    virtual std::size_t Available() = 0;
    virtual std::size_t Take(std::uint8_t* buffer, std::size_t wanted) = 0;
    virtual void DiscardOutput() = 0;
    // Returns once more may have come out, or at `deadline` (on the driver
    // clock) when nothing more comes before it, then false.
    virtual bool AwaitOutput(Microseconds deadline) = 0;

    // The bytes the host wrote lately, in order: at least the last
    // kLogKept of them (all, for a shorter run), never more than twice that,
    // so a long run does not grow without end.
    static constexpr std::size_t kLogKept = 4096;
    const std::vector<std::uint8_t>& ReceivedLog() const { return log_; }
    // Those of the current exchange (the defaults for a peer).
    virtual const BoardSettings& Settings() const = 0;

protected:
    void Log(const std::uint8_t* data, std::size_t count);

private:
    std::vector<std::uint8_t> log_;
};

// The built-in board as `settings` say, timed by `now`, or the peer they
// name.
std::unique_ptr<BoardFirmware> MakeFirmware(const BoardSettings& settings,
                                            std::function<BoardFirmware::Microseconds()> now = DriverTime);

// Sleeps on the driver clock until `when`, if it is still to come.
void SleepUntil(BoardFirmware::Microseconds when);

}  // namespace sim
