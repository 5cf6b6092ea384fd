/*
 * Builds the frame in one pass, folding each payload byte into the check as it is copied.
 */
#include "board/command_frame.h"

namespace board {

CommandFrame BuildCommandFrame(const std::uint8_t* payload, std::size_t length) {
    CommandFrame frame;
    frame.bytes[0] = static_cast<std::uint8_t>(length);
    // The length counts too: payload A6 48 01 gives 03 ^ A6 ^ 48 ^ 01 = EC.
    std::uint8_t check = frame.bytes[0];
    for (std::size_t i = 0; i < length; ++i) {
        frame.bytes[1 + i] = payload[i];
        check ^= payload[i];
    }
    frame.bytes[1 + length] = check;
    frame.size = length + 2;
    return frame;
}

}  // namespace board
