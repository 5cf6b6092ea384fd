#include "board/connection.h"

#include "board/command_frame.h"
#include "board/operator_message.h"
#include "driver/clock.h"

#include <array>
#include <chrono>
#include <string>

namespace board {

FT_HANDLE deviceHandle = nullptr;

namespace {

std::vector<std::uint8_t>& Reply() {
    static std::vector<std::uint8_t> reply;
    return reply;
}

driver::DeviceSelector& Chosen() {
    static driver::DeviceSelector selector = driver::AtIndex(kBoardDeviceIndex);
    return selector;
}

FT_STATUS OpenChosen(FT_HANDLE* handle) {
    const driver::DeviceSelector& selector = Chosen();
    switch (selector.kind) {
    case driver::DeviceSelector::Kind::Index: return FT_Open(selector.index, handle);
    case driver::DeviceSelector::Kind::Serial:
        return FT_OpenEx((selector.serial + ":" + selector.channel).c_str(), FT_OPEN_BY_SERIAL_NUMBER, handle);
    case driver::DeviceSelector::Kind::Location:
        return FT_OpenEx((selector.portPath + ":" + selector.channel).c_str(), FT_OPEN_BY_LOCATION, handle);
    }
    return FT_DEVICE_NOT_FOUND;
}

constexpr auto kAnswerPause = std::chrono::milliseconds(20);
constexpr std::size_t kScratchSize = kMaxPayload + 2;

// Leftovers of an earlier exchange must never be taken for this
// acknowledgement. Bytes can arrive between the purge and the count, so more
// than the scratch area may wait: read them in pieces.
void DiscardStaleInput(std::array<std::uint8_t, kScratchSize>& scratch) {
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

common::ScopedHook<driver::DeviceSelector> ChooseDevice(const driver::DeviceSelector& selector) {
    return {Chosen(), selector};
}

const driver::DeviceSelector& ChosenDevice() { return Chosen(); }

std::optional<driver::DeviceInfo> ChosenDeviceInfo() {
    driver::DriverBackend* backend = driver::InstalledBackend();
    if (backend == nullptr) return std::nullopt;
    common::Result<driver::DeviceInfo> device = driver::Resolve(backend->ListDevices(), ChosenDevice());
    if (!device) return std::nullopt;
    return std::move(*device);
}

void OpenConnection() {
    if (OpenChosen(&deviceHandle) != FT_OK) ShowMessage("Error: Could not open a device");
    FT_SetTimeouts(deviceHandle, kTimeoutMs, kTimeoutMs);
}

int SendCommand(const std::uint8_t* payload, std::size_t length) {
    if (length > kMaxPayload) return 0;
    std::array<std::uint8_t, kScratchSize> scratch{};
    DiscardStaleInput(scratch);

    const CommandFrame frame = BuildCommandFrame(payload, length);
    DWORD written = 0;
    if (FT_Write(deviceHandle, frame.bytes.data(), static_cast<DWORD>(frame.size), &written) != FT_OK) return 0;

    driver::CurrentClock().SleepFor(kAnswerPause);

    DWORD got = 0;
    if (FT_Read(deviceHandle, scratch.data(), 1, &got) != FT_OK) return 0;
    if (got == 0) {
        ShowMessage("Timeout occurred");
        return 0;
    }
    return scratch[0] == ACK_BYTE ? 1 : 0;
}

FT_STATUS ReadReply(std::uint8_t* buffer, DWORD count) {
    DWORD got = 0;
    const FT_STATUS status = FT_Read(deviceHandle, buffer, count, &got);
    Reply().assign(buffer, buffer + (status == FT_OK ? got : 0));
    if (status != FT_OK) return status;
    return got == count ? FT_OK : FT_IO_ERROR;
}

const std::vector<std::uint8_t>& LastReply() { return Reply(); }

void ForgetReply() { Reply().clear(); }

}  // namespace board
