#include "board/connection.h"

#include "board/command_frame.h"
#include "board/operator_message.h"
#include "driver/clock.h"

#include <array>
#include <chrono>
#include <string>

namespace board {

namespace {

constexpr auto kAnswerPause = std::chrono::milliseconds(20);
constexpr std::size_t kScratchSize = kMaxPayload + 2;

// Leftovers of an earlier exchange must never be taken for this
// acknowledgement. Bytes can arrive between the purge and the count, so more
// than the scratch area may wait: read them in pieces.
void DiscardStaleInput(FT_HANDLE deviceHandle, std::array<std::uint8_t, kScratchSize>& scratch) {
    FT_Purge(deviceHandle, FT_PURGE_RX);
    DWORD waiting = 0;
    if (FT_GetQueueStatus(deviceHandle, &waiting) != FT_OK) return;
    while (waiting > 0) {
        const DWORD chunk = waiting < kScratchSize ? waiting : static_cast<DWORD>(kScratchSize);
        DWORD got = 0;
        if (FT_Read(deviceHandle, scratch.data(), chunk, &got) != FT_OK || got == 0) return;
        waiting -= got;
    }
}

}  // namespace

void OpenConnection(Link& link) {
    FT_HANDLE handle = nullptr;
    driver::DeviceInfo device;
    if (driver::OpenDevice(link.Selector(), &handle, &device) != FT_OK) link.Show("Error: Could not open a device");
    link.Opened(handle, std::move(device));
    FT_SetTimeouts(link.deviceHandle, kTimeoutMs, kTimeoutMs);
}

int SendCommand(Link& link, const std::uint8_t* payload, std::size_t length) {
    FT_HANDLE deviceHandle = link.deviceHandle;
    if (length > kMaxPayload) return 0;
    std::array<std::uint8_t, kScratchSize> scratch{};
    DiscardStaleInput(deviceHandle, scratch);

    const CommandFrame frame = BuildCommandFrame(payload, length);
    DWORD written = 0;
    if (FT_Write(deviceHandle, frame.bytes.data(), static_cast<DWORD>(frame.size), &written) != FT_OK) return 0;

    driver::CurrentClock().SleepFor(kAnswerPause);

    DWORD got = 0;
    if (FT_Read(deviceHandle, scratch.data(), 1, &got) != FT_OK) return 0;
    if (got == 0) {
        link.Show(kTimeoutText);
        return 0;
    }
    return scratch[0] == ACK_BYTE ? 1 : 0;
}

FT_STATUS ReadReply(Link& link, std::uint8_t* buffer, DWORD count) {
    DWORD got = 0;
    const FT_STATUS status = FT_Read(link.deviceHandle, buffer, count, &got);
    link.KeepReply(buffer, status == FT_OK ? got : 0);
    if (status != FT_OK) return status;
    return got == count ? FT_OK : FT_IO_ERROR;
}

}  // namespace board
