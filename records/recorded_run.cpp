/*
 * Runs an operation on a board link and fills one Record from it. RecordRun puts its own message
 * sink on the link, times the call, puts the earlier sink back and then reads the outcome and the
 * last reply. RunRecorded does the same for a table entry, using its name and function. IsoTime
 * gives the UTC time stamp that opens each record.
 */
#include "records/recorded_run.h"

#include "board/link.h"
#include "driver/clock.h"
#include "driver/hex_text.h"

#include <cstdio>
#include <ctime>

namespace records {

Record RecordRun(std::string_view operation, board::Link& link, const std::function<Outcome(board::Link&)>& run) {
    Record record;
    record.time = IsoTime(std::chrono::system_clock::now());
    record.device = link.Name();
    record.operation = std::string(operation);
    board::MessageSink shown = link.Messages();
    // The sink refers to the locals `record` and `shown`, so it must be replaced before this
    // function returns, as is done right after the run.
    link.SendMessagesTo([&](std::string_view text) {
        record.messages.emplace_back(text);
        if (shown) shown(text);
        else board::ShowMessage(text);
    });
    // Comes before the run because the reply is read from the link afterwards and should belong to
    // this operation.
    link.ForgetReply();
    link.Label(operation);
    const driver::Clock::TimePoint start = driver::CurrentClock().Now();
    const Outcome outcome = run(link);
    // A duration in doubles keeps the fraction of a millisecond, which a cast to whole
    // milliseconds would drop.
    record.ms = std::chrono::duration<double, std::milli>(driver::CurrentClock().Now() - start).count();
    link.SendMessagesTo(std::move(shown));
    record.ok = outcome.ok && record.messages.empty();
    record.value = outcome.value;
    record.number = outcome.number;
    record.unit = outcome.unit;
    record.reply = driver::HexText(link.LastReply().data(), link.LastReply().size());
    return record;
}

Record RunRecorded(const Operation& operation, board::Link& link) { return RecordRun(operation.name, link, operation.run); }

std::string IsoTime(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = time.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    // The part past the whole second: 1500 ms since the epoch gives second 1 and 500 here.
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    // Padded to three digits, so 7 is written ".007Z"; ParseIsoTime accepts only that fixed width.
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

}  // namespace records
