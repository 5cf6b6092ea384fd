/*
 * Turns each board operation into one command payload and, where a reply is due, a fixed-size
 * buffer and a decoder. Commands without a reply go through Command, the others through Query.
 * Both hold an ExchangeScope, so the sending, the reply and any failure message belong to one
 * exchange on the link. Decoding starts only after a complete reply, once that exchange has ended.
 */
#include "board/board_operations.h"

#include "board/connection.h"
#include "board/reply_decoding.h"

#include <cstdint>
#include <initializer_list>

namespace board {
namespace {

constexpr const char* kReplyFailed = "Torvane module not responding to commands.";

// An operation's one exchange, from its first driver call to its last
// message.
class ExchangeScope {
public:
    explicit ExchangeScope(Link& link) : link_(link) { link_.BeginExchange(); }
    // Ending in the destructor covers each early return in Query as well as success.
    ~ExchangeScope() { link_.EndExchange(); }
    // A copy would end the same exchange a second time.
    ExchangeScope(const ExchangeScope&) = delete;
    ExchangeScope& operator=(const ExchangeScope&) = delete;

private:
    Link& link_;
};

// Sends the payload; on no acknowledgement shows `failure` and returns false.
bool Acknowledged(Link& link, std::initializer_list<std::uint8_t> payload, const char* failure) {
    // Only 1 means the board acknowledged. After silence SendCommand has already shown "Timeout
    // occurred", so `failure` becomes the operator's second message.
    if (SendCommand(link, payload.begin(), payload.size()) == 1) return true;
    link.ShowInExchange(failure);
    return false;
}

bool Command(Link& link, std::initializer_list<std::uint8_t> payload, const char* failure) {
    const ExchangeScope exchange(link);
    return Acknowledged(link, payload, failure);
}

enum class PurgeFirst { No, Yes };

// Sends the payload and reads a reply of exactly N bytes into `reply`.
template <std::size_t N>
bool Query(Link& link, std::initializer_list<std::uint8_t> payload, const char* failure, std::uint8_t (&reply)[N],
           PurgeFirst purge = PurgeFirst::No) {
    const ExchangeScope exchange(link);
    // Set before sending, so that an exchange failing at the acknowledgement still records how
    // long a reply was due.
    link.CurrentExchange().replyExpected = N;
    // Done inside the scope, so bytes purged under a trace are kept with this exchange.
    if (purge == PurgeFirst::Yes) PurgeInput(link);
    if (!Acknowledged(link, payload, failure)) return false;
    // ReadReply gives FT_OK only for all N bytes, so a partly filled buffer is never decoded.
    if (ReadReply(link, reply, N) == FT_OK) return true;
    link.ShowInExchange(kReplyFailed);
    return false;
}

}  // namespace

bool MakeE0High(Link& link) { return Command(link, {0xA6, 0x48, 0x01}, "Torvane module not responding to commands.(125)"); }

bool MakeE0Low(Link& link) { return Command(link, {0xA6, 0x48, 0x00}, "Torvane module not responding to commands.(126)"); }

// Alone of the operations, it purges the input before its exchange does.
std::optional<int> ReadA0(Link& link) {
    std::uint8_t reply[1] = {};
    if (!Query(link, {0xA5, 0x28}, "Torvane module not responding to commands.(127)", reply, PurgeFirst::Yes)) {
        return std::nullopt;
    }
    // The byte widens to 0 to 255, and a reading of 0 stays distinct from the empty result of a
    // failure.
    return reply[0];
}

std::optional<std::string> GetBoardId(Link& link) {
    std::uint8_t reply[6] = {};
    if (!Query(link, {0xA7}, "Torvane module not responding to commands.(12)", reply)) return std::nullopt;
    return DecodeBoardId(reply);
}

bool SetupAd(Link& link) { return Command(link, {0xA8, 0x00, 0x07}, "Torvane module not responding to commands.(1286)"); }

// SetupAd's payload with its last two bytes swapped. Both share one failure text, so the message
// alone doesn't tell which was refused.
bool SetupDigital(Link& link) { return Command(link, {0xA8, 0x07, 0x00}, "Torvane module not responding to commands.(1286)"); }

std::optional<Reading> ReadAdCh5(Link& link) {
    std::uint8_t reply[2] = {};
    if (!Query(link, {0xA9, 0x05}, "Torvane module not responding to commands.(1287)", reply)) return std::nullopt;
    return DecodeAdVolts(reply);
}

std::optional<Reading> ConvertA0(Link& link) {
    std::uint8_t reply[1] = {};
    if (!Query(link, {0xAC, 0x28}, "Torvane module not responding to commands.(1284)", reply)) return std::nullopt;
    return CountReading(reply[0]);
}

std::optional<Reading> ReadTemp(Link& link) {
    std::uint8_t reply[9] = {};
    if (!Query(link, {0xAD, 0x28}, "Torvane module not responding to commands.(1284)", reply)) return std::nullopt;
    return DecodeTemperature(reply);
}

}  // namespace board
