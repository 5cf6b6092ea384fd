/*
 * Gives each exchange outcome the fixed word used for it in trace entries.
 */
#include "board/exchange.h"

namespace board {

std::string_view OutcomeName(ExchangeOutcome outcome) {
    switch (outcome) {
    case ExchangeOutcome::Ok: return "ok";
    case ExchangeOutcome::WriteFailed: return "write-failed";
    case ExchangeOutcome::AckReadFailed: return "ack-read-failed";
    case ExchangeOutcome::NoAck: return "no-ack";
    case ExchangeOutcome::WrongAck: return "wrong-ack";
    case ExchangeOutcome::ReplyReadFailed: return "reply-read-failed";
    case ExchangeOutcome::ShortReply: return "short-reply";
    }
    // Reached only by a value outside the enumeration, as each outcome has its case.
    return "?";
}

}  // namespace board
