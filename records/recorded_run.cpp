#include "records/recorded_run.h"

#include "board/connection.h"
#include "board/operator_message.h"
#include "driver/clock.h"
#include "driver/hex_text.h"
#include "driver/traced_backend.h"

#include <cstdio>
#include <ctime>

namespace records {

Record RecordRun(std::string_view operation, const std::string& device, const std::function<Outcome()>& run) {
    Record record;
    record.time = IsoTime(std::chrono::system_clock::now());
    record.device = device;
    record.operation = std::string(operation);
    board::MessageSink shown;
    const auto sink = board::SetMessageSink([&](std::string_view text) {
        record.messages.emplace_back(text);
        if (shown) shown(text);
    });
    shown = sink.Previous();
    board::ForgetReply();
    driver::LabelTrace(operation);
    const driver::Clock::TimePoint start = driver::CurrentClock().Now();
    const Outcome outcome = run();
    record.ms = std::chrono::duration<double, std::milli>(driver::CurrentClock().Now() - start).count();
    record.ok = outcome.ok && record.messages.empty();
    record.value = outcome.value;
    record.number = outcome.number;
    record.unit = outcome.unit;
    record.reply = driver::HexText(board::LastReply().data(), board::LastReply().size());
    return record;
}

Record RunRecorded(const Operation& operation, const std::string& device) {
    return RecordRun(operation.name, device, operation.run);
}

std::string IsoTime(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = time.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
    return text;
}

}  // namespace records
