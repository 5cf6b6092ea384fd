#pragma once
// One operation's readings over time, as the trend keeps them: compact
// samples in a ring buffer (24 hours at 10 samples a second by default),
// each enough to give back the record it came from.

#include "records/record.h"
#include "trend/ring_buffer.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace trend {

inline constexpr std::size_t kDefaultCapacity = 24 * 3600 * 10;

struct Sample {
    std::int64_t timeMs = 0;       // since the epoch, UTC
    double reading = 0;            // meaningful only when ok
    float ms = 0;                  // how long the operation took
    bool ok = false;
    std::uint8_t replyLength = 0;
    std::uint32_t messages = 0;    // the series' message texts; 0: none
    std::array<std::uint8_t, 12> reply{};
    std::array<char, 16> value{};  // the read-out's text, NUL-padded
};

// The number a read-out's text starts with: 77.1 of "77.1° F"; empty when
// it starts with none.
std::optional<double> Reading(const std::string& value);

class SampleSeries {
public:
    SampleSeries(std::string operation, std::string device, std::size_t capacity = kDefaultCapacity);

    const std::string& Operation() const { return operation_; }
    const std::string& Device() const { return device_; }

    // A record of another operation, or with a time or a reply it cannot
    // hold, is left out: false.
    bool Add(const records::Record& record);
    void Clear() { samples_.Clear(); }

    std::size_t Size() const { return samples_.Size(); }
    const Sample& operator[](std::size_t i) const { return samples_[i]; }
    // The boxed texts a sample's operation showed, in order.
    const std::vector<std::string>& Messages(const Sample& sample) const { return messageLists_[sample.messages]; }
    records::Record RecordAt(std::size_t i) const;

private:
    std::uint32_t MessagesIndex(const std::vector<std::string>& messages);

    std::string operation_;
    std::string device_;
    std::string unit_;  // the records' unit ("°F"), one for the series' operation
    RingBuffer<Sample> samples_;
    // Failures say one of a few texts; each list of them is kept once.
    std::vector<std::vector<std::string>> messageLists_{{}};
    std::map<std::vector<std::string>, std::uint32_t> messageIndex_;
};

}  // namespace trend
