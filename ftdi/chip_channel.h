#pragma once
// One open channel of a chip, driven through libftdi with the behaviour the
// driver operations promise: reads wait for the wanted count or the read
// time-out, the queue status counts bytes received and not yet read (kept in
// a receive buffer of our own), a write that runs out of its time-out is no
// failure and counts the bytes that went out. Once the chip stops answering
// (unplugged) every call fails, without touching it again.

#include "driver/clock.h"
#include "driver/ee_record.h"
#include "driver/ft_driver.h"
#include "ftdi/libftdi_context.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ftdi {

class ChipChannel {
public:
    // Set at open. A short packet, the acknowledgement among them, leaves the
    // chip only when this timer has run out since its last packet. Below the
    // 20 ms answer pause, the acknowledgement is on its way once the pause is
    // over; a value left by another program (up to 255 ms) would hold it past
    // the 200 ms read time-out. Long enough that the stale-input check just
    // after an exchange knows, without asking, that the chip can send nothing.
    static constexpr int kLatencyTimerMs = 16;

    // `context` has the channel open; `name` is how error lines call it.
    ChipChannel(Context context, std::string name);
    // Releases the channel, which gives it back to the kernel's serial driver.
    ~ChipChannel();
    ChipChannel(const ChipChannel&) = delete;
    ChipChannel& operator=(const ChipChannel&) = delete;

    FT_STATUS SetTimeouts(DWORD readMs, DWORD writeMs);
    FT_STATUS Purge(DWORD mask);
    FT_STATUS GetQueueStatus(DWORD* bytesWaiting);
    FT_STATUS Read(void* buffer, DWORD wanted, DWORD* bytesRead);
    FT_STATUS Write(const void* buffer, DWORD count, DWORD* bytesWritten);
    FT_STATUS EeProgram(const FT_PROGRAM_DATA& data);
    FT_STATUS EeReadImage(std::vector<std::uint8_t>& image);
    FT_STATUS EeWriteImage(const std::vector<std::uint8_t>& image);

private:
    int Poll(int timeoutMs);
    bool Drain();
    bool LatencyTimerCanRunOut();
    void Fail(std::string_view action, const std::string& reason);

    Context context_;
    std::string name_;
    std::deque<std::uint8_t> received_;
    DWORD readTimeoutMs_ = 0;  // until set: a read returns what has arrived
    bool lost_ = false;
    // When the read that brought the chip's latest packet began: the chip's
    // latency timer started no earlier. Unknown until a packet came.
    std::optional<driver::Clock::TimePoint> lastPacketAsked_;
    bool emptiedByPurge_ = false;  // no packet asked for since the purge
};

}  // namespace ftdi
