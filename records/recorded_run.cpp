#include "records/recorded_run.h"

#include "board/connection.h"
#include "board/operator_message.h"
#include "driver/clock.h"

#include <cstdio>
#include <ctime>

namespace records {

Record RunRecorded(const Operation& operation, const std::string& device,
                   const std::function<void(std::string_view)>& alsoShow) {
    Record record;
    record.time = IsoTime(std::chrono::system_clock::now());
    record.device = device;
    record.operation = std::string(operation.name);
    const board::ScopedMessageSink sink([&](std::string_view text) {
        record.messages.emplace_back(text);
        if (alsoShow) alsoShow(text);
    });
    board::ForgetReply();
    const driver::Clock::TimePoint start = driver::CurrentClock().Now();
    const Outcome outcome = operation.run();
    record.ms = std::chrono::duration<double, std::milli>(driver::CurrentClock().Now() - start).count();
    record.ok = outcome.ok && record.messages.empty();
    record.value = outcome.value;
    record.reply = Hex(board::LastReply());
    return record;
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

std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t byte : bytes) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

}  // namespace records
