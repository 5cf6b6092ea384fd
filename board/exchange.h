#pragma once
// What one board exchange did, as its link saw it: the stale input thrown
// away, the frame written, the acknowledgement expected and got and how long
// after the write it came, the reply expected and got, how it ended and what
// the operator was shown. The link keeps its last exchange's; a trace
// writes each as one entry.

#include "board/command_frame.h"
#include "driver/ft_driver.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace board {

enum class ExchangeOutcome {
    Ok,
    WriteFailed,      // the driver refused the frame
    AckReadFailed,    // the driver refused the read of the acknowledgement
    NoAck,            // nothing came within the time-out
    WrongAck,         // a byte came, not the acknowledgement
    ReplyReadFailed,  // the driver refused the read of the reply
    ShortReply,       // fewer reply bytes than the command has
};

// "ok", "write-failed", "ack-read-failed", "no-ack", "wrong-ack",
// "reply-read-failed", "short-reply"
std::string_view OutcomeName(ExchangeOutcome outcome);

struct Exchange {
    std::chrono::system_clock::time_point time;  // as it began
    std::vector<std::uint8_t> purged;            // stale input, gathered only while traced
    CommandFrame frame;                          // size 0: none built
    std::uint8_t ackExpected = 0;
    std::optional<std::uint8_t> ack;                  // empty: none came
    std::optional<std::chrono::microseconds> ackAfter;  // from the end of the write to the acknowledgement
    std::size_t replyExpected = 0;                    // 0: the command has no reply
    std::vector<std::uint8_t> reply;
    ExchangeOutcome outcome = ExchangeOutcome::Ok;
    FT_STATUS status = FT_OK;  // the refusing call's, for a driver's refusal
    std::vector<std::string> messages;
};

}  // namespace board
