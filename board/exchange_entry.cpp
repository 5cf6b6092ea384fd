/*
 * Turns a finished exchange into one trace entry, as an aligned text line or as a JSON object.
 * ExchangeEntry opens the line, lets TextFields or JsonFields fill it, and closes it; both use the
 * same helpers to split a frame into leading byte, payload and check byte. TraceExchange hands the
 * sink a callable that does this work on its own copies of the data.
 */
#include "board/exchange_entry.h"

#include "driver/trace_entry.h"

namespace board {
namespace {

// Where the text form's fields start, from the start of the line; the
// frames, acknowledgements and replies of the command set fit their columns.
constexpr std::size_t kOutcomeColumn = 59;
// Each column is the one before plus a width, so widening one field moves all that follow: 59, 77,
// 97, 108, 119, 149.
constexpr std::size_t kFrameColumn = kOutcomeColumn + 18;
constexpr std::size_t kAckColumn = kFrameColumn + 20;
constexpr std::size_t kAfterColumn = kAckColumn + 11;
constexpr std::size_t kReplyColumn = kAfterColumn + 11;
constexpr std::size_t kPurgedColumn = kReplyColumn + 30;

// One leading byte and one check byte surround the payload; the test keeps a size below 2 from
// wrapping around to a huge length.
std::size_t PayloadLength(const CommandFrame& frame) { return frame.size < 2 ? 0 : frame.size - 2; }
// An empty frame yields the address of the first byte, which is valid but must not be printed as a
// check byte.
const std::uint8_t* CheckByte(const CommandFrame& frame) { return frame.bytes.data() + (frame.size == 0 ? 0 : frame.size - 1); }

// "-" for no bytes, so every text field has a word.
driver::TraceLine& HexOrDash(driver::TraceLine& line, const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty()) return line.Text("-");
    return line.Hex(bytes.data(), bytes.size());
}

void TextFields(driver::TraceLine& line, const Exchange& exchange) {
    line.Text(OutcomeName(exchange.outcome));
    if (exchange.status != FT_OK) line.Text(" (").Number(exchange.status).Text(")");
    line.PadTo(kFrameColumn).Text("frame ");
    const CommandFrame& frame = exchange.frame;
    if (frame.size == 0) line.Text("-");
    else line.Hex(frame.bytes.data(), 1).Text(" ").Hex(frame.bytes.data() + 1, PayloadLength(frame)).Text(" ").Hex(CheckByte(frame), 1);
    line.PadTo(kAckColumn).Text("ack ").Hex(&exchange.ackExpected, 1).Text("/");
    if (exchange.ack) line.Hex(&*exchange.ack, 1);
    else line.Text("--");
    line.PadTo(kAfterColumn);
    if (exchange.ackAfter) {
        // 5007 us prints as 5.007 ms: adding 1000 to the remainder 7 gives 1007, and dropping its
        // first digit leaves 007 with the zeros kept.
        const long long us = exchange.ackAfter->count();
        line.Number(us / 1000).Text(".").Text(std::to_string(1000 + us % 1000).substr(1)).Text(" ms");
    } else {
        line.Text("-");
    }
    // Received comes before expected here, while the ack field has expected first.
    line.PadTo(kReplyColumn).Text("reply ").Number(static_cast<long long>(exchange.reply.size())).Text("/");
    line.Number(static_cast<long long>(exchange.replyExpected)).Text(" ");
    HexOrDash(line, exchange.reply).PadTo(kPurgedColumn).Text("purged ");
    HexOrDash(line, exchange.purged);
    // Messages vary in length and number, so they go last, where no column follows them.
    for (const std::string& message : exchange.messages) line.Text("  ").Quoted(message);
}

void JsonFields(driver::TraceLine& line, const Exchange& exchange) {
    const CommandFrame& frame = exchange.frame;
    driver::Key(line, "outcome").Quoted(OutcomeName(exchange.outcome));
    driver::Key(line, "status").Number(exchange.status);
    driver::Key(line, "frame").QuotedHex(frame.bytes.data(), frame.size);
    driver::Key(line, "length").Number(static_cast<long long>(PayloadLength(frame)));
    driver::Key(line, "payload").QuotedHex(frame.bytes.data() + 1, PayloadLength(frame));
    // The key is written even for an empty frame, with no bytes under it.
    driver::Key(line, "check").QuotedHex(CheckByte(frame), frame.size == 0 ? 0 : 1);
    driver::Key(line, "ack_expected").QuotedHex(&exchange.ackExpected, 1);
    driver::Key(line, "ack");
    if (exchange.ack) line.QuotedHex(&*exchange.ack, 1);
    else line.Text("null");
    driver::Key(line, "ack_us");
    if (exchange.ackAfter) line.Number(exchange.ackAfter->count());
    else line.Text("null");
    driver::Key(line, "reply_expected").Number(static_cast<long long>(exchange.replyExpected));
    driver::Key(line, "reply").QuotedHex(exchange.reply.data(), exchange.reply.size());
    driver::Key(line, "purged").QuotedHex(exchange.purged.data(), exchange.purged.size());
    driver::Key(line, "messages").Text("[");
    for (std::size_t i = 0; i < exchange.messages.size(); ++i) line.Text(i == 0 ? "" : ",").Quoted(exchange.messages[i]);
    line.Text("]");
}

}  // namespace

std::string ExchangeEntry(driver::TraceFormat format, std::string_view device, std::string_view operation,
                          const Exchange& exchange) {
    driver::TraceLine line = driver::BeginEntry(format, exchange.time, device, operation, "exchange");
    if (format == driver::TraceFormat::Text) TextFields(line, exchange);
    else JsonFields(line, exchange);
    return std::string(driver::EndEntry(format, line));
}

void TraceExchange(driver::TraceSink& sink, std::string_view device, std::string_view operation,
                   const Exchange& exchange) {
    // Everything is captured by value, so the callable stays valid after the caller's views end
    // and the link's next BeginExchange clears the exchange.
    sink.Write([format = sink.Format(), device = std::string(device), operation = std::string(operation), exchange] {
        return ExchangeEntry(format, device, operation, exchange);
    });
}

}  // namespace board
