/*
 * Keeps the host's bytes in a bounded log, picks the peer or the built-in board from the settings,
 * and turns the driver clock into the microsecond times that answers and sleeps are measured by.
 */
#include "sim/board_firmware.h"

#include "driver/clock.h"
#include "sim/peer_board.h"
#include "sim/simulated_board.h"

namespace sim {

// With 8192 bytes held, the next byte first drops the oldest 4096, which leaves 4097.
void BoardFirmware::Log(const std::uint8_t* data, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        // Dropping the older half at once keeps the cost per byte constant.
        if (log_.size() == 2 * kLogKept) log_.erase(log_.begin(), log_.begin() + kLogKept);
        log_.push_back(data[i]);
    }
}

std::unique_ptr<BoardFirmware> MakeFirmware(const BoardSettings& settings,
                                            std::function<BoardFirmware::Microseconds()> now) {
    if (settings.peer) return std::make_unique<PeerBoard>(*settings.peer);
    return std::make_unique<SimulatedBoard>(settings, std::move(now));
}

std::chrono::microseconds DriverTime() {
    return std::chrono::duration_cast<BoardFirmware::Microseconds>(driver::CurrentClock().Now().time_since_epoch());
}

// A time already past gives a negative `left`, and the call returns at once.
void SleepUntil(BoardFirmware::Microseconds when) {
    const BoardFirmware::Microseconds left = when - DriverTime();
    if (left > BoardFirmware::Microseconds::zero()) driver::CurrentClock().SleepFor(left);
}

}  // namespace sim
