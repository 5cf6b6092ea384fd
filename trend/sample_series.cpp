#include "trend/sample_series.h"

#include "driver/hex_text.h"
#include "records/record_reading.h"
#include "records/recorded_run.h"

#include <algorithm>
#include <charconv>

namespace trend {
namespace {

// The bytes of `hex` ("9101FF..."), or empty when they do not fit `bytes`.
std::optional<std::uint8_t> ParseReply(const std::string& hex, std::array<std::uint8_t, 12>& bytes) {
    if (hex.size() % 2 != 0 || hex.size() / 2 > bytes.size()) return std::nullopt;
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        const char* from = hex.data() + 2 * i;
        if (std::from_chars(from, from + 2, bytes[i], 16).ptr != from + 2) return std::nullopt;
    }
    return static_cast<std::uint8_t>(hex.size() / 2);
}

}  // namespace

// from_chars, not strtod: Qt sets the user's locale, whose decimal point
// may be a comma.
std::optional<double> Reading(const std::string& value) {
    double number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc()) return std::nullopt;
    return number;
}

SampleSeries::SampleSeries(std::string operation, std::string device, std::size_t capacity)
    : operation_(std::move(operation)), device_(std::move(device)), samples_(capacity) {}

bool SampleSeries::Add(const records::Record& record) {
    const auto time = records::ParseIsoTime(record.time);
    if (record.operation != operation_ || !time || record.value.size() >= Sample{}.value.size()) return false;
    Sample sample;
    const std::optional<std::uint8_t> replyLength = ParseReply(record.reply, sample.reply);
    if (!replyLength) return false;
    sample.replyLength = *replyLength;
    sample.timeMs = std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count();
    // A log begun before records carried their number gives only the text.
    const std::optional<double> reading = record.number ? record.number : Reading(record.value);
    if (!record.unit.empty()) unit_ = record.unit;
    sample.ok = record.ok && reading.has_value();
    sample.reading = reading.value_or(0);
    sample.ms = static_cast<float>(record.ms);
    sample.messages = MessagesIndex(record.messages);
    std::copy(record.value.begin(), record.value.end(), sample.value.begin());
    samples_.Push(sample);
    return true;
}

records::Record SampleSeries::RecordAt(std::size_t i) const {
    const Sample& sample = samples_[i];
    records::Record record;
    record.time = records::IsoTime(std::chrono::system_clock::time_point(std::chrono::milliseconds(sample.timeMs)));
    record.device = device_;
    record.operation = operation_;
    record.ok = sample.ok;
    record.value = sample.value.data();
    record.reply = driver::HexText(sample.reply.data(), sample.replyLength);
    record.messages = Messages(sample);
    record.ms = sample.ms;
    if (sample.ok) {
        record.number = sample.reading;
        record.unit = unit_;
    }
    return record;
}

// The board link shows a handful of fixed texts, so the lists stay few
// however many samples there are.
std::uint32_t SampleSeries::MessagesIndex(const std::vector<std::string>& messages) {
    if (messages.empty()) return 0;
    const auto known = messageIndex_.find(messages);
    if (known != messageIndex_.end()) return known->second;
    const auto index = static_cast<std::uint32_t>(messageLists_.size());
    messageLists_.push_back(messages);
    messageIndex_.emplace(messages, index);
    return index;
}

}  // namespace trend
