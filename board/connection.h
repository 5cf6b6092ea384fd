#pragma once
// Opening a board's link, and the exchange every command shares: send a
// frame, wait for the one-byte acknowledgement. What each step did goes
// into the link's current exchange.

#include "board/link.h"
#include "driver/ft_driver.h"

#include <cstddef>
#include <cstdint>

namespace board {

inline constexpr DWORD kTimeoutMs = 200;
inline constexpr std::uint8_t ACK_BYTE = 0x55;

// Opens the device the link's selector names, in one look at the device
// list, and sets 200 ms time-outs; a failed open is shown to the operator
// once and every later command on the link then fails.
void OpenConnection(Link& link);

// Throws away the input waiting (FT_Purge). In a traced exchange what
// waits is read first, so that the trace shows the stale bytes the purge
// would have thrown away unseen; the board sees no difference.
void PurgeInput(Link& link);

// Returns 1 when the board acknowledged the frame with ACK_BYTE, 0 otherwise.
// Shows "Timeout occurred" when no acknowledgement came at all.
int SendCommand(Link& link, const std::uint8_t* payload, std::size_t length);

// Reads exactly `count` reply bytes, kept as the link's last reply. A reply
// that stops short within the time-out is a failure too: its missing bytes
// must not be decoded.
FT_STATUS ReadReply(Link& link, std::uint8_t* buffer, DWORD count);

}  // namespace board
