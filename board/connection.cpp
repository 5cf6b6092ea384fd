/*
 * Opens the link's device and carries both halves of an exchange over it. SendCommand clears old
 * input, writes the frame, pauses and reads the one-byte acknowledgement; ReadReply then takes the
 * bytes that follow, so it belongs after a SendCommand that returned 1. Both note what happened in
 * the link's current exchange, where a trace can find it.
 */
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

using Scratch = std::array<std::uint8_t, kScratchSize>;

// Reads what waits in pieces of the scratch area's size (more can arrive
// between two looks), kept as the exchange's purged input when traced.
void ReadAway(Link& link, Scratch& scratch) {
    DWORD waiting = 0;
    if (FT_GetQueueStatus(link.deviceHandle, &waiting) != FT_OK) return;
    while (waiting > 0) {
        // With 120 bytes waiting, the reads ask for 52, 52 and 16.
        const DWORD chunk = waiting < kScratchSize ? waiting : static_cast<DWORD>(kScratchSize);
        DWORD got = 0;
        // Stopping on an empty read matters: `waiting` would not shrink and the loop would never
        // end.
        if (FT_Read(link.deviceHandle, scratch.data(), chunk, &got) != FT_OK || got == 0) return;
        if (link.Traced()) link.CurrentExchange().purged.insert(link.CurrentExchange().purged.end(), scratch.data(), scratch.data() + got);
        waiting -= got;
    }
}

// Leftovers of an earlier exchange must never be taken for this
// acknowledgement.
void DiscardStaleInput(Link& link, Scratch& scratch) {
    PurgeInput(link);
    ReadAway(link, scratch);
}

void Refused(Link& link, ExchangeOutcome outcome, FT_STATUS status) {
    link.CurrentExchange().outcome = outcome;
    link.CurrentExchange().status = status;
}

}  // namespace

void PurgeInput(Link& link) {
    // The purge drops bytes unseen, so a traced link reads them out first to keep them.
    if (link.Traced()) {
        Scratch scratch{};
        ReadAway(link, scratch);
    }
    FT_Purge(link.deviceHandle, FT_PURGE_RX);
}

void OpenConnection(Link& link) {
    FT_HANDLE handle = nullptr;
    driver::DeviceInfo device;
    if (driver::OpenDevice(link.Selector(), &handle, &device) != FT_OK) link.Show("Error: Could not open a device");
    // Reached after a failed open too. The handle is then null unless OpenDevice set it, and
    // callers can test link.deviceHandle.
    link.Opened(handle, std::move(device));
    FT_SetTimeouts(link.deviceHandle, kTimeoutMs, kTimeoutMs);
}

int SendCommand(Link& link, const std::uint8_t* payload, std::size_t length) {
    Exchange& exchange = link.CurrentExchange();
    exchange.ackExpected = ACK_BYTE;
    // Checked before the device is touched, because a longer payload would overrun the frame's 52
    // bytes.
    if (length > kMaxPayload) return 0;
    Scratch scratch{};
    DiscardStaleInput(link, scratch);

    exchange.frame = BuildCommandFrame(payload, length);
    DWORD written = 0;
    const FT_STATUS wrote = FT_Write(link.deviceHandle, exchange.frame.bytes.data(), static_cast<DWORD>(exchange.frame.size), &written);
    if (wrote != FT_OK) {
        Refused(link, ExchangeOutcome::WriteFailed, wrote);
        return 0;
    }
    // Taken before the pause, so ackAfter includes it: an acknowledgement already waiting shows a
    // little over 20,000 microseconds.
    const driver::Clock::TimePoint writeEnd = driver::CurrentClock().Now();

    driver::CurrentClock().SleepFor(kAnswerPause);

    DWORD got = 0;
    const FT_STATUS read = FT_Read(link.deviceHandle, scratch.data(), 1, &got);
    if (read != FT_OK) {
        Refused(link, ExchangeOutcome::AckReadFailed, read);
        return 0;
    }
    // A read that times out still returns FT_OK, so only the count tells a silent board from a
    // failed read.
    if (got == 0) {
        exchange.outcome = ExchangeOutcome::NoAck;
        link.ShowInExchange("Timeout occurred");
        return 0;
    }
    exchange.ack = scratch[0];
    exchange.ackAfter = std::chrono::duration_cast<std::chrono::microseconds>(driver::CurrentClock().Now() - writeEnd);
    exchange.outcome = scratch[0] == ACK_BYTE ? ExchangeOutcome::Ok : ExchangeOutcome::WrongAck;
    // A wrong byte stays in exchange.ack, but no message is shown here; that is left to the
    // caller.
    return scratch[0] == ACK_BYTE ? 1 : 0;
}

FT_STATUS ReadReply(Link& link, std::uint8_t* buffer, DWORD count) {
    DWORD got = 0;
    link.CurrentExchange().replyExpected = count;
    const FT_STATUS status = FT_Read(link.deviceHandle, buffer, count, &got);
    // After a failed read the count isn't relied on, and no reply bytes are kept.
    link.KeepReply(buffer, status == FT_OK ? got : 0);
    if (status != FT_OK) {
        Refused(link, ExchangeOutcome::ReplyReadFailed, status);
        return status;
    }
    if (got == count) return FT_OK;
    link.CurrentExchange().outcome = ExchangeOutcome::ShortReply;
    // The read itself succeeded but stopped short. Returning an error lets callers test for FT_OK
    // alone.
    return FT_IO_ERROR;
}

}  // namespace board
