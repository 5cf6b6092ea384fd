#pragma once
// The connection to the board (one handle for the whole process) and the
// exchange every command shares: send a frame, wait for the one-byte
// acknowledgement.

#include "common/scoped_hook.h"
#include "driver/device_selector.h"
#include "driver/ft_driver.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace board {

inline constexpr int kBoardDeviceIndex = 1;
inline constexpr DWORD kTimeoutMs = 200;
inline constexpr std::uint8_t ACK_BYTE = 0x55;

// Null until OpenConnection has run; only FT_Open sets it.
extern FT_HANDLE deviceHandle;

// Opens the chosen device (driver device 1 unless the program chose another)
// and sets 200 ms time-outs; a failed open is shown to the operator once and
// every later command then fails.
void OpenConnection();

// What OpenConnection opens, for as long as the guard lives.
common::ScopedHook<driver::DeviceSelector> ChooseDevice(const driver::DeviceSelector& selector);
const driver::DeviceSelector& ChosenDevice();
// The chosen device as the installed backend lists it now; empty when it
// lists no such device (or no backend is installed).
std::optional<driver::DeviceInfo> ChosenDeviceInfo();

// Returns 1 when the board acknowledged the frame with ACK_BYTE, 0 otherwise.
// Shows "Timeout occurred" when no acknowledgement came at all.
int SendCommand(const std::uint8_t* payload, std::size_t length);

// Reads exactly `count` reply bytes. A reply that stops short within the
// time-out is a failure too: its missing bytes must not be decoded.
FT_STATUS ReadReply(std::uint8_t* buffer, DWORD count);

// The bytes the last ReadReply got, however few, for records of what the
// board answered; ForgetReply empties them before an operation.
const std::vector<std::uint8_t>& LastReply();
void ForgetReply();

}  // namespace board
