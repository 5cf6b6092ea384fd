#include "board/reading.h"

#include "board/number_format.h"

#include <charconv>

namespace board {

Reading FixedReading(double value, const ReadoutFormat& format) {
    const std::string digits = FormatFixed(value, format.decimals);
    // The number comes from the digits the text shows, so the two never
    // disagree in the last place (34.25 shows as 34.3 and is 34.3).
    double shown = value;
    std::from_chars(digits.data(), digits.data() + digits.size(), shown);
    return {digits + std::string(format.suffix), shown, std::string(format.unit)};
}

Reading CountReading(int count) { return {std::to_string(count), static_cast<double>(count), std::string(kCountReadout.unit)}; }

}  // namespace board
